// The HTML editor's window as the user meets it: a page of a site opened
// from the site browser, typed in, undone and redone with the keys, saved in
// place and closed with the save question. One process per scenario: each
// pays the web engine's start.
#include "HtmlEditorFixture.h"
#include "RecordedHelp.h"

#include <CHtmlEditFrm.h>

#include <HtmlDocument.h>
#include <HtmlSurfaceIds.h>

#include <HtmlBrowseFile.h>
#include <HtmlEditEngine.h>

#include <CDlgNewHtmlDoc.h>
#include <CMainFrame.h>

#include <CommandId.h>
#include <CommandRouter.h>
#include <MenuBuilder.h>

#include <QLabel>
#include <QMenuBar>
#include <QToolBar>
#include <QLineEdit>

#include <csignal>

namespace {

const char *const Page =
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
    "<!-- generated page -->\n"
    "<html xmlns:zun=\"http://www.kalvenorium.example/zun\">\n<head><title>Staff</title></head>\n"
    "<body>\n<h1>Staff</h1>\n"
    "<p id=\"name\"><zun:atr atrtype=\"1\" objtype=\"POS\" extid_num=\"7\">Anna</zun:atr></p>\n"
    "<p id=\"note\">Hello</p>\n"
    "<p><zun:atr atrtype=\"2\" objtype=\"POS\" extid_num=\"7\">Head</zun:atr></p>\n"
    "</body>\n</html>\n";

} // namespace

class HtmlEditorWindowTest : public HtmlEditorFixture
{};

