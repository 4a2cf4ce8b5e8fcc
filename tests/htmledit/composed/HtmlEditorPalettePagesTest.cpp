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

#include <DlgItem.h>

#include <HtmlDocument.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>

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
    HtmlElement byId(const QString &id) const
    {
        for (const HtmlElement &element : m_tree->all())
            if (element.attribute(QStringLiteral("id")) == id)
                return element;
        return HtmlElement();
    }
    // The caret at the end of the element's text, known to the view.
    void caretIn(CHtmlEditViewZun2 *view, const QString &id)
    {
        caretAtEnd(view, id);
        ASSERT_TRUE(ComposedApp::waitFor([&] {
            return view->GetSelectedEl().attribute(QStringLiteral("id")) == id;
        })) << qPrintable(id);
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
        } else if (auto *box = qobject_cast<QComboBox *>(control)) {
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

    HtmlDocument *m_tree = nullptr;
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
}
