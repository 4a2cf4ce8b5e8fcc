#include <HtmlEditSelection.h>
#include <HtmlSurfaceIds.h>

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

const char *const Page =
    "<html><body><p id=\"p\">ab<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh</p>"
    "<p id=\"q\">xy<a id=\"e\" name=\"n\"></a>z</p></body></html>";

struct Fixture
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(Page);
    uint64_t next = 1;

    Fixture() { HtmlSurfaceIds::assign(*doc, &next); }

    HtmlElement element(const QString &id) const
    {
        for (const HtmlElement &element : doc->all()) {
            if (element.attribute(QStringLiteral("id")) == id)
                return element;
        }
        return HtmlElement();
    }
    // The id of the element of that HTML id; an unknown one names nothing.
    uint64_t idOf(const QString &id) const
    {
        return id == QLatin1String("stale") ? 999999 : HtmlSurfaceIds::idOf(element(id).node());
    }
    HtmlEditSelection selection(HtmlEditSelection::Type type, const QString &anchor,
                                int anchorOffset, const QString &focus, int focusOffset) const
    {
        HtmlEditSelection selection;
        selection.type = type;
        selection.anchor = anchor.isEmpty() ? 0 : idOf(anchor);
        selection.anchorOffset = anchorOffset;
        selection.focus = focus.isEmpty() ? 0 : idOf(focus);
        selection.focusOffset = focusOffset;
        return selection;
    }
    QString html(const QString &id) const { return element(id).innerHtml(); }
};

using Type = HtmlEditSelection::Type;

} // namespace

// Positions count characters of text, a picture as one: "ab" 2, "cd" 2,
// "ef" 2, the picture 1, "gh" 2 in the first paragraph.
TEST(HtmlEditSelectionTest,
     TheSelectedElementIsTheSelectedOneTheEmptyLinkBeforeTheCaretOrTheCommonOne)
{
    const struct
    {
        const char *what;
        Type type;
        const char *anchor;
        int anchorOffset;
        const char *focus;
        int focusOffset;
        const char *expected; // the HTML id; empty: none
    } cases[] = {
        {"a caret in bold text", Type::None, "b", 1, "b", 1, "b"},
        {"a text from the paragraph into the bold", Type::Text, "p", 1, "b", 1, "p"},
        {"a text over two paragraphs", Type::Text, "p", 1, "q", 1, "body"},
        {"a picture selected whole", Type::Control, "i", 0, "i", 0, "i"},
        {"a caret right after an empty link", Type::None, "q", 2, "q", 2, "e"},
        {"a caret elsewhere beside the empty link", Type::None, "q", 1, "q", 1, "q"},
        {"an element undone away", Type::None, "stale", 0, "stale", 0, ""},
        {"nothing reported", Type::None, "", 0, "", 0, ""},
    };
    for (const auto &c : cases) {
        Fixture f;
        ASSERT_NE(f.doc, nullptr);
        const HtmlEditSelection selection =
            f.selection(c.type, QString::fromLatin1(c.anchor), c.anchorOffset,
                        QString::fromLatin1(c.focus), c.focusOffset);
        _xmlNode *found = HtmlEditSelect::selectedElement(*f.doc, selection);
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty())
            EXPECT_EQ(found, nullptr) << c.what;
        else if (expected == QLatin1String("body"))
            EXPECT_EQ(found, f.doc->body().node()) << c.what;
        else
            EXPECT_EQ(found, f.element(expected).node()) << c.what;
    }
}

TEST(HtmlEditSelectionTest, InsertedHtmlReplacesTheSelectionAndGetsIds)
{
    const struct
    {
        const char *what;
        Type type;
        const char *anchor;
        int anchorOffset;
        const char *focus;
        int focusOffset;
        const char *html;
        const char *container; // the HTML id of the element changed, "body"
        int caret;
        const char *p; // the paragraphs afterwards
        const char *q;
    } cases[] = {
        {"a caret in text", Type::None, "p", 1, "p", 1, "<i>X</i>", "p", 2,
         "a<i>X</i>b<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a caret right after the bold stays inside it", Type::None, "b", 2, "b", 2, "Y", "b", 3,
         "ab<b id=\"b\">cdY</b>ef<img id=\"i\" src=\"x.png\">gh", "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a text into the bold", Type::Text, "p", 1, "b", 1, "<i>X</i>", "p", 2,
         "a<i>X</i><b id=\"b\">d</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"the same text selected backwards", Type::Text, "b", 1, "p", 1, "<i>X</i>", "p", 2,
         "a<i>X</i><b id=\"b\">d</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a picture selected whole", Type::Control, "i", 0, "i", 0, "<hr>", "p", 7,
         "ab<b id=\"b\">cd</b>ef<hr>gh", "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a text over two paragraphs", Type::Text, "p", 7, "q", 1, "<i>X</i>", "body", 8,
         "ab<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\"><i>X</i>",
         "y<a id=\"e\" name=\"n\"></a>z"},
        {"nothing selected yet: at the top of the page", Type::None, "", 0, "", 0, "<h1>T</h1>",
         "body", 1, "ab<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"an empty text deletes the selection", Type::Text, "p", 0, "p", 7, "", "p", 0, "gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
    };
    for (const auto &c : cases) {
        Fixture f;
        ASSERT_NE(f.doc, nullptr);
        const HtmlEditSelection selection =
            f.selection(c.type, QString::fromLatin1(c.anchor), c.anchorOffset,
                        QString::fromLatin1(c.focus), c.focusOffset);
        const uint64_t nextBefore = f.next;
        const HtmlEditSelect::Insertion done = HtmlEditSelect::insertHtml(
            *f.doc, HtmlEditSelect::span(*f.doc, selection), QString::fromLatin1(c.html), &f.next);
        const QString container = QString::fromLatin1(c.container);
        EXPECT_EQ(done.element, container == QLatin1String("body") ? f.doc->body().node()
                                                                   : f.element(container).node())
            << c.what;
        EXPECT_EQ(done.caret, c.caret) << c.what;
        EXPECT_EQ(f.html(QStringLiteral("p")), QString::fromLatin1(c.p)) << c.what;
        EXPECT_EQ(f.html(QStringLiteral("q")), QString::fromLatin1(c.q)) << c.what;
        // Every element made has an id of its own.
        for (const HtmlElement &element : f.doc->all())
            EXPECT_NE(HtmlSurfaceIds::idOf(element.node()), 0u) << c.what;
        if (QByteArray(c.html).contains('<')) {
            EXPECT_GT(f.next, nextBefore) << c.what;
        }
    }

    // An element the selection names that is gone changes nothing.
    Fixture f;
    const QByteArray before = f.doc->toBytes();
    const HtmlEditSelect::Insertion done = HtmlEditSelect::insertHtml(
        *f.doc,
        HtmlEditSelect::span(*f.doc, f.selection(Type::None, QStringLiteral("stale"), 0,
                                                 QStringLiteral("stale"), 0)),
        QStringLiteral("X"), &f.next);
    EXPECT_EQ(done.element, nullptr);
    EXPECT_EQ(f.doc->toBytes(), before);
}