TEST_F(HtmlEditorWindowTest, APageIsTypedInUndoneRedoneSavedAndClosedWithTheQuestion)
{
    makeProject();
    write(QStringLiteral("pages/staff.htm"), QString::fromLatin1(Page));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/staff.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_TRUE(view->isReady());
    HtmlDocument *tree = view->document(QDir(m_root).filePath(QStringLiteral("pages/staff.htm")));
    ASSERT_NE(tree, nullptr);
    ChildFrame *frame = view->GetParentFrame();
    ASSERT_NE(qobject_cast<CHtmlEditFrm *>(frame), nullptr);
    // The window opens with room for the page, not shrunk to its caption.
    EXPECT_GT(view->surface()->height(), 200);
    EXPECT_GT(view->surface()->width(), 300);

    // The caption names project, site and document; the surface holds the
    // tree's own elements.
    EXPECT_EQ(frame->windowTitle().toStdString(),
              QStringLiteral("HTML Edit View - %1; Site 'Intranet'; Document '%2'")
                  .arg(m_doc->GetTitle(), QStringLiteral("pages/staff.htm"))
                  .toStdString());
    EXPECT_EQ(tree->tags(QStringLiteral("atr")).size(), 2);
    EXPECT_EQ(js(view, QStringLiteral("document.getElementsByTagName('zun:atr').length")).toInt(),
              2);
    EXPECT_EQ(js(view, QStringLiteral("document.designMode")).toString(), QStringLiteral("on"));

    // Keys typed at a caret reach the tree as one burst.
    caretAtEnd(view, QStringLiteral("note"));
    QTest::keyClicks(keys(view), QStringLiteral("abc"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(tree, QStringLiteral("note")) == QStringLiteral("Helloabc"); }, 20000))
        << qPrintable(textOf(tree, QStringLiteral("note"))) << "; " << focusState(view);
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" *")))
        << qPrintable(frame->windowTitle());
    EXPECT_EQ(view->undoHistory().size(), 1);

    // Ctrl+Z takes the burst back in tree and surface; Ctrl+Y makes it again.
    const QString noteText = QStringLiteral("document.getElementById('note').textContent");
    QTest::keyClick(keys(view), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textOf(tree, QStringLiteral("note")), QStringLiteral("Hello"));
    EXPECT_TRUE(waitJs(view, noteText, QStringLiteral("Hello")));
    EXPECT_FALSE(frame->windowTitle().endsWith(QStringLiteral(" *")));
    QTest::keyClick(keys(view), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(textOf(tree, QStringLiteral("note")), QStringLiteral("Helloabc"));
    EXPECT_TRUE(waitJs(view, noteText, QStringLiteral("Helloabc")));

    // Ctrl+S writes exactly the tree, DOCTYPE and comment kept.
    QTest::keyClick(keys(view), Qt::Key_S, Qt::ControlModifier);
    const QByteArray saved = bytes(QStringLiteral("pages/staff.htm"));
    EXPECT_EQ(saved, tree->toBytes());
    EXPECT_TRUE(saved.startsWith("<!DOCTYPE HTML PUBLIC")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<!-- generated page -->"));
    EXPECT_TRUE(saved.contains("Helloabc"));
    EXPECT_FALSE(saved.contains("data-kid")) << "the surface's ids stay in the surface";
    EXPECT_FALSE(view->isModified());
    EXPECT_FALSE(frame->windowTitle().endsWith(QStringLiteral(" *")));

    // A write that fails is reported and the page stays modified.
    caretAtEnd(view, QStringLiteral("note"));
    QTest::keyClicks(keys(view), QStringLiteral("d"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->isModified(); }, 20000));
    const QString file = QDir(m_root).filePath(QStringLiteral("pages/staff.htm"));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QDir().mkdir(file)); // the disk refuses: a folder stands in the way
    m_app.prompt().boxes.clear();
    QTest::keyClick(keys(view), Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes[0].text.contains(file))
        << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(view->isModified());
    EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" *")));
    ASSERT_TRUE(QDir().rmdir(file));
    ASSERT_TRUE(QFile(file).open(QIODevice::WriteOnly));

    // The close question: No lets go, and is not asked again until a new
    // change; Cancel keeps the window.
    m_app.prompt().boxes.clear();
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    EXPECT_TRUE(view->CanCloseDocument());
    EXPECT_TRUE(view->CanCloseDocument());
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_EQ(m_app.prompt().boxes[0].text, QStringLiteral("Save changes to staff.htm?"));
    caretAtEnd(view, QStringLiteral("note"));
    QTest::keyClicks(keys(view), QStringLiteral("e"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(tree, QStringLiteral("note")).endsWith(QStringLiteral("de")); },
        20000));
    m_app.prompt().boxAnswers = {MsgBox::IdCancel};
    frame->close();
    ComposedApp::processEvents();
    ASSERT_EQ(m_app.prompt().boxes.size(), 2) << "a new change asks again";
    ASSERT_EQ(CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, file), view);
    EXPECT_TRUE(frame->isVisible());
    m_app.prompt().boxAnswers = {MsgBox::IdNo};
    QPointer<ChildFrame> closing(frame);
    frame->close();
    EXPECT_TRUE(ComposedApp::waitFor([&] { return closing.isNull(); }));
    EXPECT_EQ(m_app.prompt().boxes.size(), 3);
    EXPECT_EQ(CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, file), nullptr);
    EXPECT_TRUE(bytes(QStringLiteral("pages/staff.htm")).isEmpty()) << "No saves nothing";
}

namespace {

// Selects in the surface's top document from a position of one element to
// one of another, each a child node's index and an offset in that node.
QString selectRange(const QString &from, int fromChild, int fromOffset, const QString &to,
                    int toChild, int toOffset)
{
    return QStringLiteral("(function () { var r = document.createRange();"
                          " r.setStart(document.getElementById('%1').childNodes[%2], %3);"
                          " r.setEnd(document.getElementById('%4').childNodes[%5], %6);"
                          " var s = getSelection(); s.removeAllRanges(); s.addRange(r);"
                          " return true; })()")
        .arg(from)
        .arg(fromChild)
        .arg(fromOffset)
        .arg(to)
        .arg(toChild)
        .arg(toOffset);
}

} // namespace

