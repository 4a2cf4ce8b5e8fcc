// The output pane: read-only, its own Copy and Help, and the line a
// right-click points at.
#include "CScrREdit.h"

#include "AppHelp.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QTextBlock>

#include "RecordedHelp.h"

#include <gtest/gtest.h>

namespace {

void rightClick(CScrREdit &pane, const QPoint &at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, pane.viewport()->mapToGlobal(at),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(pane.viewport(), &press);
}

} // namespace

TEST(CScrREditTest, ARightClickNamesTheLineAlsoWithASelection)
{
    CScrREdit pane;
    pane.resize(300, 200);
    pane.setPlainText(QStringLiteral("first\nsecond\nthird"));
    pane.show();
    QList<std::pair<int, int>> clicks;
    pane.setContext(5);
    pane.setLineCallback([&](int32_t context, int line) { clicks.append({context, line}); });

    const QRect second = pane.cursorRect(QTextCursor(pane.document()->findBlockByNumber(1)));
    rightClick(pane, second.center() + QPoint(2, 0));
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{5, 2}}));
    EXPECT_EQ(pane.textCursor().blockNumber(), 1);

    // A selection (a double-clicked word, a drag to copy) does not hide the
    // line: a click inside it keeps it for Copy, one outside drops it.
    QTextCursor all(pane.document());
    all.select(QTextCursor::Document);
    pane.setTextCursor(all);
    rightClick(pane, second.center());
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{5, 2}, {5, 2}}));
    EXPECT_TRUE(pane.textCursor().hasSelection());

    QTextCursor first(pane.document());
    first.select(QTextCursor::LineUnderCursor);
    pane.setTextCursor(first);
    const QRect third = pane.cursorRect(QTextCursor(pane.document()->findBlockByNumber(2)));
    rightClick(pane, third.center() + QPoint(2, 0));
    EXPECT_EQ(clicks.last(), (std::pair<int, int>{5, 3}));
    EXPECT_FALSE(pane.textCursor().hasSelection());
}

TEST(CScrREditTest, ReadOnlyWithCopyAndHelpOfItsOwn)
{
    CScrREdit pane;
    EXPECT_TRUE(pane.isReadOnly());
    pane.setPlainText(QStringLiteral("line"));
    pane.selectAll();
    EXPECT_TRUE(pane.handleCommand(CScrREdit::CmdCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line"));
    // Help opens the pane's page; other commands are not the pane's.
    RecordedHelp help;
    EXPECT_TRUE(pane.handleCommand(CScrREdit::CmdHelp));
    EXPECT_EQ(help.calls, (QList<RecordedHelp::Call>{{1129, 3}}));
    EXPECT_FALSE(pane.handleCommand(57632));
}
