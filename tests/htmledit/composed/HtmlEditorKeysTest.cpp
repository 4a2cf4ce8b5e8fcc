// The editor's own keys, pressed in the surface: Del and Backspace at a
// caret take a character, each as one undo step; Ctrl+A selects the whole
// page through the editor's command; a middle click never lets the surface
// paste by itself; Tab goes from cell to cell of a table. Keys typed after a
// tool-bar button, a format box or a click from another window go into the
// page. One process per scenario: each pays the web engine's start.
#include "HtmlEditorFixture.h"

#include <DiagramPictureHtml.h>

#include <HtmlEditBridge.h>
#include <HtmlEditCommandTable.h>
#include <HtmlEditFormatting.h>
#include <HtmlTableEdit.h>

#include <CommandId.h>
#include <HtmlDocument.h>
#include <HtmlSurfaceIds.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>

#include <QClipboard>
#include <QComboBox>
#include <QMimeData>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolBar>

namespace {

class HtmlEditorKeysTest : public HtmlEditorFixture
{
protected:
    // Table > Select Table, Table > Insert Row Below.
    static constexpr int CmdSelectTable = 33285;
    static constexpr int CmdRowBelow = 33292;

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
    // Keys one right after the other, with no event handled between them.
    static void typeInOneBurst(CHtmlEditViewZun2 *view, const QList<Qt::Key> &burst)
    {
        for (const Qt::Key key : burst)
            QTest::keyClick(keys(view), key);
    }
    // A page of that body opened in a new project, its tree kept in m_tree.
    CHtmlEditViewZun2 *openPage(const QString &body)
    {
        makeProject();
        write(QStringLiteral("pages/p.htm"),
              QStringLiteral("<html><body>%1</body></html>").arg(body));
        CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
        if (view)
            m_tree = tree(view);
        return view;
    }
    // A page of the demonstration site with the demonstration diagram's
    // picture group (its picture, own element and map) between `before` and
    // `after`, opened; its tree kept in m_tree.
    CHtmlEditViewZun2 *openWithDiagramPicture(const QString &before, const QString &after)
    {
        openDemoSite();
        const QString group = diagramPictureGroup();
        if (group.isEmpty())
            return nullptr;
        write(QStringLiteral("html_gen/a.htm"),
              QStringLiteral("<html><body>%1%2%3</body></html>").arg(before, group, after));
        CHtmlEditViewZun2 *view = open(QStringLiteral("html_gen/a.htm"));
        if (view)
            m_tree = tree(view);
        return view;
    }
    // A page of paragraphs "Paragraph N of the page" (ids p0, p1, ...),
    // opened in a new project.
    CHtmlEditViewZun2 *openParagraphs(int count)
    {
        QString body;
        for (int i = 0; i < count; ++i)
            body += QStringLiteral("<p id=\"p%1\">Paragraph %1 of the page</p>").arg(i);
        return openPage(body);
    }
    // Types where the keyboard is now, as the user does, and waits until
    // the text reached the element.
    ::testing::AssertionResult typeInto(CHtmlEditViewZun2 *view, const QString &text,
                                        const std::function<QString()> &element)
    {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            return ::testing::AssertionFailure() << "no widget has the keys";
        QTest::keyClicks(focus, text);
        if (ComposedApp::waitFor([&] { return element().contains(text); }, 20000))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "typed into " << focus->metaObject()->className() << ", element reads \""
               << element().toStdString() << "\"; " << focusState(view);
    }
    // The text of the cells of the table, row by row.
    static QList<QStringList> cells(const HtmlElement &table)
    {
        QList<QStringList> rows;
        for (_xmlNode *row : HtmlTableEdit::Rows(table.node())) {
            QStringList texts;
            for (_xmlNode *cell : HtmlTableEdit::Cells(row))
                texts.append(HtmlElement(cell).innerText());
            rows.append(texts);
        }
        return rows;
    }
    // Whether the caret is in the cell at (row, column) of the table.
    static bool caretInCell(CHtmlEditViewZun2 *view, const HtmlElement &table, int row, int column)
    {
        const QList<_xmlNode *> rows = HtmlTableEdit::Rows(table.node());
        if (row >= rows.size() || column >= HtmlTableEdit::Cells(rows[row]).size())
            return false;
        return HtmlTableEdit::ContextOf(view->GetSelectedEl().node()).cell
               == HtmlTableEdit::Cells(rows[row])[column];
    }
};

// Between plain characters Del and Backspace each take one, as one step of
// its own after the typing before them.
TEST_F(HtmlEditorKeysTest, DelAndBackspaceAreTheEditorsOwnCommandsEachOneUndoStep)
{
    CHtmlEditViewZun2 *view = openWithDiagramPicture(
        QStringLiteral("<p id=\"before\">Diagram:</p>"),
        QStringLiteral("<p id=\"after\">after</p><p id=\"text\">abcdef</p>"));
    ASSERT_NE(view, nullptr);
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

// A diagram picture in a line of text: Del right before it and Backspace
// right after it take the picture with its own element and the map only it
// used, as one undo step, and Undo brings all three back.
TEST_F(HtmlEditorKeysTest, DelAndBackspaceBesideAPictureTakeItsOwnElementAndMapInOneStep)
{
    CHtmlEditViewZun2 *view = openWithDiagramPicture(QStringLiteral("<p id=\"pic\">before "),
                                                     QStringLiteral(" after</p>"));
    ASSERT_NE(view, nullptr);
    const QByteArray original = m_tree->toBytes();
    ASSERT_EQ(count(m_tree, "img"), 1) << original.constData();
    ASSERT_EQ(count(m_tree, "atr"), 1) << original.constData();
    ASSERT_EQ(count(m_tree, "map"), 1) << original.constData();

    for (const bool forward : {true, false}) {
        SCOPED_TRACE(forward ? "Del" : "Backspace");
        // The caret at the end of the text before the picture's group, or
        // at the start of the text after it.
        // (" after" is the paragraph's last 6 positions.)
        caretAtEnd(view, QStringLiteral("pic"));
        ASSERT_TRUE(
            ComposedApp::waitFor([&] { return view->selection().anchorOffset > 0; }, 20000));
        const int wanted = forward ? 7 : view->selection().anchorOffset - 6;
        js(view, QStringLiteral("(function () { var d = document; var p = d.getElementById('pic');"
                                " var t = %1; var r = d.createRange();"
                                " r.setStart(t, %2); r.collapse(true); var s = d.getSelection();"
                                " s.removeAllRanges(); s.addRange(r); return true; })()")
                     .arg(forward ? QStringLiteral("p.firstChild") : QStringLiteral("p.lastChild"),
                          forward ? QStringLiteral("t.data.length") : QStringLiteral("0")));
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] {
                return view->selection().isCollapsed() && view->selection().anchorOffset == wanted
                       && view->GetSelectedEl().attribute(QStringLiteral("id"))
                              == QLatin1String("pic");
            },
            20000))
            << view->selection().anchorOffset << " " << wanted;
        const int steps = view->undoHistory().undoCount();
        press(view, forward ? Qt::Key_Delete : Qt::Key_Backspace);
        ASSERT_TRUE(ComposedApp::waitFor([&] { return count(m_tree, "img") == 0; }, 20000))
            << m_tree->toBytes().constData();
        EXPECT_EQ(count(m_tree, "atr"), 0) << "the own element went with its picture";
        EXPECT_EQ(count(m_tree, "map"), 0) << "the map only it used went too";
        EXPECT_EQ(textOf(m_tree, QStringLiteral("pic")).simplified(),
                  QStringLiteral("before after"));
        EXPECT_TRUE(
            waitJs(view, QStringLiteral("document.querySelectorAll('img, map').length"), 0));
        EXPECT_EQ(view->undoHistory().undoCount(), steps + 1);
        ASSERT_TRUE(m_app.command(CommandId::EditUndo));
        EXPECT_EQ(m_tree->toBytes(), original);
        EXPECT_TRUE(
            waitJs(view, QStringLiteral("document.querySelectorAll('img, map').length"), 2));
    }
}