TEST_F(HtmlEditorWindowTest, TheSelectionIsKnownAndHtmlGoesInAtTheCaretAsOneUndoStep)
{
    makeProject();
    write(QStringLiteral("sel.htm"),
          QStringLiteral("<html><body><p id=\"note\">Hello <a id=\"lnk\" href=\"x.htm\">link</a>"
                         " world</p><p id=\"pics\">see <img id=\"pic\" src=\"p.png\" width=\"40\""
                         " height=\"30\"> here</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("sel.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());
    HtmlDocument *tree = view->document(QDir(m_root).filePath(QStringLiteral("sel.htm")));
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(view->activeDocumentPath(), QDir(m_root).filePath(QStringLiteral("sel.htm")));
    const auto selectedId = [&] { return view->GetSelectedEl().attribute(QStringLiteral("id")); };

    // A caret in plain text, then in a link: the element and the link are
    // known at once from the last report.
    caretAtEnd(view, QStringLiteral("note"));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return selectedId() == QStringLiteral("note"); }));
    EXPECT_EQ(view->selection().type, HtmlEditSelection::None);
    EXPECT_FALSE(view->IsCaretInLink());
    js(view, selectRange(QStringLiteral("lnk"), 0, 2, QStringLiteral("lnk"), 0, 2));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return selectedId() == QStringLiteral("lnk"); }));
    EXPECT_TRUE(view->IsCaretInLink());

    // The caret put at a point of the page: before the "o" of "world",
    // after "Hello ", "link" and " w".
    const QVariantList letter =
        js(view, QStringLiteral("(function () { var t = document.getElementById('note').lastChild;"
                                " var r = document.createRange(); r.setStart(t, 2); r.setEnd(t, 3);"
                                " var b = r.getBoundingClientRect();"
                                " return [b.left + 1, b.top + b.height / 2]; })()"))
            .toList();
    ASSERT_EQ(letter.size(), 2);
    ASSERT_TRUE(
        view->MoveCaretToPoint(QPoint(int(letter[0].toDouble()), int(letter[1].toDouble()))));
    EXPECT_TRUE(ComposedApp::waitFor([&] {
        return selectedId() == QStringLiteral("note") && view->selection().focusOffset == 12;
    })) << view->selection().focusOffset;
    EXPECT_TRUE(view->selection().isCollapsed());
    EXPECT_FALSE(view->IsCaretInLink());

    // A text from "ello " into the link, replaced by inserted HTML: in tree
    // and surface, one undo step, the caret after what came in.
    js(view, selectRange(QStringLiteral("note"), 0, 1, QStringLiteral("lnk"), 0, 2));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return view->selection().type == HtmlEditSelection::Text; }));
    EXPECT_EQ(selectedId(), QStringLiteral("note"));
    const int steps = view->undoHistory().size();
    ASSERT_TRUE(view->InsertHTML(QStringLiteral("<b id=\"new\">X</b>")));
    EXPECT_EQ(selectedId(), QStringLiteral("note"));
    EXPECT_TRUE(view->selection().isCollapsed());
    EXPECT_EQ(view->selection().focusOffset, 2);
    EXPECT_EQ(textOf(tree, QStringLiteral("note")), QStringLiteral("HXnk world"));
    EXPECT_EQ(view->undoHistory().size(), steps + 1);
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().endsWith(QStringLiteral(" *")));
    const QString noteText = QStringLiteral("document.getElementById('note').textContent");
    EXPECT_TRUE(waitJs(view, noteText, QStringLiteral("HXnk world")));
    // The surface's new element carries the tree's id: what is typed in it
    // later reaches the tree.
    uint64_t newId = 0;
    for (const HtmlElement &element : tree->tags(QStringLiteral("b")))
        newId = HtmlSurfaceIds::idOf(element.node());
    ASSERT_NE(newId, 0u);
    EXPECT_EQ(js(view, QStringLiteral("document.getElementById('new').getAttribute('data-kid')"))
                  .toString(),
              QString::number(newId));

    // The caret stands after the insertion in the surface too: keys typed
    // after FocusAtCaret land there.
    ASSERT_TRUE(view->FocusAtCaret());
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return js(view, QStringLiteral("document.hasFocus()")).toBool(); }));
    QTest::keyClicks(keys(view), QStringLiteral("Y"));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(tree, QStringLiteral("note")) == QStringLiteral("HXYnk world"); },
        20000))
        << qPrintable(textOf(tree, QStringLiteral("note"))) << "; " << focusState(view);

    // Undo takes the typing back, then the insertion, in tree and surface.
    QTest::keyClick(keys(view), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(keys(view), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(textOf(tree, QStringLiteral("note")), QStringLiteral("Hello link world"));
    EXPECT_TRUE(waitJs(view, noteText, QStringLiteral("Hello link world")));
    EXPECT_FALSE(view->isModified());

    // A selection emptied: the caret stands at its end.
    js(view, selectRange(QStringLiteral("note"), 0, 1, QStringLiteral("note"), 0, 3));
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return view->selection().type == HtmlEditSelection::Text; }));
    view->EmptySelection();
    EXPECT_TRUE(view->selection().isCollapsed());
    EXPECT_EQ(view->selection().focusOffset, 3);
    EXPECT_TRUE(waitJs(
        view, QStringLiteral("getSelection().isCollapsed && getSelection().anchorOffset"), 3));

    // A click on the picture selects it whole; inserted HTML takes its
    // place. A rule ends the paragraph (as a page's reader and the surface
    // both read it) and the rest of the text follows it in a paragraph of
    // its own.
    const QPoint middle = middleOf(view, QStringLiteral("pic"));
    ASSERT_NE(middle, QPoint(-1, -1));
    QTest::mouseClick(keys(view), Qt::LeftButton, {}, middle);
    ASSERT_TRUE(ComposedApp::waitFor([&] {
        return view->selection().type == HtmlEditSelection::Control;
    })) << middle.x()
        << "," << middle.y() << " "
        << js(view,
              QStringLiteral("(function () { var s = getSelection(); return s.anchorNode"
                             " ? s.anchorNode.nodeName + ':' + s.anchorOffset : 'none'; })()"))
               .toString()
               .toStdString();
    EXPECT_EQ(selectedId(), QStringLiteral("pic"));
    ASSERT_TRUE(view->InsertHTML(QStringLiteral("<hr id=\"rule\">")));
    EXPECT_TRUE(tree->tags(QStringLiteral("img")).isEmpty());
    EXPECT_EQ(tree->tags(QStringLiteral("hr")).value(0).parent().node(), tree->body().node());
    EXPECT_EQ(textOf(tree, QStringLiteral("pics")), QStringLiteral("see "));
    EXPECT_TRUE(waitJs(view,
                       QStringLiteral("!!document.querySelector('#pics + hr#rule + p')"
                                      " && !document.getElementById('pic')"
                                      " && document.querySelector('#rule + p').textContent"),
                       QStringLiteral(" here")));

    // A reference field's file choice: relative to the page's folder, and
    // the folder remembered for the next picture; a cancelled choice leaves
    // the field alone.
    QLineEdit field;
    const QString picture = QDir(m_root).filePath(QStringLiteral("pics/a.gif"));
    m_app.prompt().fileAnswers = {picture};
    EXPECT_EQ(view->BrowseFile(&field, HtmlBrowseFile::PictureField), QStringLiteral("pics/a.gif"));
    EXPECT_EQ(field.text(), QStringLiteral("pics/a.gif"));
    EXPECT_EQ(HtmlBrowseFile::Remembered(m_doc->GetPathName(), HtmlBrowseFile::PictureField),
              QFileInfo(picture).path());
    m_app.prompt().fileAnswers.clear();
    EXPECT_TRUE(view->BrowseFile(&field, HtmlBrowseFile::LinkField).isEmpty());
    EXPECT_EQ(field.text(), QStringLiteral("pics/a.gif"));

    // The renderer ends: the view says so, keeps its documents and still
    // saves them.
    const qint64 renderer = view->surface()->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return view->surfaceLost(); }, 20000));
    EXPECT_FALSE(view->isReady());
    EXPECT_FALSE(view->surface()->isVisible());
    auto *message = view->findChild<QLabel *>();
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().startsWith(QStringLiteral("The page can no longer be shown")))
        << qPrintable(message->text());
    view->GetParentFrame()->ActivateFrame();
    EXPECT_FALSE(m_app.isEnabled(CommandId::EditUndo));
    EXPECT_FALSE(view->InsertHTML(QStringLiteral("more")));
    ASSERT_TRUE(m_app.isEnabled(CHtmlEditViewZun2::CmdSaveHtml));
    EXPECT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
    EXPECT_EQ(bytes(QStringLiteral("sel.htm")), tree->toBytes());
    EXPECT_TRUE(bytes(QStringLiteral("sel.htm")).contains("<hr id=\"rule\">"));
    EXPECT_FALSE(view->isModified());
}

