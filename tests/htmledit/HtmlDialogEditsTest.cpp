// The tree edits of the HTML dialogs: the HEAD's META elements, the title
// and BODY presentation, raw HTML of an element and its removal keeping
// the content, and the transaction that makes them undo steps.
#include "CDlgEditMeta.h"
#include "HtmlDocProps.h"
#include "HtmlElementEdit.h"
#include "HtmlHeadMeta.h"
#include "HtmlSubDoc.h"
#include "HtmlTreeTransaction.h"

#include "ScriptedPrompt.h"

#include <DlgItem.h>

#include <QComboBox>
#include <QLineEdit>

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

using HtmlHeadMeta::Meta;

// The ids are drawn from the document's own counter, so that elements which an edit adds later can
// go on from there without repeating one.
std::unique_ptr<HtmlSubDoc> page(const QByteArray &html)
{
    auto sub = std::make_unique<HtmlSubDoc>();
    sub->path = QStringLiteral("/site/page.htm");
    sub->tree = HtmlDocument::fromBytes(html);
    HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
    return sub;
}

// The first match counts, and null comes back when there is none. Nodes are looked up anew after
// each edit, because a replaced element is no longer in the page.
xmlNode *byId(const HtmlDocument &doc, const QString &id)
{
    for (const HtmlElement &element : doc.all())
        if (element.attribute(QStringLiteral("id")) == id)
            return element.node();
    return nullptr;
}

// Two of the META elements are equal on purpose, to show that removing one row takes out one
// element and not both. The orphan has a content only, so it is not listed and must survive every
// edit.
const QByteArray Head = "<html><head><title>T</title>"
                        "<meta name=\"GENERATOR\" content=\"Kalvenorium\">"
                        "<meta name=\"keywords\" content=\"a\">"
                        "<meta name=\"keywords\" content=\"a\">"
                        "<meta content=\"orphan\">"
                        "<meta http-equiv=\"expires\" content=\"0\">"
                        "</head><body><p id=p>x</p></body></html>";

TEST(HtmlDialogEditsTest, TheHeadIsBroughtInLineWithTheRows)
{
    auto sub = page(Head);
    HtmlDocument &doc = *sub->tree;
    const QList<Meta> found = HtmlHeadMeta::Read(doc);
    // The list has GENERATOR at 0, the two keywords at 1 and 2, and expires at 3; the indexes used
    // below rely on this.
    ASSERT_EQ(found.size(), 4) << "a META with neither name nor http-equiv is not listed";
    EXPECT_TRUE(HtmlHeadMeta::IsProtected(found[0].name));
    EXPECT_TRUE(HtmlHeadMeta::IsProtected(QStringLiteral("Content-Type")));
    EXPECT_FALSE(HtmlHeadMeta::IsProtected(QStringLiteral("keywords")));

    // Unchanged rows: nothing changes, and the transaction records nothing.
    HtmlTreeTransaction same;
    QString error;
    // The step runs the edit on the given part of the tree and passes on whether it changed
    // anything. Apply compares the rows as they were read with the rows wanted, so the same list
    // twice is no change.
    EXPECT_FALSE(same.step(*sub, HtmlHeadMeta::Head(doc),
                           [&] { return HtmlHeadMeta::Apply(doc, found, found, &error); }));
    EXPECT_TRUE(same.isEmpty());

    // One of two equal rows removed, a content changed: one element stays,
    // the changed one goes and a new one comes last.
    const QByteArray before = doc.toBytes();
    QList<Meta> rows = found;
    // Taking out the second keywords row moves expires from index 3 to 2, which is why the next
    // line changes the content at 2.
    rows.removeAt(2);
    rows[2].content = QStringLiteral("60");
    HtmlTreeTransaction change;
    ASSERT_TRUE(change.step(*sub, HtmlHeadMeta::Head(doc),
                            [&] { return HtmlHeadMeta::Apply(doc, found, rows, &error); }));
    EXPECT_TRUE(error.isEmpty());
    const QList<Meta> now = HtmlHeadMeta::Read(doc);
    ASSERT_EQ(now.size(), 3);
    EXPECT_EQ(now[1], (Meta{QStringLiteral("keywords"), {}, QStringLiteral("a")}));
    EXPECT_EQ(now[2], (Meta{{}, QStringLiteral("expires"), QStringLiteral("60")}));
    // Three listed elements and the orphan make four.
    EXPECT_EQ(doc.tags(QStringLiteral("meta")).size(), 4) << "the unlisted META stays";
    ASSERT_EQ(change.units().size(), 1);

    // Taking it back gives the HEAD back whole.
    change.rollback([&](const QString &) { return sub.get(); });
    EXPECT_EQ(doc.toBytes(), before);
}