// Del and Backspace, the editor's own commands, among letters typed in one
// burst (the surface types letters itself, and the commands reach the page
// on another path): the page, on screen and in the tree, reads as the keys
// one after the other give it, letters right before the commands and right
// after them alike.
TEST_F(HtmlEditorKeysTest, DelAndBackspaceAmongLettersTypedInOneBurstKeepTheirPlace)
{
    struct Burst
    {
        const char *paragraph; // the caret at the end of its text
        QList<Qt::Key> keys;
        const char *reads;
        const char *joined; // the next paragraph, gone when Del joined it
    };
    const Burst bursts[] = {
        {"p1",
         {Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_C, Qt::Key_D},
         "Paragraph 1 of the pagcdParagraph 2 of the page",
         "p2"},
        {"p4",
         {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_X, Qt::Key_Y, Qt::Key_Z},
         "Paragraph 4 of the paxyz",
         nullptr},
        {"p7",
         {Qt::Key_Delete, Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_R, Qt::Key_S},
         "Paragraph 7 of the pagrsaragraph 8 of the page",
         "p8"},
        {"p10",
         {Qt::Key_A, Qt::Key_B, Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_C, Qt::Key_D},
         "Paragraph 10 of the pageacdParagraph 11 of the page",
         "p11"},
        {"p13",
         {Qt::Key_Backspace, Qt::Key_Backspace, Qt::Key_X, Qt::Key_Y, Qt::Key_Backspace, Qt::Key_Z},
         "Paragraph 13 of the paxz",
         nullptr},
        {"p14",
         {Qt::Key_Q, Qt::Key_Delete, Qt::Key_Delete, Qt::Key_R, Qt::Key_Backspace, Qt::Key_S},
         "Paragraph 14 of the pageqsaragraph 15 of the page",
         "p15"},
    };
    CHtmlEditViewZun2 *view = openParagraphs(16);
    ASSERT_NE(view, nullptr);

    for (const Burst &burst : bursts) {
        const QString id = QLatin1String(burst.paragraph);
        SCOPED_TRACE(id.toStdString());
        caretIn(view, id);
        typeInOneBurst(view, burst.keys);
        const QString reads = QLatin1String(burst.reads);
        const QString shown = QStringLiteral("document.getElementById('%1').textContent").arg(id);
        ComposedApp::waitFor(
            [&] { return textOf(m_tree, id) == reads && js(view, shown).toString() == reads; },
            20000);
        EXPECT_EQ(textOf(m_tree, id).toStdString(), reads.toStdString());
        EXPECT_EQ(js(view, shown).toString().toStdString(), reads.toStdString());
        if (burst.joined) {
            const QString next = QLatin1String(burst.joined);
            EXPECT_TRUE(byId(next).isNull()) << textOf(m_tree, next).toStdString();
            EXPECT_EQ(js(view, QStringLiteral("!document.getElementById('%1')").arg(next)), true);
        }
    }
}

