// The editor's Table menu and its dialogs over the document, as the user
// meets them: a table inserted through the Insert Table dialog, rows,
// columns and cells edited at the caret, the title, colours and META
// elements of a page, its raw HTML and the hierarchy of its tags. Every
// change is one undo step; what changes nothing records nothing.
#include "HtmlEditorFixture.h"

#include <CDlgDocProperties.h>
#include <HtmlBrowseFile.h>
#include <CDlgEditHtml.h>
#include <CDlgEditMeta.h>
#include <CDlgHeadProps.h>
#include <CDlgInsTable.h>
#include <CDlgTagHierarchy.h>
#include <HtmlTableEdit.h>

#include <DlgItem.h>

#include <HtmlDocument.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

enum : int {
    CmdUndo = 57643,
    CmdInsertTable = 33278,
    CmdInsertCaption = 33281,
    CmdSelectTable = 33285,
    CmdColumnRight = 33291,
    CmdRowBelow = 33292,
    CmdMergeRight = 33293,
    CmdSplitCell = 33294,
    CmdDocProperties = 33296,
    CmdEditHtml = 33301,
    CmdHeadProperties = 33304,
    CmdTagHierarchy = 33339
};

const char *const Page = "<html "
                         "xmlns:zun=\"http://www.kalvenorium.example/zun\">\n<head><title>Plan</"
                         "title>\n"
                         "<meta name=\"GENERATOR\" content=\"Kalvenorium\">\n"
                         "<meta name=\"keywords\" content=\"plan\">\n</head>\n"
                         "<body bgcolor=\"#FFFFFF\" text=\"#000000\" background=\"sky.gif\">\n"
                         "<p id=\"here\">Start</p>\n"
                         "<table id=\"t\" border=\"1\"><tr><td id=\"a\" colspan=\"3\">A</td><td "
                         "id=\"b\">B</td></tr>\n"
                         "<tr><td id=\"c\">C</td><td id=\"d\">D</td><td id=\"e\">E</td><td "
                         "id=\"f\">F</td></tr>"
                         "</table>\n"
                         "<p id=\"own\">Name: <zun:atr atrtype=\"1\" objtype=\"POS\" "
                         "extid_num=\"7\"><b id=\"in\">Anna"
                         "</b></zun:atr></p>\n"
                         "<p id=\"colour\">x <font id=\"red\" color=\"red\">red text</font> y</p>\n"
                         "<p id=\"refs\"><span id=\"wrap\"><a id=\"self\" "
                         "href=\"file://ROOT/plan.htm#top\">top</a> <img id=\"far\" "
                         "src=\"file:///elsewhere/x.gif\"></span></p>\n"
                         "</body>\n</html>\n";

const char *const Frameset =
    "<html><frameset cols=\"50%,50%\"><frame name=\"left\" src=\"left.htm\">"
    "<frame name=\"right\" src=\"right.htm\"></frameset></html>\n";

// Clicks a dialog's OK: what the dialog then ended with.
int pressOk(QDialog &dialog)
{
    dialog.accept();
    return dialog.result();
}

} // namespace

class HtmlEditorTablesTest : public HtmlEditorFixture
{
protected:
    CHtmlEditViewZun2 *openPage()
    {
        makeProject();
        write(QStringLiteral("plan.htm"),
              QString::fromLatin1(Page).replace(QStringLiteral("ROOT"), m_root));
        write(QStringLiteral("left.htm"), QStringLiteral("<html><body><p>L</p></body></html>"));
        write(QStringLiteral("right.htm"), QStringLiteral("<html><body><p>R</p></body></html>"));
        write(QStringLiteral("frames.htm"), QString::fromLatin1(Frameset));
        CHtmlEditViewZun2 *view = open(QStringLiteral("plan.htm"));
        if (view)
            m_tree = view->document(QDir(m_root).filePath(QStringLiteral("plan.htm")));
        return view;
    }
    // The rows of the table as their cells' widths in grid columns.
    QList<int> widths(const QString &table) const
    {
        const QList<_xmlNode *> rows = HtmlTableEdit::Rows(byId(table).node());
        QList<int> width(rows.size(), 0);
        for (const HtmlTableEdit::Placed &placed : HtmlTableEdit::Grid(byId(table).node()))
            for (int r = placed.row; r < placed.row + placed.rowSpan; ++r)
                width[r] += placed.colSpan;
        return width;
    }
};

