/*
 * Keeps a log-like text as a list of lines, paints the ones in view and lets the user select and
 * copy whole lines. Line numbers are 1-based throughout while m_lines is 0-based, hence the many
 * "line - 1". The vertical scroll bar counts lines and the horizontal one pixels, so painting and
 * hit testing both start from the bars' values. Character offsets are worked out on demand from
 * m_lineStarts, which offsetOfLine() extends and clear() empties.
 */
#include "CScrREdit.h"

#include "AppHelp.h"
#include "CScrREditAccessible.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>

#include <algorithm>
#include <memory>

CScrREdit::CScrREdit(QWidget *parent) : QAbstractScrollArea(parent)
{
    // Base and text colours are fixed whatever the application's palette; the highlight colours
    // still come from it.
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    verticalScrollBar()->setSingleStep(1);
    updateScrollBars();
    CScrREditAccessible::install();
}

void CScrREdit::appendText(const QString &text)
{
    // The first piece continues the last line and each further piece starts a new one: adding
    // "a\nb" after "x" gives "xa" and "b". A closing "\n" leaves an empty last line for the next
    // call to continue.
    const QStringList pieces = text.split(QLatin1Char('\n'));
    const auto plain = [](QString piece) {
        piece.remove(QLatin1Char('\r'));
        return piece;
    };
    // Taken before the lines change, as it is where the new text begins. Counting characters walks
    // lines not yet in m_lineStarts, so it is done only while accessibility is active; -1 means
    // nobody is told.
    const qsizetype insertedAt = QAccessible::isActive() ? characterCount() : -1;
    m_lines.last() += plain(pieces.first());
    for (qsizetype i = 1; i < pieces.size(); ++i)
        m_lines.append(plain(pieces[i]));
    updateScrollBars();
    viewport()->update();
    if (insertedAt >= 0) {
        QAccessibleTextInsertEvent inserted(this, int(insertedAt),
                                            textBetween(insertedAt, characterCount()));
        QAccessible::updateAccessibility(&inserted);
    }
    Q_EMIT textChanged();
}

void CScrREdit::setPlainText(const QString &text)
{
    const QSignalBlocker quiet(this);
    clear();
    appendText(text);
    Q_EMIT textChanged();
}

void CScrREdit::clear()
{
    // Sent before the lines are dropped, because the event carries the old text.
    if (QAccessible::isActive() && characterCount() > 0) {
        QAccessibleTextRemoveEvent removed(this, 0, toPlainText());
        QAccessible::updateAccessibility(&removed);
    }
    m_lines = QStringList{QString()};
    // The table must go with the lines: offsetOfLine() only adds entries and would otherwise
    // return starts of the old text.
    m_lineStarts.clear();
    m_widest = 0;
    m_anchor = m_current = 0;
    updateScrollBars();
    viewport()->update();
    Q_EMIT textChanged();
}

QString CScrREdit::toPlainText() const
{
    return m_lines.join(QLatin1Char('\n'));
}

QString CScrREdit::lineText(int line) const
{
    return line >= 1 && line <= lineCount() ? m_lines[line - 1] : QString();
}

int CScrREdit::lineHeight() const
{
    // At least 1, since callers divide by it.
    return std::max(1, fontMetrics().lineSpacing());
}

int CScrREdit::lineAt(const QPoint &viewportPos) const
{
    const int line = verticalScrollBar()->value() + std::max(0, viewportPos.y()) / lineHeight() + 1;
    return std::clamp(line, 1, lineCount());
}

QRect CScrREdit::lineRect(int line) const
{
    const int top = (line - 1 - verticalScrollBar()->value()) * lineHeight();
    return {0, top, viewport()->width(), lineHeight()};
}

