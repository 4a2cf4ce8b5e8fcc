// The table and text pages of the HTML properties palette as the user meets
// them: Table Properties and Cell Properties open the palette on the table
// or the selection, each field the user leaves is one undo step, Copy HTML
// Properties copies a cell's width down its column, and the pages' drag
// picks a link target in another page or the site's file list.
#include "HtmlEditorFixture.h"

#include <CDiagDropSource.h>
#include <CDlgCopyHtmlProps.h>
#include <CHtmlPropMF.h>
#include <HtmlPalettePageCommands.h>
#include <HtmlTablePage.h>
#include <HtmlTextPage.h>

#include <HtmlSurfaceIds.h>

#include <DlgItem.h>

#include <HtmlDocument.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

enum : int {
    CmdUndo = 57643,
};

const char *const Page =
    "<html><head><title>Plan</title></head><body>\n"
    "<p id=\"intro\">See the plan here</p>\n"
    "<table id=\"t\" width=\"80%\" border=\"1\">"
    "<tr><td id=\"a\" colspan=\"2\">A</td><td id=\"b\" width=\"30\">B</td></tr>\n"
    "<tr><td id=\"c\">C</td><td id=\"d\">D</td><td id=\"e\">E</td></tr>"
    "<tr><td id=\"f\">F</td></tr></table>\n"
    "<p id=\"end\">The end</p>\n"
    "</body></html>\n";

const char *const Other = "<html><body><p id=\"top\">Other page</p>\n"
                          "<p><a id=\"place\" name=\"place\">A place to go</a></p>\n"
                          "</body></html>\n";

} // namespace

class HtmlEditorPalettePagesTest : public HtmlEditorFixture
{
protected:
    CHtmlEditViewZun2 *openPage()
    {
        makeProject();
        write(QStringLiteral("plan.htm"), QString::fromLatin1(Page));
        write(QStringLiteral("sub/other.htm"), QString::fromLatin1(Other));
        write(QStringLiteral("index.htm"), QStringLiteral("<html><body><p>Home</p></body></html>"));
        CHtmlEditViewZun2 *view = open(QStringLiteral("plan.htm"));
        if (view)
            m_tree = view->document(QDir(m_root).filePath(QStringLiteral("plan.htm")));
        return view;
    }
    // Selects characters of an element's text in the surface, as a drag of
    // the mouse would; known to the view.
    void selectText(CHtmlEditViewZun2 *view, const QString &id, int from, int to)
    {
        caretAtEnd(view, id);
        js(view, QStringLiteral("(function () { var t = document.getElementById('%1').firstChild;"
                                " var r = document.createRange(); r.setStart(t, %2);"
                                " r.setEnd(t, %3); var s = getSelection();"
                                " s.removeAllRanges(); s.addRange(r); return true; })()")
                     .arg(id)
                     .arg(from)
                     .arg(to));
        ASSERT_TRUE(ComposedApp::waitFor([&] {
            return view->selection().type == HtmlEditSelection::Text
                   && view->selection().focusOffset == to;
        }));
    }
    // Types into a page's field and leaves it.
    static void type(QWidget *page, int id, const QString &text)
    {
        QWidget *control = GetDlgItem(page, id);
        ASSERT_NE(control, nullptr) << id;
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            edit->setText(text);
            QTest::keyClick(edit, Qt::Key_Return);
        } else if (auto *box = qobject_cast<QComboBox *>(control); box && box->isEditable()) {
            box->setEditText(text);
            QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        } else if (box) {
            box->setCurrentIndex(box->findText(text));
            Q_EMIT box->activated(box->currentIndex());
        }
    }
    static QString shown(QWidget *page, int id) { return GetDlgItemText(page, id); }
    // The palette's page of that class once the palette shows it.
    template <class Page>
    Page *shownPage()
    {
        Page *page = nullptr;
        ComposedApp::waitFor([&] {
            CHtmlPropMF *palette = CHtmlPropMF::of(m_doc);
            page = palette ? qobject_cast<Page *>(palette->currentPage()) : nullptr;
            return page && palette->isVisible();
        });
        return page;
    }
};