TEST_F(HtmlEditorTablesTest, TableCommandsEditTheGridAtTheCaretEachAsOneUndoStep)
{
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QByteArray original = m_tree->toBytes();
    const auto steps = [&] { return view->undoHistory().size(); };

    // Insert Table with the dialog's defaults, at the caret.
    caretIn(view, QStringLiteral("here"));
    m_app.prompt().dialogAnswers = {pressOk};
    ASSERT_TRUE(m_app.menuCommand(CmdInsertTable));
    EXPECT_EQ(m_app.prompt().dialogsRun.last(), QStringLiteral("CDlgInsTable"));
    ASSERT_EQ(m_tree->tags(QStringLiteral("table")).size(), 2);
    const HtmlElement made = m_tree->tags(QStringLiteral("table")).first();
    EXPECT_EQ(made.outerHtml().toStdString(),
              "<table cols=\"2\" border=\"1\" cellspacing=\"1\" cellpadding=\"1\"><tr>"
              "<td width=\"50%\"></td><td "
              "width=\"50%\"></td></tr><tr><td></td><td></td></tr>"
              "</table>");
    EXPECT_EQ(steps(), 1);
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementsByTagName('table').length"), 2));
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(m_tree->tags(QStringLiteral("table")).size(), 1);

    // Insert Row Below on the last row appends a row as wide as it.
    caretIn(view, QStringLiteral("f"));
    ASSERT_TRUE(m_app.menuCommand(CmdRowBelow));
    EXPECT_EQ(widths(QStringLiteral("t")), (QList<int>{4, 4, 4}));
    EXPECT_EQ(HtmlTableEdit::Rows(byId(QStringLiteral("t")).node())
                  .indexOf(byId(QStringLiteral("f")).parent().node()),
              1)
        << "the new row comes last";
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('t').rows.length"), 3));
    const int afterRow = steps();

    // The caret stays in its cell, in the view and on the surface: merge on
    // a row's last cell can't be chosen and records nothing.
    EXPECT_EQ(view->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("f"));
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("(function () { var n = getSelection().focusNode;"
                                      " while (n && !n.id) n = n.parentNode;"
                                      " return n ? n.id : ''; })()"),
                       QStringLiteral("f")));
    EXPECT_FALSE(m_app.isEnabled(CmdMergeRight));
    EXPECT_FALSE(m_app.menuCommand(CmdMergeRight));
    EXPECT_EQ(steps(), afterRow);

    // Split a cell spanning three columns: two plus a new cell.
    caretIn(view, QStringLiteral("a"));
    ASSERT_TRUE(m_app.menuCommand(CmdSplitCell));
    EXPECT_EQ(HtmlTableEdit::ColSpan(byId(QStringLiteral("a")).node()), 2);
    EXPECT_EQ(HtmlTableEdit::Cells(byId(QStringLiteral("a")).parent().node()).size(), 3);
    EXPECT_EQ(widths(QStringLiteral("t")), (QList<int>{4, 4, 4}));

    // A column inserted under a span keeps every row as wide.
    caretIn(view, QStringLiteral("c"));
    ASSERT_TRUE(m_app.menuCommand(CmdColumnRight));
    EXPECT_EQ(widths(QStringLiteral("t")), (QList<int>{5, 5, 5}));
    EXPECT_EQ(HtmlTableEdit::ColSpan(byId(QStringLiteral("a")).node()), 3);
    EXPECT_EQ(steps(), afterRow + 2);

    // A caption once: then the command can't be chosen.
    ASSERT_TRUE(m_app.menuCommand(CmdInsertCaption));
    EXPECT_EQ(HtmlElement(byId(QStringLiteral("t"))).children().first().tagName(),
              QStringLiteral("CAPTION"));
    EXPECT_FALSE(m_app.isEnabled(CmdInsertCaption));

    // Each command was one step: four Undos give the page back.
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(m_tree->toBytes(), original);
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('t').rows.length"), 2));
    EXPECT_FALSE(view->isModified());

    // Select Table: the table around the caret is selected whole, here and
    // on the surface, which reports it as a control selection; the commands
    // of the caret then can't be chosen, and Edit HTML opens on the table.
    caretIn(view, QStringLiteral("d"));
    const int beforeSelect = steps();
    ASSERT_TRUE(m_app.menuCommand(CmdSelectTable));
    EXPECT_EQ(view->selection().type, HtmlEditSelection::Control);
    EXPECT_EQ(view->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("t"));
    const QString selectedOnSurface =
        QStringLiteral("(function () { var r = getSelection().getRangeAt(0);"
                       " var n = r.startContainer.childNodes[r.startOffset];"
                       " return r.endOffset === r.startOffset + 1 && n ? n.id : ''; })()");
    EXPECT_TRUE(waitJs(view, selectedOnSurface, QStringLiteral("t")));
    QSignalSpy reported(view, &CHtmlEditViewZun2::selectionChanged);
    js(view, QStringLiteral("document.dispatchEvent(new Event('selectionchange')); true"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return !reported.isEmpty(); }, 20000));
    EXPECT_EQ(view->selection().type, HtmlEditSelection::Control);
    EXPECT_EQ(view->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("t"));
    EXPECT_FALSE(m_app.isEnabled(CmdRowBelow));
    EXPECT_FALSE(m_app.isEnabled(CmdSelectTable));
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        EXPECT_EQ(static_cast<CDlgEditHtml &>(dialog).tag(), QStringLiteral("TABLE"));
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.command(CmdEditHtml));
    EXPECT_EQ(steps(), beforeSelect) << "a selection is no change";
    EXPECT_FALSE(view->undoHistory().canUndo());
    EXPECT_EQ(m_tree->toBytes(), original);
}