// Editor views share one renderer process (a large page costs 50-250 MB in
// each): the second view opens in the first one's. When that renderer ends,
// every view says so, keeps its typed work and still saves it; a view
// opened afterwards gets a renderer again.
TEST_F(HtmlEditorWindowTest, EditorViewsShareOneRendererAndEachOutlivesItsEnd)
{
    makeProject();
    write(QStringLiteral("pages/staff.htm"), QString::fromLatin1(Page));
    write(QStringLiteral("pages/other.htm"),
          QStringLiteral("<html><body><p id=\"note\">Other</p></body></html>"));
    write(QStringLiteral("pages/later.htm"),
          QStringLiteral("<html><body><p id=\"note\">Later</p></body></html>"));
    CHtmlEditViewZun2 *first = open(QStringLiteral("pages/staff.htm"));
    ASSERT_NE(first, nullptr) << qPrintable(m_app.prompt().boxTexts());
    CHtmlEditViewZun2 *second = open(QStringLiteral("pages/other.htm"));
    ASSERT_NE(second, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_NE(first, second);
    const qint64 renderer = first->surface()->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    EXPECT_EQ(second->surface()->page()->renderProcessPid(), renderer);

    // Typed in both, then the renderer ends.
    for (CHtmlEditViewZun2 *view : {first, second}) {
        caretAtEnd(view, QStringLiteral("note"));
        QTest::keyClicks(keys(view), QStringLiteral("typed"));
        HtmlDocument *tree = view->document(view->topPath());
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] { return textOf(tree, QStringLiteral("note")).endsWith(QStringLiteral("typed")); },
            20000))
            << qPrintable(textOf(tree, QStringLiteral("note")));
    }
    ASSERT_EQ(::kill(pid_t(renderer), SIGKILL), 0);
    for (CHtmlEditViewZun2 *view : {first, second}) {
        ASSERT_TRUE(ComposedApp::waitFor([&] { return view->surfaceLost(); }, 20000));
        view->GetParentFrame()->ActivateFrame();
        ASSERT_TRUE(m_app.command(CHtmlEditViewZun2::CmdSaveHtml));
        EXPECT_FALSE(view->isModified());
    }
    EXPECT_TRUE(bytes(QStringLiteral("pages/staff.htm")).contains("Hellotyped"));
    EXPECT_TRUE(bytes(QStringLiteral("pages/other.htm")).contains("Othertyped"));

    CHtmlEditViewZun2 *later = open(QStringLiteral("pages/later.htm"));
    ASSERT_NE(later, nullptr) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(later->isReady());
    const qint64 again = later->surface()->page()->renderProcessPid();
    EXPECT_GT(again, 0);
    EXPECT_NE(again, renderer);
}