// A page that never says it has seen the keys before a command (it lost
// them, or its answer), or fails to take the question, holds no key for
// good: the command acts and the keys after it follow, in their order.
TEST_F(HtmlEditorKeysTest, KeysAfterACommandThePageNeverAnswersStillReachIt)
{
    struct Case
    {
        const char *paragraph;
        const char *page; // what the page's bridge does when asked
        const char *reads;
        bool inOrder; // else only the last key's place is sure
    };
    const Case cases[] = {
        {"p1", "function () { return true; }", "Paragraph 1 of the pagec", true},
        {"p3", "function () { throw new Error('lost'); }", "c", false},
    };
    CHtmlEditViewZun2 *view = openParagraphs(5);
    ASSERT_NE(view, nullptr);
    for (const Case &c : cases) {
        const QString id = QLatin1String(c.paragraph);
        SCOPED_TRACE(id.toStdString());
        caretIn(view, id);
        ASSERT_TRUE(
            js(view, QStringLiteral("kalvEditor.afterKeys = %1; true").arg(QLatin1String(c.page)))
                .toBool());
        typeInOneBurst(view, {Qt::Key_A, Qt::Key_Backspace, Qt::Key_C});
        const QString reads = QLatin1String(c.reads);
        EXPECT_TRUE(ComposedApp::waitFor(
            [&] {
                const QString text = textOf(m_tree, id);
                return c.inOrder ? text == reads : text.endsWith(reads);
            },
            20000))
            << textOf(m_tree, id).toStdString();
    }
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
    caretAt(view, QStringLiteral("two"), 3);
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

// Keys typed after a click on a button of the editor's tool bar or a choice
// in the block-format box go on into the page, wherever the keyboard was;
// so do keys typed after the first click into the page from another window
// of the program.
TEST_F(HtmlEditorKeysTest, KeysGoToThePageAfterAToolBarButtonAFormatBoxAndAClickFromElsewhere)
{
    makeProject();
    write(QStringLiteral("pages/p.htm"),
          QStringLiteral("<html><body><p id=\"one\">First line</p><p id=\"two\">Second</p>"
                         "<p id=\"three\">Third line</p></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/p.htm"));
    ASSERT_NE(view, nullptr);
    m_tree = tree(view);

    // Bold from the tool bar, the keyboard having been in the bar.
    caretAt(view, QStringLiteral("one"), 5);
    QToolBar *tools = view->formatting()->toolBar();
    ASSERT_NE(tools, nullptr);
    QAction *bold = MenuBuilder::findCommandAction(tools->actions(), CmdBold);
    ASSERT_NE(bold, nullptr);
    QWidget *button = tools->widgetForAction(bold);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            m_app.frame()->commandRouter().updateActions(tools->actions());
            return bold->isEnabled();
        },
        20000));
    button->setFocus();
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(typeInto(view, QStringLiteral("zz"),
                         [&] { return textOf(m_tree, QStringLiteral("one")); }));
    EXPECT_EQ(textOf(m_tree, QStringLiteral("one")), QStringLiteral("Firstzz line"));

    // A paragraph format picked in the box: the letters typed next go into
    // the page, not into the box.
    caretAt(view, QStringLiteral("two"), 3);
    auto *block = m_app.frame()->findChild<QComboBox *>(QString::number(CmdBlockFormat));
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return block->isEnabled() && block->count() > 2; }));
    const int heading = block->findText(QStringLiteral("Heading 2"));
    ASSERT_GE(heading, 0);
    // The box shows each of its entries whole.
    QStyleOptionComboBox option;
    option.initFrom(block);
    option.editable = block->isEditable();
    const int room =
        block->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, block)
            .width();
    for (int i = 0; i < block->count(); ++i)
        EXPECT_GE(room, block->fontMetrics().horizontalAdvance(block->itemText(i)))
            << qPrintable(block->itemText(i));
    block->setFocus();
    block->setCurrentIndex(heading);
    Q_EMIT block->activated(heading);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return count(m_tree, "h2") == 1; }, 20000));
    ASSERT_TRUE(typeInto(view, QStringLiteral("yy"), [&] { return m_tree->body().innerText(); }))
        << m_tree->toBytes().constData();
    EXPECT_FALSE(block->currentText().contains(QLatin1String("yy")));

    // The project's tree has the keyboard; the first click into the page
    // puts the caret there and gives the page the keys.
    CTreeVw *treeView = m_app.tree(m_doc);
    ASSERT_NE(treeView, nullptr);
    treeView->GetParentFrame()->ActivateFrame();
    treeView->setFocus();
    ASSERT_TRUE(ComposedApp::waitFor([&] { return m_app.frame()->activeView() != view; }));
    const QString before = textOf(m_tree, QStringLiteral("three"));
    QTest::mouseClick(keys(view), Qt::LeftButton, {}, middleOf(view, QStringLiteral("three")));
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return view->GetSelectedEl().attribute(QStringLiteral("id")) == QLatin1String("three");
        },
        20000));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return QApplication::focusWidget() == keys(view); }))
        << focusState(view);
    ASSERT_TRUE(typeInto(view, QStringLiteral("xx"),
                         [&] { return textOf(m_tree, QStringLiteral("three")); }));
    EXPECT_EQ(textOf(m_tree, QStringLiteral("three")).size(), before.size() + 2);
}

