// The editor's own keys, pressed in the surface: Del and Backspace at a
// caret take a character, each as one undo step; Ctrl+A selects the whole
// page through the editor's command; a middle click never lets the surface
// paste by itself. One process per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <DiagramPictureHtml.h>

#include <CommandId.h>
#include <HtmlDocument.h>
#include <HtmlSurfaceIds.h>

#include <QClipboard>
#include <QMimeData>

namespace {

class HtmlEditorKeysTest : public HtmlEditorFixture
{
protected:
    void press(CHtmlEditViewZun2 *view, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        view->surface()->setFocus();
        QTest::keyClick(keys(view), key, modifiers);
        ComposedApp::processEvents();
    }
    // Puts the caret at a position of the element's text (in characters).
    void caretAt(CHtmlEditViewZun2 *view, const QString &id, int offset)
    {
        caretAtEnd(view, id);
        js(view, QStringLiteral("(function () { var d = document; var t = d.getElementById('%1')"
                                ".firstChild; var r = d.createRange(); r.setStart(t, %2);"
                                " r.collapse(true); var s = d.getSelection(); s.removeAllRanges();"
                                " s.addRange(r); return true; })()")
                     .arg(id)
                     .arg(offset));
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] {
                return view->selection().isCollapsed() && view->selection().anchorOffset == offset
                       && view->GetSelectedEl().attribute(QStringLiteral("id")) == id;
            },
            20000));
    }
    static int count(HtmlDocument *doc, const char *tag)
    {
        return int(doc->tags(QLatin1String(tag)).size());
    }
};

// Between plain characters Del and Backspace each take one, as one step of
// its own after the typing before them.
TEST_F(HtmlEditorKeysTest, DelAndBackspaceAreTheEditorsOwnCommandsEachOneUndoStep)
{
    openDemoSite();
    const QString group = diagramPictureGroup();
    ASSERT_FALSE(group.isEmpty());
    write(QStringLiteral("html_gen/a.htm"),
          QStringLiteral("<html><body><p id=\"before\">Diagram:</p>") + group
              + QStringLiteral("<p id=\"after\">after</p><p id=\"text\">abcdef</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/a.htm"));
    ASSERT_NE(view, nullptr);
    m_tree = tree(view);
    const QByteArray original = m_tree->toBytes();
    ASSERT_EQ(count(m_tree, "atr"), 1) << original.constData();

    // Between characters: Del takes the one after the caret, Backspace the
    // one before, each its own step after typing.
    caretAt(view, QStringLiteral("text"), 3);
    press(view, Qt::Key_X);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(m_tree, QStringLiteral("text")) == QLatin1String("abcxdef"); }, 20000));
    press(view, Qt::Key_Delete);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(m_tree, QStringLiteral("text")) == QLatin1String("abcxef"); }, 20000));
    press(view, Qt::Key_Backspace);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] { return textOf(m_tree, QStringLiteral("text")) == QLatin1String("abcef"); }, 20000));
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(textOf(m_tree, QStringLiteral("text")), QStringLiteral("abcxef"));
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(textOf(m_tree, QStringLiteral("text")), QStringLiteral("abcxdef"));
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(m_tree->toBytes(), original);
}

// Ctrl+A is the editor's Select All: the selection covers the page, and Del
// then empties it as one step. A middle click puts the caret where it is and
// pastes only through the editor's Paste: the surface's own never runs.
TEST_F(HtmlEditorKeysTest, CtrlASelectsThePageAndAMiddleClickPastesOnlyThroughOurPaste)
{
    makeProject();
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><body><p id=\"one\">First line</p><p id=\"two\">Second line</p>"
                         "</body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr);
    m_tree = tree(view);
    const QByteArray original = m_tree->toBytes();

    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool primary = clipboard->supportsSelection();
    if (primary)
        clipboard->setText(QStringLiteral("PRIMARY"), QClipboard::Selection);
    clipboard->setText(QStringLiteral("CLIPBOARD"));
    caretAt(view, QStringLiteral("two"), 6);
    const QPoint at = middleOf(view, QStringLiteral("one"));
    QTest::mouseClick(keys(view), Qt::MiddleButton, Qt::NoModifier, at);
    ComposedApp::processEvents();
    if (primary) {
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] {
                return textOf(m_tree, QStringLiteral("one")).contains(QLatin1String("PRIMARY"));
            },
            20000))
            << m_tree->toBytes().constData();
        ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    }
    // Whatever the surface would have pasted by itself never reaches it.
    ComposedApp::waitFor([] { return false; }, 500);
    EXPECT_EQ(m_tree->toBytes(), original);
    EXPECT_TRUE(
        waitJs(view, QStringLiteral("document.body.textContent.indexOf('CLIPBOARD') < 0"), true));
    EXPECT_EQ(view->selection().anchor, HtmlSurfaceIds::idOf(byId(QStringLiteral("one")).node()))
        << "the caret went where the click was";

    press(view, Qt::Key_A, Qt::ControlModifier);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return !view->selection().isCollapsed()
                   && view->GetSelectedEl().tagName() == QLatin1String("BODY");
        },
        20000));
    const int steps = view->undoHistory().undoCount();
    press(view, Qt::Key_Delete);
    ASSERT_TRUE(
        ComposedApp::waitFor([&] { return m_tree->body().innerText().trimmed().isEmpty(); }, 20000))
        << m_tree->toBytes().constData();
    EXPECT_EQ(view->undoHistory().undoCount(), steps + 1);
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(m_tree->toBytes(), original);
}

} // namespace