// A renderer that cannot start: the program says so once and opens site
// pages in the desktop's program from then on, leaving no window that can
// do nothing. The engine's start-up flags are read once per process.
TEST_F(HtmlEditorWindowTest, TheEditorsMenuToolBarAndKeysReachANewPageAndItsHelp)
{
    makeProject();
    write(QStringLiteral("pages/staff.htm"), QString::fromLatin1(Page));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/staff.htm"));
    ASSERT_NE(view, nullptr) << qPrintable(m_app.prompt().boxTexts());

    // The editor's menu has the program's entries around the page's own.
    const QList<QAction *> bar = m_app.frame()->menuBar()->actions();
    for (int id : {33333, 33158, 33357, 33178, 33159, 33187, 33221, 33119})
        ASSERT_NE(MenuBuilder::findCommandAction(bar, id), nullptr) << id;
    auto *tools = view->GetParentFrame()->findChild<QToolBar *>();
    ASSERT_NE(tools, nullptr);
    ASSERT_FALSE(tools->actions().isEmpty());
    EXPECT_EQ(CommandRouter::commandIdOf(tools->actions().first()), 33333);

    // The page has no overwrite mode: its toggle and pane are away while
    // the editor is in front. Its window is one pane, so Split is greyed.
    m_app.frame()->updateCommandUi();
    EXPECT_FALSE(m_app.isEnabled(CHtmlEditViewZun2::CmdInsertMode));
    const QAction *split = MenuBuilder::findCommandAction(bar, 57653);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->text(), QStringLiteral("S&plit"));
    EXPECT_FALSE(m_app.isEnabled(57653));
    EXPECT_FALSE(m_app.menuCommand(57653));
    EXPECT_EQ(m_app.frame()->pane(CHtmlEditViewZun2::IndicatorInsert)->text(), QString());

    // F1 in the page: the editor's own help page.
    RecordedHelp help;
    caretAtEnd(view, QStringLiteral("note"));
    QTest::keyClick(keys(view), Qt::Key_F1);
    EXPECT_EQ(help.calls, (QList<RecordedHelp::Call>{{210, 3}}));

    // Ctrl+N in the page: the New HTML document dialog over the page's
    // folder; the page it makes opens in its own window.
    QString proposed;
    m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
        auto *create = qobject_cast<CDlgNewHtmlDoc *>(&dialog);
        if (!create)
            return int(QDialog::Rejected);
        proposed = create->documentEdit()->text();
        create->OnOK();
        return create->result();
    }};
    QTest::keyClick(keys(view), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(m_app.prompt().dialogsRun.contains(QStringLiteral("CDlgNewHtmlDoc")))
        << qPrintable(m_app.prompt().dialogsRun.join(QLatin1Char(' ')));
    const QString made = QDir(m_root).filePath(QStringLiteral("pages/Doc1.htm"));
    EXPECT_EQ(QDir::cleanPath(proposed), made);
    EXPECT_TRUE(QFileInfo(made).isFile());
    CHtmlEditViewZun2 *other = CHtmlEditViewZun2::FindHtmlEditView(m_doc, m_site, made);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, view);
    EXPECT_TRUE(waitReady(other));
}