// Tab in a cell goes to the next cell, Shift+Tab to the one before; Tab in
// the last cell adds a row, as one undo step, and goes on in its first cell;
// letters typed fast around Tab stay on their side of it.
// A new table's empty cells are tall
// enough to click into, and stay empty in the page. Enter after a heading
// makes a paragraph.
TEST_F(HtmlEditorKeysTest, TabGoesFromCellToCellAndEnterAfterAHeadingMakesAParagraph)
{
    makeProject();
    write(QStringLiteral("pages/t.htm"),
          QStringLiteral("<html><body><h1 id=\"head\">Title</h1><p id=\"here\">Table:</p>"
                         "<table id=\"grid\" border=\"1\"><tr><td id=\"a\">a</td><td>b</td></tr>"
                         "<tr><td>c</td><td>d</td></tr></table></body></html>"));
    CHtmlEditViewZun2 *view = open(QStringLiteral("pages/t.htm"));
    ASSERT_NE(view, nullptr);
    m_tree = tree(view);
    const auto grid = [&] { return cells(byId(QStringLiteral("grid"))); };
    // The caret in the cell, as the view knows it and in the surface, where
    // the next key goes.
    const auto inGrid = [&](int row, int column) {
        const QString surface =
            QStringLiteral("(function () { var n = document.getSelection().anchorNode;"
                           " var c = n && (n.nodeType === 3 ? n.parentNode : n).closest('td');"
                           " return !!c && c.closest('table').id === 'grid'"
                           " && c.parentNode.rowIndex === %1 && c.cellIndex === %2; })()")
                .arg(row)
                .arg(column);
        return ComposedApp::waitFor(
                   [&] { return caretInCell(view, byId(QStringLiteral("grid")), row, column); },
                   20000)
               && waitJs(view, surface, true);
    };
    const auto steps = [&] { return view->undoHistory().undoCount(); };

    // From the first cell on, cell by cell, and back.
    caretAt(view, QStringLiteral("a"), 0);
    ASSERT_TRUE(inGrid(0, 0));
    press(view, Qt::Key_Tab);
    ASSERT_TRUE(inGrid(0, 1));
    press(view, Qt::Key_Tab);
    ASSERT_TRUE(inGrid(1, 0));
    press(view, Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_TRUE(inGrid(0, 1));
    press(view, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(inGrid(0, 0));
    // Shift+Tab in the first cell stays there.
    press(view, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_TRUE(inGrid(0, 0));
    press(view, Qt::Key_Q);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return grid() == QList<QStringList>{{"qa", "b"}, {"c", "d"}};
        },
        20000));
    EXPECT_FALSE(m_tree->body().innerText().contains(QLatin1Char('\t')));

    // In the last cell: a new row, one step, and the typing goes on there.
    caretAt(view, QStringLiteral("a"), 0);
    for (int i = 0; i < 3; ++i)
        press(view, Qt::Key_Tab);
    ASSERT_TRUE(inGrid(1, 1));
    const int before = steps();
    const QByteArray twoRows = m_tree->toBytes();
    press(view, Qt::Key_Tab);
    ASSERT_TRUE(ComposedApp::waitFor([&] { return grid().size() == 3; }, 20000));
    EXPECT_EQ(steps(), before + 1);
    ASSERT_TRUE(inGrid(2, 0));
    press(view, Qt::Key_E);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return grid() == QList<QStringList>{{"qa", "b"}, {"c", "d"}, {"e", ""}};
        },
        20000))
        << m_tree->toBytes().constData();
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    ASSERT_TRUE(m_app.command(CommandId::EditUndo));
    EXPECT_EQ(m_tree->toBytes(), twoRows);

    // A new table: its empty rows are tall enough to click into; what is
    // typed there lands in the cell, and the cells the user left alone stay
    // empty in the page.
    caretAt(view, QStringLiteral("here"), 6);
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(m_app.menuCommand(33278));
    ASSERT_EQ(count(m_tree, "table"), 2);
    const auto made = [&] { return m_tree->tags(QStringLiteral("table")).first(); };
    ASSERT_TRUE(waitJs(view, QStringLiteral("document.getElementsByTagName('table').length"), 2));
    const QVariantList row = js(view, QStringLiteral("(function () { var t = document."
                                                     "getElementsByTagName('table')[0];"
                                                     " var c = t.rows[1].cells[1];"
                                                     " var r = c.getBoundingClientRect();"
                                                     " return [r.left + r.width / 2,"
                                                     " r.top + r.height / 2, r.height]; })()"))
                                 .toList();
    ASSERT_EQ(row.size(), 3);
    EXPECT_GE(row[2].toDouble(), 12.0) << "an empty row's height";
    QTest::mouseClick(keys(view), Qt::LeftButton, {},
                      QPoint(int(row[0].toDouble()), int(row[1].toDouble())));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return caretInCell(view, made(), 1, 1); }, 20000));
    press(view, Qt::Key_W);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            return cells(made()) == QList<QStringList>{{"", ""}, {"", "w"}};
        },
        20000))
        << m_tree->toBytes().constData();
    for (_xmlNode *tableRow : HtmlTableEdit::Rows(made().node())) {
        for (_xmlNode *cell : HtmlTableEdit::Cells(tableRow)) {
            if (HtmlElement(cell).innerText().isEmpty()) {
                EXPECT_EQ(HtmlElement(cell).innerHtml(), QString()) << "left alone, still empty";
            }
        }
    }

    // Enter after a heading: a paragraph follows it, no DIV.
    const QList<QStringList> kept = grid();
    caretAt(view, QStringLiteral("head"), 5);
    press(view, Qt::Key_Return);
    press(view, Qt::Key_N);
    ASSERT_TRUE(ComposedApp::waitFor(
        [&] {
            const HtmlElement heading = byId(QStringLiteral("head"));
            const QList<HtmlElement> around = heading.parent().children();
            const qsizetype at = around.indexOf(heading);
            const HtmlElement next = around.value(at + 1);
            return at >= 0 && next.tagName() == QLatin1String("P")
                   && next.innerText() == QLatin1String("n");
        },
        20000))
        << m_tree->toBytes().constData();
    EXPECT_EQ(count(m_tree, "div"), 0);
    EXPECT_EQ(grid(), kept);

    // Letters typed in one burst with Tab between them land on its two
    // sides.
    caretAt(view, QStringLiteral("a"), 0);
    typeInOneBurst(view, {Qt::Key_X, Qt::Key_Tab, Qt::Key_Y});
    QList<QStringList> typed = kept;
    typed[0][0].prepend(QLatin1Char('x'));
    typed[0][1].prepend(QLatin1Char('y'));
    EXPECT_TRUE(ComposedApp::waitFor([&] { return grid() == typed; }, 20000))
        << m_tree->toBytes().constData();
}