TEST_F(HtmlEditorTablesTest, DialogsChangeTheDocumentAsOneUndoStepOrNotAtAll)
{
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const auto steps = [&] { return view->undoHistory().size(); };
    auto &prompt = m_app.prompt();

    // Document Properties: OK without a change records nothing; emptied
    // fields remove their attributes.
    prompt.dialogAnswers = {pressOk};
    ASSERT_TRUE(m_app.menuCommand(CmdDocProperties));
    EXPECT_EQ(steps(), 0);
    prompt.dialogAnswers = {[](QDialog &dialog) {
        GetDlgItemAs<QLineEdit>(&dialog, CDlgDocProperties::IdBgColor)->clear();
        GetDlgItemAs<QLineEdit>(&dialog, CDlgDocProperties::IdBackground)->clear();
        GetDlgItemAs<QLineEdit>(&dialog, CDlgDocProperties::IdTitle)
            ->setText(QStringLiteral("Plans"));
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdDocProperties));
    EXPECT_EQ(steps(), 1);
    EXPECT_FALSE(m_tree->body().hasAttribute(QStringLiteral("bgcolor")));
    EXPECT_FALSE(m_tree->body().hasAttribute(QStringLiteral("background")));
    EXPECT_EQ(m_tree->body().attribute(QStringLiteral("text")), QStringLiteral("#000000"));
    EXPECT_EQ(m_tree->tags(QStringLiteral("title")).first().innerText(), QStringLiteral("Plans"));
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.title"), QStringLiteral("Plans")));

    // Browse... for the background: the editor's file choice, the reference
    // relative to the page, the folder remembered for the next picture.
    const QString pictures = QDir(m_root).filePath(QStringLiteral("pics"));
    prompt.fileAnswers = {QDir(pictures).filePath(QStringLiteral("back.gif"))};
    QString written;
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        GetDlgButton(&dialog, CDlgDocProperties::IdBrowseBackground)->click();
        written = GetDlgItemAs<QLineEdit>(&dialog, CDlgDocProperties::IdBackground)->text();
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdDocProperties));
    EXPECT_EQ(written, QStringLiteral("pics/back.gif"));
    EXPECT_EQ(HtmlBrowseFile::Remembered(m_doc->GetPathName(), HtmlBrowseFile::PictureField),
              pictures);
    EXPECT_EQ(steps(), 1);

    // The HEAD: GENERATOR can be neither modified nor removed; a content
    // changed is one undo step.
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        auto &head = static_cast<CDlgHeadProps &>(dialog);
        QTreeWidget *list = head.list();
        EXPECT_EQ(list->topLevelItemCount(), 2);
        list->setCurrentItem(list->topLevelItem(0));
        EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("GENERATOR"));
        EXPECT_FALSE(GetDlgButton(&dialog, CDlgHeadProps::IdModify)->isEnabled());
        EXPECT_FALSE(GetDlgButton(&dialog, CDlgHeadProps::IdRemove)->isEnabled());
        list->setCurrentItem(list->topLevelItem(1));
        EXPECT_TRUE(GetDlgButton(&dialog, CDlgHeadProps::IdModify)->isEnabled());
        // The meta-tag dialog refuses GENERATOR, then takes a new content.
        prompt.dialogAnswers.prepend([&](QDialog &meta) {
            auto *value = GetDlgItemAs<QComboBox>(&meta, CDlgEditMeta::IdValue);
            EXPECT_EQ(value->currentText(), QStringLiteral("keywords"));
            value->setEditText(QStringLiteral("generator"));
            meta.accept();
            EXPECT_EQ(meta.result(), int(QDialog::Rejected));
            EXPECT_EQ(prompt.boxes.last().text,
                      QStringLiteral("Value 'generator' not allowed for Value:!"));
            value->setEditText(QStringLiteral("keywords"));
            GetDlgItemAs<QLineEdit>(&meta, CDlgEditMeta::IdContent)
                ->setText(QStringLiteral("plans"));
            return pressOk(meta);
        });
        GetDlgButton(&dialog, CDlgHeadProps::IdModify)->click();
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdHeadProperties));
    EXPECT_EQ(steps(), 2);
    const QList<HtmlElement> metas = m_tree->tags(QStringLiteral("meta"));
    ASSERT_EQ(metas.size(), 2);
    EXPECT_EQ(metas[0].attribute(QStringLiteral("name")), QStringLiteral("GENERATOR"));
    EXPECT_EQ(metas[1].attribute(QStringLiteral("content")), QStringLiteral("plans"));
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(m_tree->tags(QStringLiteral("meta"))[1].attribute(QStringLiteral("content")),
              QStringLiteral("plan"));

    // Edit HTML inside an own element opens on it; up to HTML, then no
    // further; BODY and TD are refused, the tree unchanged.
    caretIn(view, QStringLiteral("in"));
    prompt.boxes.clear();
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        auto &edit = static_cast<CDlgEditHtml &>(dialog);
        EXPECT_EQ(edit.tag(), QStringLiteral("ATR"));
        EXPECT_TRUE(edit.html().startsWith(QStringLiteral("<zun:atr ")));
        auto *up = GetDlgButton(&dialog, CDlgEditHtml::IdUpLevel);
        up->click(); // P
        up->click(); // BODY
        EXPECT_EQ(edit.tag(), QStringLiteral("BODY"));
        GetDlgItemAs<QPlainTextEdit>(&dialog, CDlgEditHtml::IdHtml)
            ->setPlainText(QStringLiteral("<body><p>gone</p></body>"));
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected)) << "the dialog stays open";
        up->click(); // HTML
        up->click();
        EXPECT_EQ(edit.tag(), QStringLiteral("HTML"));
        return int(QDialog::Rejected);
    }};
    const QByteArray before = m_tree->toBytes();
    ASSERT_TRUE(m_app.command(CmdEditHtml));
    ASSERT_EQ(prompt.boxes.size(), 2) << qPrintable(prompt.boxTexts());
    EXPECT_EQ(prompt.boxes[0].text,
              QStringLiteral("There is an error in the HTML-text! Try again or Cancel."));
    EXPECT_EQ(prompt.boxes[1].text, QStringLiteral("Next level not available!"));
    caretIn(view, QStringLiteral("c"));
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        EXPECT_EQ(static_cast<CDlgEditHtml &>(dialog).tag(), QStringLiteral("TD"));
        GetDlgItemAs<QPlainTextEdit>(&dialog, CDlgEditHtml::IdHtml)
            ->setPlainText(QStringLiteral("<td>Z</td>"));
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.command(CmdEditHtml));
    EXPECT_EQ(m_tree->toBytes(), before);
    EXPECT_EQ(steps(), 2);

    // Unclosed tags typed in are closed: the element is replaced whole.
    caretIn(view, QStringLiteral("here"));
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        GetDlgItemAs<QPlainTextEdit>(&dialog, CDlgEditHtml::IdHtml)
            ->setPlainText(QStringLiteral("<p id=\"here\">New <b>bold"));
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.command(CmdEditHtml));
    EXPECT_EQ(byId(QStringLiteral("here")).outerHtml(),
              QStringLiteral("<p id=\"here\">New <b>bold</b></p>"));
    EXPECT_EQ(steps(), 2) << "the HEAD change undone is not redone any more";
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("document.getElementById('here').innerHTML.indexOf('<b')"
                                      " >= 0"),
                       true));

    // Delete tag only on a FONT keeps its text, as one step; Cancel takes
    // back what the dialog did. Edit on a line opens that many levels up.
    caretIn(view, QStringLiteral("red"));
    const QByteArray withFont = m_tree->toBytes();
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        QListWidget *list = static_cast<CDlgTagHierarchy &>(dialog).list();
        list->setCurrentRow(1);
        prompt.dialogAnswers.prepend([](QDialog &edit) {
            EXPECT_EQ(static_cast<CDlgEditHtml &>(edit).tag(), QStringLiteral("P"));
            return int(QDialog::Rejected);
        });
        GetDlgButton(&dialog, CDlgTagHierarchy::IdEdit)->click();
        list->setCurrentRow(0);
        GetDlgButton(&dialog, CDlgTagHierarchy::IdDeleteTagOnly)->click();
        EXPECT_TRUE(m_tree->tags(QStringLiteral("font")).isEmpty());
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdTagHierarchy));
    EXPECT_EQ(m_tree->toBytes(), withFont);
    EXPECT_EQ(steps(), 2);
    caretIn(view, QStringLiteral("red"));
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        QListWidget *list = static_cast<CDlgTagHierarchy &>(dialog).list();
        EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("FONT - ")));
        list->setCurrentRow(2); // BODY
        EXPECT_FALSE(GetDlgButton(&dialog, CDlgTagHierarchy::IdDeleteTagOnly)->isEnabled());
        list->setCurrentRow(0);
        GetDlgButton(&dialog, CDlgTagHierarchy::IdDeleteTagOnly)->click();
        EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("P ")));
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdTagHierarchy));
    EXPECT_TRUE(m_tree->tags(QStringLiteral("font")).isEmpty());
    EXPECT_EQ(byId(QStringLiteral("colour")).innerText(), QStringLiteral("x red text y"));
    EXPECT_EQ(steps(), 3);

    // The "file:" references of edited HTML become relative to the page; a
    // link into the page keeps its "#" part; a web address stays.
    const QString fileUrl = QStringLiteral("file://") + m_root;
    caretIn(view, QStringLiteral("here"));
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        GetDlgItemAs<QPlainTextEdit>(&dialog, CDlgEditHtml::IdHtml)
            ->setPlainText(QStringLiteral("<p id=\"here\"><img id=\"pic\" src=\"%1/img/sky%20"
                                          "blue.gif\"> <a id=\"web\" href=\"http://example.com/"
                                          "x.htm\">w</a> <a id=\"back\" href=\"%1/plan.htm#top\">"
                                          "t</a></p>")
                               .arg(fileUrl));
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.command(CmdEditHtml));
    EXPECT_EQ(byId(QStringLiteral("pic")).attribute(QStringLiteral("src")),
              QStringLiteral("img/sky%20blue.gif"));
    EXPECT_EQ(byId(QStringLiteral("web")).attribute(QStringLiteral("href")),
              QStringLiteral("http://example.com/x.htm"));
    EXPECT_EQ(byId(QStringLiteral("back")).attribute(QStringLiteral("href")),
              QStringLiteral("#top"));
    EXPECT_EQ(steps(), 4);
    // Delete tag only: what the page held in absolute form stays so, but a
    // link into the page itself keeps only its "#" part.
    caretIn(view, QStringLiteral("wrap"));
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        QListWidget *list = static_cast<CDlgTagHierarchy &>(dialog).list();
        EXPECT_TRUE(list->item(0)->text().startsWith(QStringLiteral("SPAN")));
        list->setCurrentRow(0);
        GetDlgButton(&dialog, CDlgTagHierarchy::IdDeleteTagOnly)->click();
        return pressOk(dialog);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdTagHierarchy));
    EXPECT_TRUE(byId(QStringLiteral("wrap")).isNull());
    EXPECT_EQ(byId(QStringLiteral("self")).attribute(QStringLiteral("href")),
              QStringLiteral("#top"));
    EXPECT_EQ(byId(QStringLiteral("far")).attribute(QStringLiteral("src")),
              QStringLiteral("file:///elsewhere/x.gif"));
    EXPECT_EQ(steps(), 5);

    // A frameset: the BODY fields are read-only; a META cannot be made
    // without a HEAD, and the dialog stays open.
    CHtmlEditViewZun2 *frames = open(QStringLiteral("frames.htm"));
    ASSERT_NE(frames, nullptr);
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        EXPECT_TRUE(GetDlgItemAs<QLineEdit>(&dialog, CDlgDocProperties::IdBgColor)->isReadOnly());
        EXPECT_FALSE(GetDlgItemAs<QLineEdit>(&dialog, CDlgDocProperties::IdTitle)->isReadOnly());
        return int(QDialog::Rejected);
    }};
    ASSERT_TRUE(m_app.menuCommand(CmdDocProperties));
    HtmlDocument *frameset = frames->document(QDir(m_root).filePath(QStringLiteral("frames.htm")));
    ASSERT_NE(frameset, nullptr);
    const QByteArray framesBefore = frameset->toBytes();
    prompt.boxes.clear();
    prompt.dialogAnswers = {[&](QDialog &dialog) {
        prompt.dialogAnswers.prepend([](QDialog &meta) {
            GetDlgItemAs<QComboBox>(&meta, CDlgEditMeta::IdValue)
                ->setEditText(QStringLiteral("author"));
            GetDlgItemAs<QLineEdit>(&meta, CDlgEditMeta::IdContent)->setText(QStringLiteral("me"));
            return pressOk(meta);
        });
        GetDlgButton(&dialog, CDlgHeadProps::IdAdd)->click();
        dialog.accept();
        EXPECT_EQ(dialog.result(), int(QDialog::Rejected)) << "the dialog stays open";
        return int(QDialog::Rejected);
    }};
    if (HtmlHeadMeta::Head(*frameset)) {
        GTEST_SKIP() << "the reader gave the frameset a HEAD";
    }
    ASSERT_TRUE(m_app.menuCommand(CmdHeadProperties));
    ASSERT_EQ(prompt.boxes.size(), 1) << qPrintable(prompt.boxTexts());
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("Error adding 'author  me'!"));
    EXPECT_EQ(frameset->toBytes(), framesBefore);
    EXPECT_EQ(frames->undoHistory().size(), 0);
}