TEST_F(HtmlEditorWindowTest, AnEngineThatCannotShowPagesLeavesThemToTheDesktop)
{
    if (HtmlEditEngine::started())
        GTEST_SKIP() << "needs a process of its own: the web engine started already";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --renderer-cmd-prefix=/bin/false");
    makeProject();
    write(QStringLiteral("a.htm"), QStringLiteral("<html><body><p>A</p></body></html>"));
    write(QStringLiteral("b.htm"), QStringLiteral("<html><body><p>B</p></body></html>"));
    const QString a = QDir(m_root).filePath(QStringLiteral("a.htm"));
    // Where the renderer fails at once, its window is gone before the
    // command returns.
    QPointer<CHtmlEditViewZun2> watched(open(QStringLiteral("a.htm"), false));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return watched.isNull(); }, 30000))
        << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(
        m_app.prompt().boxes[0].text.startsWith(QStringLiteral("The HTML editor cannot be used")));
    ASSERT_EQ(m_app.prompt().urlsOpened.size(), 1);
    EXPECT_EQ(m_app.prompt().urlsOpened[0], QUrl::fromLocalFile(a));

    // The next page goes to the desktop straight away, without a message.
    EXPECT_EQ(open(QStringLiteral("b.htm"), false), nullptr);
    ASSERT_EQ(m_app.prompt().urlsOpened.size(), 2);
    EXPECT_EQ(m_app.prompt().urlsOpened[1],
              QUrl::fromLocalFile(QDir(m_root).filePath(QStringLiteral("b.htm"))));
    EXPECT_EQ(m_app.prompt().boxes.size(), 1);
}