TEST_F(HtmlEditorPalettePagesTest, ALinkTargetIsPickedByDraggingOverAPageOrTheSiteFiles)
{
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CHtmlEditViewZun2 *other = open(QStringLiteral("sub/other.htm"));
    ASSERT_NE(other, nullptr);
    view->GetParentFrame()->ActivateFrame();
    selectText(view, QStringLiteral("intro"), 4, 12);
    auto *page = shownPage<HtmlTextPage>();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->documentPath(), view->topPath());
    ASSERT_TRUE(GetDlgItem(page, HtmlTextPageFields::Link)->isVisibleTo(page));
    // What the page behind reports later (here its selection, moved by a
    // script) leaves the palette with the view the user works in.
    const HtmlEditSelection behind = other->selection();
    js(other, QStringLiteral("(function () { var r = document.createRange();"
                             " r.selectNodeContents(document.getElementById('top'));"
                             " var s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                             " return true; })()"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return other->selection().anchor != behind.anchor
                   || other->selection().focusOffset != behind.focusOffset;
        },
        20000));
    ComposedApp::processEvents();
    EXPECT_EQ(CHtmlPropMF::of(m_doc)->view(), view);
    EXPECT_EQ(page->documentPath(), view->topPath());
    CDiagDropSource *source = page->dropSource();

    // The drag as the page's link icon begins it.
    source->SetDragInfo(QPoint(), HtmlTextPageFields::Link, page, QStringLiteral("old.htm"));
    source->setReferenceBase(view->activeDocumentPath());
    QMimeData data;
    data.setData(CDiagDropSource::searchMimeType(), QByteArray("\x01\x00", 2));
    QWidget *surface = keys(other);
    const QVariantList box = js(other, QStringLiteral("(function () { var r = document"
                                                      ".getElementById('place')"
                                                      ".getBoundingClientRect();"
                                                      " return [r.left + 3, r.top + 3]; })()"))
                                 .toList();
    ASSERT_EQ(box.size(), 2);
    const QPoint over(box[0].toInt(), box[1].toInt());
    // A read-only project's pages offer nothing to pick, as to any drop.
    const QString before = shown(page, HtmlTextPageFields::Link);
    m_doc->setReadOnly(true);
    QDragEnterEvent refused(over, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &refused);
    EXPECT_FALSE(refused.isAccepted());
    QDragMoveEvent refusedMove(over, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                               Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &refusedMove);
    EXPECT_FALSE(refusedMove.isAccepted());
    QDragLeaveEvent refusedLeave;
    QApplication::sendEvent(surface, &refusedLeave);
    EXPECT_EQ(shown(page, HtmlTextPageFields::Link), before);
    m_doc->setReadOnly(false);

    QDragEnterEvent enter(over, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(over, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    EXPECT_TRUE(move.isAccepted());
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return shown(page, HtmlTextPageFields::Link) == QStringLiteral("sub/other.htm#place");
        },
        20000))
        << qPrintable(shown(page, HtmlTextPageFields::Link));
    // Leaving the view puts the field's text back.
    QDragLeaveEvent leave;
    QApplication::sendEvent(surface, &leave);
    EXPECT_EQ(shown(page, HtmlTextPageFields::Link), QStringLiteral("old.htm"));
    // Let go over the page, the drag keeps what the field shows.
    QDragEnterEvent again(over, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &again);
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return shown(page, HtmlTextPageFields::Link) == QStringLiteral("sub/other.htm#place");
        },
        20000));
    QDropEvent dropped(QPointF(over), Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &dropped);
    EXPECT_TRUE(dropped.isAccepted());
    EXPECT_EQ(source->text(), QStringLiteral("sub/other.htm#place"));

    // Over the site's file list the field shows the file's reference; the
    // drop keeps it.
    CSiteDirView *browser = CSiteDirView::FindFor(m_doc, m_site);
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->GotoDocument(QDir(m_root).filePath(QStringLiteral("index.htm")), false));
    CSiteFileView *files = browser->fileView();
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < files->topLevelItemCount(); ++i) {
        if (files->topLevelItem(i)->text(0) == QLatin1String("index.htm"))
            row = files->topLevelItem(i);
    }
    ASSERT_NE(row, nullptr);
    const QPoint onRow = files->visualItemRect(row).center();
    QDragEnterEvent enterList(onRow, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                              Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(files->viewport(), &enterList);
    QDragMoveEvent moveList(onRow, Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(files->viewport(), &moveList);
    EXPECT_TRUE(moveList.isAccepted());
    EXPECT_EQ(shown(page, HtmlTextPageFields::Link), QStringLiteral("index.htm"));
    QDropEvent drop(QPointF(onRow), Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(files->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    EXPECT_EQ(source->text(), QStringLiteral("index.htm"));
    source->Reset();
    // The page then commits the field: the selected text becomes the link.
    type(page, HtmlTextPageFields::Link, shown(page, HtmlTextPageFields::Link));
    EXPECT_EQ(byId(QStringLiteral("intro")).innerHtml(),
              QStringLiteral("See <a href=\"index.htm\">the plan</a> here"));

    // A press on the link icon runs the drag itself; when it ends the drop
    // source lets the field go and the page stays as it was.
    const int steps = view->undoHistory().size();
    QTest::mousePress(GetDlgItem(page, HtmlTextPage::IdDragLink), Qt::LeftButton);
    EXPECT_EQ(CDiagDropSource::active(), nullptr);
    EXPECT_EQ(shown(page, HtmlTextPageFields::Link), QStringLiteral("index.htm"));
    EXPECT_EQ(view->undoHistory().size(), steps);
}

TEST_F(HtmlEditorPalettePagesTest, TablePropertiesShowsTheTableAndEachFieldIsOneUndoStep)
{
    using namespace HtmlTablePageFields;
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const auto steps = [&] { return view->undoHistory().size(); };

    // Outside a table neither command can be chosen; in a cell, Table
    // Properties selects the table whole and the palette shows it.
    caretIn(view, QStringLiteral("intro"));
    EXPECT_FALSE(m_app.isEnabled(HtmlPalettePageCommands::CmdTableProperties));
    caretIn(view, QStringLiteral("d"));
    EXPECT_FALSE(m_app.isEnabled(HtmlPalettePageCommands::CmdCellProperties))
        << "the palette switched on shows the cell already";
    ASSERT_TRUE(m_app.menuCommand(HtmlPalettePageCommands::CmdTableProperties));
    auto *page = shownPage<HtmlTablePage>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(view->selection().type, HtmlEditSelection::Control);
    EXPECT_EQ(shown(page, Width), QStringLiteral("80"));
    EXPECT_EQ(shown(page, WidthUnit), QStringLiteral("Percent"));
    EXPECT_EQ(shown(page, Rows), QStringLiteral("3"));
    EXPECT_EQ(shown(page, Cols), QStringLiteral("3"));
    EXPECT_EQ(CHtmlPropMF::of(m_doc)->windowTitle(),
              QStringLiteral("Table properties (Use Alt-F6 to switch)"));

    // 90 keeps the percent; the same value again records nothing.
    const int before = steps();
    type(page, Width, QStringLiteral("90"));
    EXPECT_EQ(byId(QStringLiteral("t")).attribute(QStringLiteral("width")), QStringLiteral("90%"));
    EXPECT_EQ(steps(), before + 1);
    type(page, Width, QStringLiteral("90"));
    EXPECT_EQ(steps(), before + 1);
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.getElementById('t').getAttribute('width')"),
                       QStringLiteral("90%")));

    // A colour with quotes and an ampersand stays one value in the page.
    type(page, BgColor, QStringLiteral("red\" onclick=\"x&y"));
    const QByteArray saved = m_tree->toBytes();
    const auto again = HtmlDocument::fromBytes(saved);
    const HtmlElement table = again->tags(QStringLiteral("table")).first();
    EXPECT_EQ(table.attribute(QStringLiteral("bgcolor")), QStringLiteral("red\" onclick=\"x&y"));
    EXPECT_FALSE(table.hasAttribute(QStringLiteral("onclick"))) << saved.constData();

    // Undo takes the writes back one by one.
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_FALSE(byId(QStringLiteral("t")).hasAttribute(QStringLiteral("bgcolor")));
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_EQ(byId(QStringLiteral("t")).attribute(QStringLiteral("width")), QStringLiteral("80%"));
    EXPECT_FALSE(view->undoHistory().canUndo());

    // Switched off, the palette comes back with Cell Properties.
    caretIn(view, QStringLiteral("d"));
    CHtmlPropMF::of(m_doc)->ShowPalette(false);
    EXPECT_TRUE(m_app.isEnabled(HtmlPalettePageCommands::CmdCellProperties));
    ASSERT_TRUE(m_app.menuCommand(HtmlPalettePageCommands::CmdCellProperties));
    EXPECT_NE(shownPage<HtmlTextPage>(), nullptr);
}

TEST_F(HtmlEditorPalettePagesTest, TheTextPageLinksTextAndCopiesACellsWidthDownItsColumn)
{
    using namespace HtmlTextPageFields;
    CHtmlEditViewZun2 *view = openPage();
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const auto steps = [&] { return view->undoHistory().size(); };

    // A link typed over selected text wraps it in an anchor.
    selectText(view, QStringLiteral("intro"), 4, 12);
    auto *page = shownPage<HtmlTextPage>();
    ASSERT_NE(page, nullptr);
    int before = steps();
    type(page, Link, QStringLiteral("plan b.htm"));
    EXPECT_EQ(byId(QStringLiteral("intro")).innerHtml(),
              QStringLiteral("See <a href=\"plan%20b.htm\">the plan</a> here"));
    EXPECT_EQ(steps(), before + 1);
    // Clearing the link of the unnamed anchor unwraps it.
    const uint64_t link = HtmlSurfaceIds::idOf(m_tree->tags(QStringLiteral("a")).first().node());
    view->SetSelectedHTMLEl(view->topPath(), link, false);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return shown(page, Link) == "plan%20b.htm"; }))
        << qPrintable(shown(page, Link));
    type(page, Link, QString());
    EXPECT_EQ(byId(QStringLiteral("intro")).innerHtml(), QStringLiteral("See the plan here"));
    EXPECT_EQ(steps(), before + 2);

    // Link with only a caret: a link that shows its address.
    caretIn(view, QStringLiteral("end"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return page->elementId() != link; }));
    type(page, Link, QStringLiteral("next.htm"));
    EXPECT_EQ(byId(QStringLiteral("end")).innerHtml(),
              QStringLiteral("The end<a href=\"next.htm\">next.htm</a>"));

    // A class with quotes and an ampersand stays one value; cleared, it goes.
    caretIn(view, QStringLiteral("intro"));
    type(page, CssStyle, QStringLiteral("note\" id=\"x&y"));
    EXPECT_EQ(byId(QStringLiteral("intro")).attribute(QStringLiteral("class")),
              QStringLiteral("note\" id=\"x&y"));
    {
        // Read back from the page written, it is one attribute still.
        const auto again = HtmlDocument::fromBytes(m_tree->toBytes());
        int intros = 0;
        for (const HtmlElement &element : again->tags(QStringLiteral("p"))) {
            if (element.attribute(QStringLiteral("id")) == QLatin1String("intro")) {
                ++intros;
                EXPECT_EQ(element.attribute(QStringLiteral("class")),
                          QStringLiteral("note\" id=\"x&y"));
            }
        }
        EXPECT_EQ(intros, 1) << m_tree->toBytes().constData();
    }
    type(page, CssStyle, QString());
    EXPECT_FALSE(byId(QStringLiteral("intro")).hasAttribute(QStringLiteral("class")));

    // Copy to...: b's width down its column in a table whose first row
    // spans two columns: e, not d, the third row has no cell there.
    caretIn(view, QStringLiteral("b"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return GetDlgItem(page, HtmlTextPage::IdCopyTo)->isVisibleTo(page); }));
    EXPECT_EQ(shown(page, Width), QStringLiteral("30"));
    EXPECT_EQ(shown(page, WidthUnit), QStringLiteral("Pixels"));
    before = steps();
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        qobject_cast<QCheckBox *>(GetDlgItem(&dialog, CDlgCopyHtmlProps::IdWidth))
            ->setChecked(true);
        qobject_cast<QRadioButton *>(GetDlgItem(&dialog, CDlgCopyHtmlProps::IdTargetColumn))
            ->click();
        dialog.accept();
        return dialog.result();
    }};
    GetDlgButton(page, HtmlTextPage::IdCopyTo)->click();
    EXPECT_EQ(m_app.prompt().dialogsRun.last(), QStringLiteral("CDlgCopyHtmlProps"));
    EXPECT_EQ(byId(QStringLiteral("e")).attribute(QStringLiteral("width")), QStringLiteral("30"));
    EXPECT_FALSE(byId(QStringLiteral("d")).hasAttribute(QStringLiteral("width")));
    EXPECT_FALSE(byId(QStringLiteral("f")).hasAttribute(QStringLiteral("width")));
    EXPECT_EQ(steps(), before + 1) << "the copy is one undo step";
    ASSERT_TRUE(m_app.command(CmdUndo));
    EXPECT_FALSE(byId(QStringLiteral("e")).hasAttribute(QStringLiteral("width")));

    // A picture chosen with the browse icon goes into the cell at once.
    write(QStringLiteral("pics/my sky.gif"), QStringLiteral("GIF89a"));
    m_app.prompt().fileAnswers = {QDir(m_root).filePath(QStringLiteral("pics/my sky.gif"))};
    qobject_cast<QToolButton *>(GetDlgItem(page, HtmlTextPage::IdBrowseBgImage))->click();
    EXPECT_EQ(byId(QStringLiteral("b")).attribute(QStringLiteral("background")),
              QStringLiteral("pics/my%20sky.gif"));
}
