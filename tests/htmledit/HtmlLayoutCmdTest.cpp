/*
 * Checks how formatting that covers part of an own element, here zun:atr, is moved out to surround
 * the whole element. Each case is a paragraph as it stands after an editing command, parsed into a
 * page of its own. LayoutScope() is asked for the scope first, then DoLayoutCmd() changes the tree
 * and returns the scope it worked in, or null when nothing moved. The paragraph's markup is then
 * compared with the expected text.
 */
#include <HtmlLayoutCmd.h>

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    const char *command;
    const char *paragraph; // the changed element, with id "c" when not the paragraph
    const char *expected;  // the paragraph afterwards; null: nothing moves
};

// Returns the first match in the document's order, or a null element when no element has the id,
// which the caller uses to tell that a case has no "c".
HtmlElement byId(HtmlDocument &doc, const QString &id)
{
    for (const HtmlElement &element : doc.all())
        if (element.attribute(QStringLiteral("id")) == id)
            return element;
    return HtmlElement();
}

} // namespace

// Formatting the editor made inside an own element ends up around the whole
// element, however it is written.
TEST(HtmlLayoutCmdTest, FormattingInsideAnOwnElementGoesAroundIt)
{
    // In the first case only "An" is bold inside the element. The inner b goes, the whole element
    // becomes bold, and as a b ends right before it, the element moves into that one instead of
    // getting a second.
    const Case cases[] = {
        {"bold over its start joins the bold before", "bold",
         "<p id=\"p\">Hel<b>lo </b><zun:atr atrtype=\"1\"><b>An</b>na</zun:atr> end</p>",
         "<p id=\"p\">Hel<b>lo <zun:atr atrtype=\"1\">Anna</zun:atr></b> end</p>"},
        {"bold over its end joins the bold after", "bold",
         "<p id=\"p\"><zun:atr>An<b>na</b></zun:atr><b> end</b></p>",
         "<p id=\"p\"><b><zun:atr>Anna</zun:atr> end</b></p>"},
        {"strong as older pages write it", "bold",
         "<p id=\"p\"><zun:atr><strong>An</strong>na</zun:atr></p>",
         "<p id=\"p\"><strong><zun:atr>Anna</zun:atr></strong></p>"},
        {"em for italic", "italic", "<p id=\"p\">x<zun:atr>A<em>nn</em>a</zun:atr></p>",
         "<p id=\"p\">x<em><zun:atr>Anna</zun:atr></em></p>"},
        {"already bold around: the inner bold goes", "bold",
         "<p id=\"p\"><b>x<zun:atr>A<b>n</b>na</zun:atr></b></p>",
         "<p id=\"p\"><b>x<zun:atr>Anna</zun:atr></b></p>"},
        {"a colour keeps its value", "foreColor",
         "<p id=\"p\"><zun:atr><font color=\"#ff0000\">An</font>na</zun:atr><font "
         "color=\"#ff0000\"> x</font></p>",
         "<p id=\"p\"><font color=\"#ff0000\"><zun:atr>Anna</zun:atr> x</font></p>"},
        {"another colour beside it stays apart", "foreColor",
         "<p id=\"p\"><zun:atr><font color=\"#ff0000\">An</font>na</zun:atr><font "
         "color=\"#00ff00\"> x</font></p>",
         "<p id=\"p\"><font color=\"#ff0000\"><zun:atr>Anna</zun:atr></font><font "
         "color=\"#00ff00\"> x</font></p>"},
        {"the change reported inside the own element", "underline",
         "<p id=\"p\">a <zun:atr><span id=\"c\"><u>An</u>na</span></zun:atr></p>",
         "<p id=\"p\">a <u><zun:atr><span id=\"c\">Anna</span></zun:atr></u></p>"},
        {"formatting outside own elements is the editor's alone", "bold",
         "<p id=\"p\"><b>Hello</b> <zun:atr>Anna</zun:atr></p>", nullptr},
        {"italic leaves bold inside alone", "italic", "<p id=\"p\"><zun:atr><b>A</b></zun:atr></p>",
         nullptr},
        {"a command that does not format", "justifyLeft",
         "<p id=\"p\"><zun:atr><b>A</b></zun:atr></p>", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray page = QByteArray("<html><body>") + c.paragraph + "</body></html>";
        std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(page);
        ASSERT_NE(doc, nullptr);
        HtmlElement paragraph = byId(*doc, QStringLiteral("p"));
        HtmlElement changed = byId(*doc, QStringLiteral("c"));
        // Most cases report the paragraph itself as changed; only one marks an inner element.
        if (changed.isNull())
            changed = paragraph;
        const QString before = paragraph.outerHtml();
        // Asked before the command runs, since the command rearranges the nodes around the changed
        // one.
        _xmlNode *expectedScope = LayoutScope(changed.node());
        _xmlNode *scope = DoLayoutCmd(changed.node(), c.command);
        if (!c.expected) {
            EXPECT_EQ(scope, nullptr);
            // A null scope alone is not enough: the markup must also be the same to the letter.
            EXPECT_EQ(paragraph.outerHtml(), before);
            continue;
        }
        EXPECT_EQ(scope, paragraph.node());
        // The scope is the paragraph even when the change was reported on a span inside the own
        // element, and the scope foretold is the one returned.
        EXPECT_EQ(expectedScope, paragraph.node());
        EXPECT_EQ(paragraph.outerHtml().toStdString(), std::string(c.expected));
    }
}