TEST(HtmlDialogEditsTest, WithoutAHeadNothingChangesAndTheErrorSaysWhat)
{
    auto sub = page("<frameset cols=\"50%,50%\"><frame src=a.htm></frameset>");
    HtmlDocument &doc = *sub->tree;
    const QByteArray before = doc.toBytes();
    // Whether a bare frameset gets a HEAD is up to the reader. With one the test has no subject,
    // so it is skipped and does not fail.
    if (HtmlHeadMeta::Head(doc))
        GTEST_SKIP() << "the reader made a HEAD";
    QString error;
    // Nothing was found before and one row is wanted, so the only work is an addition, and that
    // needs a HEAD to go into.
    EXPECT_FALSE(HtmlHeadMeta::Apply(
        doc, {}, {{QStringLiteral("author"), {}, QStringLiteral("me")}}, &error));
    EXPECT_EQ(error, QStringLiteral("Error adding 'author  me'!"));
    EXPECT_EQ(doc.toBytes(), before);
}

TEST(HtmlDialogEditsTest, DocumentPropertiesWriteTitleAndBodyRemovingEmptiedValues)
{
    auto sub = page(
        "<html><head><title>Old</title></head>"
        "<body bgcolor=\"#FFFFFF\" text=\"#000000\" background=\"a.gif\"><p>x</p></body></html>");
    HtmlDocument &doc = *sub->tree;
    bool hasBody = false;
    HtmlDocProps::Values values = HtmlDocProps::Read(doc, &hasBody);
    ASSERT_TRUE(hasBody);
    EXPECT_EQ(values.title, QStringLiteral("Old"));
    EXPECT_EQ(values.body[1], QStringLiteral("#FFFFFF"));
    // Writing back what was just read reports no change, so a dialog closed without edits leaves
    // no undo step.
    EXPECT_FALSE(HtmlDocProps::WriteTitle(doc, values.title));
    EXPECT_FALSE(HtmlDocProps::WriteBody(doc, values));

    values.title = QStringLiteral("New & fresh");
    // The title is given as plain text and the picture as a plain path; the & and the blank are
    // escaped on the way into the page, as the saved bytes show.
    values.body[HtmlDocProps::Background] = QStringLiteral("my pictures/sky.gif");
    values.body[1].clear();                // BGCOLOR
    values.body[2].clear();                // TEXT
    values.body[6] = QStringLiteral("10"); // LEFTMARGIN
    HtmlTreeTransaction transaction;
    EXPECT_TRUE(transaction.step(*sub, HtmlDocProps::TitleScope(doc),
                                 [&] { return HtmlDocProps::WriteTitle(doc, values.title); }));
    EXPECT_TRUE(transaction.step(*sub, doc.body().node(),
                                 [&] { return HtmlDocProps::WriteBody(doc, values); }));
    // Title and body are changed in separate parts of the tree, so each step leaves a unit of its
    // own.
    EXPECT_EQ(transaction.units().size(), 2);
    const QByteArray bytes = doc.toBytes();
    EXPECT_TRUE(bytes.contains("<title>New &amp; fresh</title>")) << bytes.toStdString();
    // The tag is matched to its closing bracket, which proves that the cleared colours are gone as
    // attributes and not left behind empty.
    EXPECT_TRUE(bytes.contains("<body background=\"my%20pictures/sky.gif\" leftmargin=\"10\">"))
        << bytes.toStdString();

    // A page without TITLE gets one; a frameset has no BODY fields.
    auto bare = page("<html><body><p>x</p></body></html>");
    ASSERT_TRUE(HtmlDocProps::WriteTitle(*bare->tree, QStringLiteral("Made")));
    EXPECT_EQ(HtmlDocProps::Read(*bare->tree, &hasBody).title, QStringLiteral("Made"));
    auto frames = page("<html><head><title>F</title></head><frameset cols=\"50%,50%\">"
                       "<frame src=a.htm></frameset></html>");
    values = HtmlDocProps::Read(*frames->tree, &hasBody);
    EXPECT_FALSE(hasBody);
    values.body[1] = QStringLiteral("#FF0000");
    // The value differs from what was read, so the refusal comes from the missing BODY and not
    // from there being no change.
    EXPECT_FALSE(HtmlDocProps::WriteBody(*frames->tree, values));
}