// The program selects a table whole while the page's report of the caret
// it had before is still on its way: that report, come after, is older than
// the program's selection and changes nothing there, so the selection the
// program acts on next is the one the page shows. So on a plain page, and in
// a frame of a frameset while another frame loads its page again.
TEST_F(HtmlEditorKeysTest, AReportMadeBeforeTheProgramSelectedATableLeavesTheTableSelected)
{
    const QString table =
        QStringLiteral("<html><body><table id=\"grid\" border=\"1\"><tr><td id=\"a\">a</td>"
                       "<td>b</td></tr></table><p id=\"after\">After</p></body></html>");
    makeProject();
    write(QStringLiteral("pages/p.htm"), table);
    write(QStringLiteral("fs/index.htm"),
          QStringLiteral("<html><frameset cols=\"50%,*\"><frame name=\"left\" src=\"left.htm\">"
                         "<frame name=\"right\" src=\"right.htm\"></frameset></html>"));
    write(QStringLiteral("fs/left.htm"), table);
    write(QStringLiteral("fs/right.htm"),
          QStringLiteral("<html><body><p id=\"r\">Right</p></body></html>"));
    struct Case
    {
        const char *page;
        const char *frame;      // the table's, or none
        const char *otherFrame; // loads its page again after the program's selection
    };
    for (const Case &c : {Case{"pages/p.htm", "", ""}, Case{"fs/index.htm", "left", "right"}}) {
        SCOPED_TRACE(c.page);
        CHtmlEditViewZun2 *view = open(QLatin1String(c.page));
        ASSERT_NE(view, nullptr);
        const QString frame = QLatin1String(c.frame);
        const QString doc = frame.isEmpty() ? QStringLiteral("document")
                                            : QStringLiteral("document.getElementsByName('%1')[0]"
                                                             ".contentDocument")
                                                  .arg(frame);
        HtmlDocument *page =
            view->document(frame.isEmpty() ? view->topPath()
                                           : QDir(m_root).filePath(QStringLiteral("fs/left.htm")));
        ASSERT_NE(page, nullptr);
        auto *bridge = view->surface()->page()->findChild<HtmlEditBridge *>();
        ASSERT_NE(bridge, nullptr);
        caretAtEnd(view, QStringLiteral("a"), frame);
        ASSERT_TRUE(ComposedApp::waitFor([&] {
            return view->GetSelectedEl().attribute(QStringLiteral("id")) == QLatin1String("a");
        }));

        // The page's reports of its selection are kept back in the page, as
        // on a slow way to the program, while the caret moves in the page;
        // those made after the program selected the table pass.
        const QString after =
            QString::number(HtmlSurfaceIds::idOf(byId(page, QStringLiteral("after")).node()));
        ASSERT_TRUE(js(view, QStringLiteral(
                                 "(function () { var b = kalvEditor.internals.bridge();"
                                 " var send = b.selected; window.kalvHeld = [];"
                                 " window.kalvHolding = true;"
                                 " b.selected = function () { if (window.kalvHolding)"
                                 " window.kalvHeld.push(arguments); else send.apply(b, arguments);"
                                 " };"
                                 " window.kalvRelease = function () {"
                                 " window.kalvHeld.forEach(function (r) { send.apply(b, r); }); };"
                                 " return true; })()"))
                        .toBool());
        js(view, QStringLiteral("(function () { var d = %1; var r = d.createRange();"
                                " r.selectNodeContents(d.getElementById('after'));"
                                " r.collapse(false); var s = d.getSelection(); s.removeAllRanges();"
                                " s.addRange(r); return true; })()")
                     .arg(doc));
        ASSERT_TRUE(
            waitJs(view,
                   QStringLiteral("window.kalvHeld.some(function (r) { return r[2] === '%1'; })")
                       .arg(after),
                   true));
        js(view, QStringLiteral("window.kalvHolding = false; true"));
        ASSERT_TRUE(m_app.menuCommand(CmdSelectTable));
        const QString selectedInPage =
            QStringLiteral(
                "(function () { var s = %1.getSelection(); if (s.rangeCount !== 1) return '';"
                " var r = s.getRangeAt(0);"
                " var n = r.startContainer.childNodes[r.startOffset];"
                " return n && r.endOffset === r.startOffset + 1 ? n.id : ''; })()")
                .arg(doc);
        ASSERT_TRUE(waitJs(view, selectedInPage, QStringLiteral("grid")));
        ASSERT_EQ(view->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("grid"));
        if (*c.otherFrame) {
            QSignalSpy loaded(bridge, &HtmlEditBridge::documentsLoaded);
            // The bridge hears of a frame's page loaded as the frame's load
            // event; the program itself never loads a frame's page again,
            // so the event stands for one.
            js(view, QStringLiteral("document.getElementsByName('%1')[0].dispatchEvent("
                                    "new Event('load')); true")
                         .arg(QLatin1String(c.otherFrame)));
            ASSERT_TRUE(!loaded.isEmpty() || loaded.wait(20000));
        }

        QSignalSpy reports(bridge, &HtmlEditBridge::selectionChanged);
        js(view, QStringLiteral("window.kalvRelease(); true"));
        ASSERT_TRUE(ComposedApp::waitFor(
            [&] {
                return std::any_of(reports.cbegin(), reports.cend(),
                                   [&](const QList<QVariant> &report) {
                                       return report.value(2).toString() == after;
                                   });
            },
            20000));
        EXPECT_EQ(view->selection().type, HtmlEditSelection::Control);
        EXPECT_EQ(view->GetSelectedEl().attribute(QStringLiteral("id")), QStringLiteral("grid"));
        EXPECT_EQ(js(view, selectedInPage).toString(), QStringLiteral("grid"));
        view->GetParentFrame()->close();
        ComposedApp::processEvents();
    }
}

