#pragma once

#include <QAbstractScrollArea>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

class QMenu;

// The read-only pane of the output bar: white, copyable, with help of its own
// (the program's help page of the pane). Its text is one plain list of lines
// drawn in one font at one height, so that a run adding tens of thousands of
// lines costs no more than the lines themselves: only the lines in sight are
// drawn, none is laid out beforehand.
//
// Lines are selected whole (a click, a shift-click or a drag; Select All) and
// copied with Copy. A right-click tells the owner which line was clicked (a
// line of a log that names an element, say): outside the selection it first
// moves the selection there, inside it the selection stays for the owner's
// fallback menu to copy. A double click on a line the owner takes (it goes to
// the finding the line names); one it does not take selects the line.
class CScrREdit : public QAbstractScrollArea
{
    Q_OBJECT

public:
    enum : int {
        HelpContext = 1129,
        CmdCopy = 57634,
        CmdHelp = 57670
    };

    // The 1-based number of the line right-clicked, with the owner's context.
    using LineFn = std::function<void(int32_t context, int line)>;

    // The room left of the text, as an edit control leaves it.
    static constexpr int TextMargin = 4;

    explicit CScrREdit(QWidget *parent = nullptr);

    void setContext(int32_t context) { m_context = context; }
    void setLineCallback(LineFn callback) { m_lineCallback = std::move(callback); }
    // The owner's answer to a double click on a line: true when it acted.
    using LineActivateFn = std::function<bool(int line)>;
    void setLineActivateCallback(LineActivateFn callback)
    {
        m_activateCallback = std::move(callback);
    }

    // Adds text at the end: each "\n" begins a new line, "\r" is dropped.
    void appendText(const QString &text);
    void setPlainText(const QString &text);
    void clear();
    QString toPlainText() const;
    // The lines, an empty pane having its one empty line (as an edit control
    // counts them): text that ends with a line break is followed by an empty one.
    int lineCount() const { return int(m_lines.size()); }
    // The 1-based line's text; empty outside the pane.
    QString lineText(int line) const;
    // The 1-based line nearest to a point of the viewport.
    int lineAt(const QPoint &viewportPos) const;
    // Where the 1-based line lies in the viewport.
    QRect lineRect(int line) const;
    void scrollToEnd();
    // Scrolls as little as needed to bring the 1-based line into sight.
    void ensureLineVisible(int line);

    // The text as one string of characters, lines joined by "\n", for those
    // that read it by offset (screen readers): without joining the lines.
    qsizetype characterCount() const;
    QString textBetween(qsizetype start, qsizetype end) const;
    // Where the 1-based line begins, and the line the offset falls in.
    qsizetype offsetOfLine(int line) const;
    int lineAtOffset(qsizetype offset) const;

    bool hasSelection() const { return m_anchor > 0; }
    // Selects the 1-based lines from first to last.
    void selectLines(int first, int last);
    void clearSelection();
    // The selected lines, 0 for none.
    int selectionFirst() const { return hasSelection() ? std::min(m_anchor, m_current) : 0; }
    int selectionLast() const { return hasSelection() ? std::max(m_anchor, m_current) : 0; }
    void selectAll();
    // The selected lines, one "\n" between each two.
    QString selectedText() const;
    void copy();
    // Copy and Select All, as the pane offers them when the owner offers
    // nothing for a line. The caller owns it.
    QMenu *createStandardContextMenu();

    // Copy and Help are the pane's own; false for any other command.
    bool handleCommand(int id);

Q_SIGNALS:
    void textChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int lineHeight() const;
    void updateScrollBars();
    bool isSelected(int line) const;

    QStringList m_lines{QString()};
    // Where each line begins, for the lines reached so far: appending never
    // moves a line that is there, so the table only grows until a clear.
    mutable std::vector<qsizetype> m_lineStarts;
    int m_widest = 0; // the widest line drawn so far, in pixels
    int m_anchor = 0; // the selection: 1-based lines, 0 for none
    int m_current = 0;
    int32_t m_context = 0;
    LineFn m_lineCallback;
    LineActivateFn m_activateCallback;
    bool m_lineClicked = false; // the last right-click went to the line callback
};