TEST(HtmlDialogEditsTest, RawHtmlReplacesAnElementOrIsRefusedWithTheTreeUnchanged)
{
    auto sub = page("<html><body><p id=p>a <zun:atr atrtype=\"1\"><b id=b>bold</b></zun:atr> "
                    "<font id=f color=red>red <i>it</i></font></p>"
                    "<table><tr><td id=td>c</td></tr></table></body></html>");
    HtmlDocument &doc = *sub->tree;
    const QByteArray before = doc.toBytes();

    // Inside an own element the dialogs begin with it.
    xmlNode *start = HtmlElementEdit::StartElement(byId(doc, QStringLiteral("b")));
    // The climb starts at the own element, though the B inside it was asked for. One step up from
    // there is the paragraph. Far more steps than there are ancestors stop at HTML, which has no
    // parent element.
    EXPECT_EQ(HtmlElement(start).tagName(), QStringLiteral("ATR"));
    EXPECT_EQ(HtmlElementEdit::Climb(start, 1), byId(doc, QStringLiteral("p")));
    EXPECT_EQ(HtmlElement(HtmlElementEdit::Climb(start, 99)).tagName(), QStringLiteral("HTML"));
    EXPECT_EQ(HtmlElementEdit::ParentElement(HtmlElementEdit::Climb(start, 99)), nullptr);
    // The line gives the tag name and then the attributes as they stand in the tag; BODY has none,
    // so only its name is left.
    EXPECT_EQ(HtmlElementEdit::HierarchyLine(byId(doc, QStringLiteral("f"))),
              QStringLiteral("FONT - id=\"f\" color=\"red\""));
    EXPECT_EQ(HtmlElementEdit::HierarchyLine(HtmlElementEdit::Climb(start, 2)),
              QStringLiteral("BODY"));

    // Refused: a cell, the body, and text that reads as nothing.
    EXPECT_FALSE(HtmlElementEdit::ReplaceOuter(doc, byId(doc, QStringLiteral("td")),
                                               QStringLiteral("<td>z</td>")));
    EXPECT_FALSE(HtmlElementEdit::ReplaceOuter(doc, doc.body().node(), QStringLiteral("<p>z</p>")));
    // A closing tag alone gives the reader no content to put in the element's place, so the
    // element is kept.
    EXPECT_FALSE(HtmlElementEdit::ReplaceOuter(doc, byId(doc, QStringLiteral("f")),
                                               QStringLiteral("</div>")));
    EXPECT_FALSE(HtmlElementEdit::Unwrap(byId(doc, QStringLiteral("td"))));
    // One comparison after all the refusals shows that none of them left a trace.
    EXPECT_EQ(doc.toBytes(), before);

    // Unclosed tags are closed by the reader; an own element keeps its name.
    ASSERT_TRUE(HtmlElementEdit::ReplaceOuter(doc, byId(doc, QStringLiteral("f")),
                                              QStringLiteral("<em id=e>new <b>x")));
    EXPECT_EQ(HtmlElement(byId(doc, QStringLiteral("e"))).outerHtml(),
              QStringLiteral("<em id=\"e\">new <b>x</b></em>"));
    ASSERT_TRUE(HtmlElementEdit::ReplaceOuter(
        doc, byId(doc, QStringLiteral("e")), QStringLiteral("<zun:atr atrtype=\"2\">v</zun:atr>")));
    // One is the own element the page began with, the other the one just put in; it is found under
    // the same bare name.
    EXPECT_EQ(doc.tags(QStringLiteral("atr")).size(), 2);

    // Delete tag only keeps the content in place.
    auto font =
        page("<html><body><p id=p>a <font id=f color=red>red <i>it</i></font>!</p></body></html>");
    ASSERT_TRUE(HtmlElementEdit::Unwrap(byId(*font->tree, QStringLiteral("f"))));
    EXPECT_EQ(HtmlElement(byId(*font->tree, QStringLiteral("p"))).innerHtml(),
              QStringLiteral("a red <i>it</i>!"));
    // Its first text joins the text before it; what stays keeps the
    // references it held.
    auto linked = page("<html><body><p id=p>a <font id=f>b <a href=\"file:///site/x.htm\">x</a>"
                       "</font></p></body></html>");
    // The path is that of the page itself. The link points into the same folder and could be
    // written as x.htm, yet it has to stay absolute because it was so before the tag was removed.
    ASSERT_TRUE(HtmlElementEdit::Unwrap(byId(*linked->tree, QStringLiteral("f")),
                                        QStringLiteral("/site/p.htm")));
    EXPECT_EQ(HtmlElement(byId(*linked->tree, QStringLiteral("p"))).innerHtml(),
              QStringLiteral("a b <a href=\"file:///site/x.htm\">x</a>"));
}

} // namespace