// A command from the menu or a format from the box right after keys acts
// where the keys left the caret in the page, not where the page's last
// report before them had it, and after keys held back behind the editor's
// own: Paste after letters typed and after a letter behind Backspace, a row
// inserted below after Right moved the caret from a row's last cell into the
// next row, a heading from the box after Down behind Backspace.
TEST_F(HtmlEditorKeysTest, CommandsRightAfterKeysActWhereTheKeysLeftTheCaret)
{
    CHtmlEditViewZun2 *view = openPage(
        QStringLiteral("<p id=\"one\">First line</p>"
                       "<table id=\"grid\" border=\"1\"><tr><td>a</td><td id=\"b\">b</td></tr>"
                       "<tr><td id=\"c\">c</td><td>d</td></tr></table>"
                       "<p id=\"two\">Second line</p><p>Third</p>"));
    ASSERT_NE(view, nullptr);

    // Pastes right after the keys; the paragraph as the tree and the screen
    // read then.
    const QString shown = QStringLiteral("document.getElementById('one').textContent");
    const auto pasteAfter = [&](const QList<Qt::Key> &burst, const char *reads) {
        typeInOneBurst(view, burst);
        EXPECT_TRUE(m_app.menuCommand(CommandId::EditPaste));
        EXPECT_TRUE(ComposedApp::waitFor(
            [&] {
                return textOf(m_tree, QStringLiteral("one")) == QLatin1String(reads)
                       && js(view, shown).toString() == QLatin1String(reads);
            },
            20000))
            << textOf(m_tree, QStringLiteral("one")).toStdString() << " / "
            << js(view, shown).toString().toStdString();
    };
    QGuiApplication::clipboard()->setText(QStringLiteral("Q"));
    caretAt(view, QStringLiteral("one"), 10);
    pasteAfter({Qt::Key_X, Qt::Key_Y}, "First linexyQ");
    // A letter held back behind Backspace, the editor's own command.
    pasteAfter({Qt::Key_Backspace, Qt::Key_Z}, "First linexyzQ");

    caretAt(view, QStringLiteral("b"), 1);
    typeInOneBurst(view, {Qt::Key_Right});
    ASSERT_TRUE(m_app.menuCommand(CmdRowBelow));
    const QList<QStringList> rows{{"a", "b"}, {"c", "d"}, {"", ""}};
    EXPECT_TRUE(
        ComposedApp::waitFor([&] { return cells(byId(QStringLiteral("grid"))) == rows; }, 20000))
        << m_tree->toBytes().constData();
    EXPECT_TRUE(
        waitJs(view, QStringLiteral("document.getElementById('grid').rows[2].cells.length"), 2));
    EXPECT_EQ(js(view, QStringLiteral("document.getElementById('c').parentNode.rowIndex")), 1);

    auto *block = m_app.frame()->findChild<QComboBox *>(QString::number(CmdBlockFormat));
    ASSERT_NE(block, nullptr);
    const int heading = block->findText(QStringLiteral("Heading 2"));
    ASSERT_GE(heading, 0);
    caretAt(view, QStringLiteral("two"), 11);
    typeInOneBurst(view, {Qt::Key_Backspace, Qt::Key_Down});
    block->setCurrentIndex(heading);
    Q_EMIT block->activated(heading);
    const auto headings = [&] {
        QStringList texts;
        for (const HtmlElement &h2 : m_tree->tags(QStringLiteral("h2")))
            texts.append(h2.innerText());
        return texts;
    };
    EXPECT_TRUE(ComposedApp::waitFor([&] { return headings() == QStringList{"Third"}; }, 20000))
        << m_tree->toBytes().constData();
    EXPECT_EQ(textOf(m_tree, QStringLiteral("two")), QStringLiteral("Second lin"));
    EXPECT_TRUE(waitJs(view, QStringLiteral("document.querySelector('h2').textContent"),
                       QStringLiteral("Third")));
}

