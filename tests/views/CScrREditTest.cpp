// The output pane: read-only, its own Copy and Help, and the line a
// right-click points at.
#include "CScrREdit.h"

#include "AppHelp.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QKeyEvent>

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

    rightClick(pane, pane.lineRect(2).center());
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{5, 2}}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("second"));

    // A selection (a drag to copy, Select All) does not hide the line: a
    // click inside it keeps it for Copy, one outside moves it to the line.
    pane.selectAll();
    rightClick(pane, pane.lineRect(2).center());
    EXPECT_EQ(clicks, (QList<std::pair<int, int>>{{5, 2}, {5, 2}}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("first\nsecond\nthird"));

    pane.selectLines(1, 1);
    rightClick(pane, pane.lineRect(3).center());
    EXPECT_EQ(clicks.last(), (std::pair<int, int>{5, 3}));
    EXPECT_EQ(pane.selectedText(), QStringLiteral("third"));
    // Below the last line is the last line.
    rightClick(pane, QPoint(10, pane.viewport()->height() - 2));
    EXPECT_EQ(clicks.last(), (std::pair<int, int>{5, 3}));
}

// Text handed over in pieces becomes the lines an edit control would show,
// line breaks of either kind, a piece that ends inside a line included; the
// text a caller reads back is the text it gave.
TEST(CScrREditTest, PiecesOfTextBecomeItsLines)
{
    CScrREdit pane;
    EXPECT_EQ(pane.lineCount(), 1); // the empty pane's one empty line
    int changes = 0;
    QObject::connect(&pane, &CScrREdit::textChanged, [&] { ++changes; });
    pane.appendText(QStringLiteral("Started\r\nWarning(29): "));
    pane.appendText(QStringLiteral("Sales\r\n\r\nFinished\r\n"));
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(pane.lineCount(), 5);
    EXPECT_EQ(pane.toPlainText(), QStringLiteral("Started\nWarning(29): Sales\n\nFinished\n"));
    EXPECT_EQ(pane.lineText(2), QStringLiteral("Warning(29): Sales"));
    EXPECT_EQ(pane.lineText(3), QString());
    EXPECT_EQ(pane.lineText(6), QString());

    // A shift-click extends the selection from the line first clicked.
    pane.resize(300, 200);
    pane.show();
    const auto leftClick = [&pane](int line, Qt::KeyboardModifiers modifiers) {
        const QPoint at = pane.lineRect(line).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, pane.viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, modifiers);
        QCoreApplication::sendEvent(pane.viewport(), &press);
    };
    leftClick(4, Qt::NoModifier);
    leftClick(2, Qt::ShiftModifier);
    EXPECT_EQ(pane.selectedText(), QStringLiteral("Warning(29): Sales\n\nFinished"));

    pane.clear();
    EXPECT_EQ(pane.lineCount(), 1);
    EXPECT_FALSE(pane.hasSelection());
    EXPECT_TRUE(pane.toPlainText().isEmpty());
}

TEST(CScrREditTest, ReadOnlyWithCopyAndHelpOfItsOwn)
{
    CScrREdit pane;
    pane.setPlainText(QStringLiteral("line"));
    pane.selectAll();
    EXPECT_TRUE(pane.handleCommand(CScrREdit::CmdCopy));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("line"));
    // The keys copy as well.
    pane.setPlainText(QStringLiteral("one\ntwo"));
    pane.selectLines(2, 2);
    QKeyEvent copy(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
    QCoreApplication::sendEvent(&pane, &copy);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("two"));
    // Help opens the pane's page; other commands are not the pane's.
    RecordedHelp help;
    EXPECT_TRUE(pane.handleCommand(CScrREdit::CmdHelp));
    EXPECT_EQ(help.calls, (QList<RecordedHelp::Call>{{1129, 3}}));
    EXPECT_FALSE(pane.handleCommand(57632));
}

// Read by offset (as a screen reader reads it), the pane gives the very
// characters of its joined lines for every range, however the text came in
// and after more is appended to its last line.
TEST(CScrREditTest, EveryRangeOfOffsetsReadsTheJoinedLines)
{
    CScrREdit pane;
    for (const QStringList &pieces :
         {QStringList{}, QStringList{QStringLiteral("one")},
          QStringList{QStringLiteral("a\n\nbc\n"), QStringLiteral("d")},
          QStringList{QStringLiteral("\n\n"), QStringLiteral("x\r\ny"), QStringLiteral("z\n")}}) {
        pane.clear();
        for (const QString &piece : pieces) {
            pane.appendText(piece);
            const QString whole = pane.toPlainText();
            ASSERT_EQ(pane.characterCount(), whole.size()) << qPrintable(whole);
            for (qsizetype start = 0; start <= whole.size(); ++start) {
                EXPECT_EQ(pane.lineAtOffset(start), whole.left(start).count(QLatin1Char('\n')) + 1);
                for (qsizetype end = start; end <= whole.size(); ++end)
                    EXPECT_EQ(pane.textBetween(start, end), whole.mid(start, end - start))
                        << qPrintable(whole) << " " << start << "-" << end;
            }
        }
    }
}