namespace {

TEST(HtmlDialogEditsTest, TheMetaTagDialogRefusesEmptyAndProtectedValues)
{
    ScriptedPrompt prompt;
    CDlgEditMeta dialog;
    // The type is set before the dialog is initialised, because the value proposed in the box
    // depends on it.
    dialog.m_nType = CDlgEditMeta::TypeHttpEquiv;
    dialog.ensureInitialized();
    auto *value = GetDlgItemAs<QComboBox>(&dialog, CDlgEditMeta::IdValue);
    auto *content = GetDlgItemAs<QLineEdit>(&dialog, CDlgEditMeta::IdContent);
    EXPECT_EQ(value->currentText(), QStringLiteral("expires")) << "proposed for HTTP-equivalent";
    struct Case
    {
        QString value, content;
        bool accepted;
    };
    // The accepted row has to come last. A refused accept() leaves the dialog's result as it was,
    // so after an accepted row a refusal would still read as Accepted.
    const Case cases[] = {{QString(), QStringLiteral("x"), false},
                          {QStringLiteral("refresh"), QString(), false},
                          {QStringLiteral("Content-Type"), QStringLiteral("x"), false},
                          {QStringLiteral("refresh"), QStringLiteral("5"), true}};
    for (const Case &c : cases) {
        value->setEditText(c.value);
        content->setText(c.content);
        // The messages are cleared for each row, so that the count below is the one refusal's own
        // message and not a running total.
        prompt.boxes.clear();
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.value.toStdString();
        EXPECT_EQ(prompt.boxes.size(), c.accepted ? 0 : 1);
    }
    EXPECT_EQ(prompt.boxes.size(), 0);
    // The members hold what the accepted row put into the fields; the type set at the start is
    // unchanged.
    EXPECT_EQ(dialog.m_strValue, QStringLiteral("refresh"));
    EXPECT_EQ(dialog.m_nType, CDlgEditMeta::TypeHttpEquiv);
}

} // namespace