void CScrREdit::scrollToEnd()
{
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void CScrREdit::ensureLineVisible(int line)
{
    QScrollBar *bar = verticalScrollBar();
    const int top = std::clamp(line, 1, lineCount()) - 1;
    if (top < bar->value())
        bar->setValue(top);
    else if (top >= bar->value() + bar->pageStep())
        bar->setValue(top - bar->pageStep() + 1);
}

qsizetype CScrREdit::offsetOfLine(int line) const
{
    line = std::clamp(line, 1, lineCount());
    if (m_lineStarts.empty())
        m_lineStarts.push_back(0);
    // Each start is the previous one plus that line's length plus 1 for the break: "ab" and "c"
    // start at 0 and 3. Only the last line can still grow, and its length is not used until a line
    // follows it, so entries stay right while text is appended.
    while (m_lineStarts.size() < size_t(line)) {
        const size_t before = m_lineStarts.size() - 1;
        m_lineStarts.push_back(m_lineStarts[before] + m_lines[qsizetype(before)].size() + 1);
    }
    return m_lineStarts[size_t(line - 1)];
}

qsizetype CScrREdit::characterCount() const
{
    return offsetOfLine(lineCount()) + m_lines.last().size();
}

int CScrREdit::lineAtOffset(qsizetype offset) const
{
    offsetOfLine(lineCount()); // every line's start at hand
    const auto after = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
    return int(std::max<ptrdiff_t>(1, after - m_lineStarts.begin()));
}

QString CScrREdit::textBetween(qsizetype start, qsizetype end) const
{
    start = std::clamp<qsizetype>(start, 0, characterCount());
    end = std::clamp<qsizetype>(end, start, characterCount());
    QString text;
    // Each round takes the rest of one line and then its break if the range goes on. For "ab" and
    // "c", 1 to 4 gives "b", the break, then "c". A start that lies on a break adds only the
    // break.
    for (int line = lineAtOffset(start); start < end; ++line) {
        const qsizetype lineStart = offsetOfLine(line);
        const QString &whole = m_lines[line - 1];
        const qsizetype from = start - lineStart;
        const qsizetype to = std::min<qsizetype>(whole.size(), end - lineStart);
        if (from < whole.size())
            text += QStringView(whole).mid(from, to - from);
        start = lineStart + to;
        if (start < end) { // the line break
            text += QLatin1Char('\n');
            ++start;
        }
    }
    return text;
}

void CScrREdit::updateScrollBars()
{
    const int inSight = std::max(1, viewport()->height() / lineHeight());
    verticalScrollBar()->setPageStep(inSight);
    // The maximum puts the last line at the bottom of a full page: 100 lines with 20 in sight give
    // 0 to 80.
    verticalScrollBar()->setRange(0, std::max(0, lineCount() - inSight));
    const int width = viewport()->width();
    horizontalScrollBar()->setPageStep(width);
    horizontalScrollBar()->setSingleStep(std::max(1, fontMetrics().averageCharWidth()));
    // A margin is allowed on both sides: a widest line of 500 in a viewport of 300 scrolls by up
    // to 500 + 8 - 300 = 208 pixels.
    horizontalScrollBar()->setRange(0, std::max(0, m_widest + 2 * TextMargin - width));
}

bool CScrREdit::isSelected(int line) const
{
    return m_anchor > 0 && line >= std::min(m_anchor, m_current)
           && line <= std::max(m_anchor, m_current);
}

void CScrREdit::selectLines(int first, int last)
{
    // The anchor may lie below the current line, as after an upward drag; readers of the pair sort
    // it themselves.
    m_anchor = std::clamp(first, 1, lineCount());
    m_current = std::clamp(last, 1, lineCount());
    viewport()->update();
}

void CScrREdit::clearSelection()
{
    m_anchor = m_current = 0;
    viewport()->update();
}

void CScrREdit::selectAll()
{
    selectLines(1, lineCount());
}

QString CScrREdit::selectedText() const
{
    if (!hasSelection())
        return {};
    const int first = std::min(m_anchor, m_current);
    const int last = std::max(m_anchor, m_current);
    return m_lines.mid(first - 1, last - first + 1).join(QLatin1Char('\n'));
}

void CScrREdit::copy()
{
    if (hasSelection())
        QApplication::clipboard()->setText(selectedText());
}

QMenu *CScrREdit::createStandardContextMenu()
{
    auto *menu = new QMenu(this);
    QAction *copyAction = menu->addAction(tr("&Copy"), this, &CScrREdit::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelection());
    menu->addSeparator();
    QAction *all = menu->addAction(tr("Select All"), this, &CScrREdit::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    return menu;
}

bool CScrREdit::handleCommand(int id)
{
    if (id == CmdCopy) {
        copy();
        return true;
    }
    if (id == CmdHelp) {
        AppHelp::WinHelp(HelpContext, AppHelp::Index);
        return true;
    }
    return false;
}

void CScrREdit::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const QPalette pal = palette();
    painter.fillRect(viewport()->rect(), pal.base());
    const QFontMetrics metrics = fontMetrics();
    const int height = lineHeight();
    const int first = verticalScrollBar()->value() + 1;
    // The extra line covers one cut off at the bottom: 100 pixels at 16 a line hold 6 whole lines
    // and part of a seventh.
    const int last = std::min(lineCount(), first + viewport()->height() / height + 1);
    const int x = TextMargin - horizontalScrollBar()->value();
    int widest = m_widest;
    for (int line = first; line <= last; ++line) {
        const QRect row = lineRect(line);
        const QString &text = m_lines[line - 1];
        const bool selected = isSelected(line);
        if (selected)
            painter.fillRect(row, pal.highlight());
        painter.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        // drawText() takes the baseline, so the ascent is added to the row's top.
        painter.drawText(x, row.top() + metrics.ascent(), text);
        // The width of a line is measured when it is first in sight: measuring
        // every line added would cost what this pane is built to avoid.
        widest = std::max(widest, metrics.horizontalAdvance(text));
    }
    // The ranges are touched only when a wider line has turned up, so ordinary repaints leave the
    // scroll bars alone. The width never shrinks before clear().
    if (widest != m_widest) {
        m_widest = widest;
        updateScrollBars();
    }
}

void CScrREdit::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void CScrREdit::mousePressEvent(QMouseEvent *event)
{
    // Cleared on each press, so that an earlier right-click cannot suppress the menu of a later
    // one.
    m_lineClicked = false;
    const int line = lineAt(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        // A selection left by a drag or Select All must not hide the line's
        // own menu: only a click inside it keeps it.
        if (!isSelected(line))
            selectLines(line, line); // as a left click would: the user pointed there
        if (m_lineCallback) {
            // Set before the callback runs, so contextMenuEvent() already sees it if it arrives
            // during the call.
            m_lineClicked = true;
            m_lineCallback(m_context, line);
            return;
        }
        return;
    }
    if (event->button() == Qt::LeftButton) {
        // Shift keeps the anchor and moves only the other end; with nothing selected it acts as a
        // plain click.
        if ((event->modifiers() & Qt::ShiftModifier) && hasSelection())
            selectLines(m_anchor, line);
        else
            selectLines(line, line);
    }
}

void CScrREdit::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->buttons() & Qt::LeftButton) && hasSelection())
        selectLines(m_anchor, lineAt(event->position().toPoint()));
}

void CScrREdit::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    // A click that went to the owner shows no menu of the pane's own.
    if (m_lineClicked) {
        m_lineClicked = false;
        return;
    }
    // The menu is a child of the pane and would live as long as it does; the pointer deletes it
    // once exec() returns.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    menu->exec(event->globalPos());
}

void CScrREdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int line = lineAt(event->position().toPoint());
    // When the callback declines or none is set, the line is selected as by a single click.
    if (m_activateCallback && m_activateCallback(line)) {
        event->accept();
        return;
    }
    selectLines(line, line);
}

void CScrREdit::keyPressEvent(QKeyEvent *event)
{
    // The shortcuts on the context menu's actions exist only while that menu does, so the keys are
    // handled here too.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}