// Whether Tab goes to the next cell is decided where the keys before it
// left the caret: Down into a table's first row, then Tab goes on to the
// row's next cell; Up out of the table, then Tab is no move between cells.
TEST_F(HtmlEditorKeysTest, TabTypedRightAfterKeysIntoOrOutOfATableFollowsWhereTheyLeftTheCaret)
{
    CHtmlEditViewZun2 *view = openPage(
        QStringLiteral("<p id=\"above\">Above</p>"
                       "<table id=\"grid\" border=\"1\"><tr><td id=\"a\">a</td><td>b</td></tr>"
                       "</table>"));
    ASSERT_NE(view, nullptr);
    const auto grid = [&] { return cells(byId(QStringLiteral("grid"))); };

    caretAt(view, QStringLiteral("above"), 0);
    typeInOneBurst(view, {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Y});
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] {
            return grid() == QList<QStringList>{{"a", "yb"}};
        },
        20000))
        << m_tree->toBytes().constData();

    caretAt(view, QStringLiteral("a"), 0);
    typeInOneBurst(view, {Qt::Key_Up, Qt::Key_Tab});
    press(view, Qt::Key_Z);
    EXPECT_TRUE(ComposedApp::waitFor(
        [&] { return m_tree->body().innerText().contains(QLatin1Char('z')); }, 20000));
    EXPECT_EQ(grid(), (QList<QStringList>{{"a", "yb"}})) << m_tree->toBytes().constData();
}

} // namespace
