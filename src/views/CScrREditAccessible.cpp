/*
 * Presents the output pane to screen readers as read-only, multi-line text. Qt gets the object
 * from the factory that install() registers, then asks interface_cast() for the text interface.
 * The methods keep no text of their own: they turn character offsets into the pane's lines and
 * back through offsetOfLine() and lineAtOffset(). Since the pane selects whole lines, a selection
 * or cursor set by offset reads back rounded to lines.
 */
#include "CScrREditAccessible.h"

#include "CScrREdit.h"

#include <QFontMetrics>
#include <QScrollBar>

#include <algorithm>

namespace {

QAccessibleInterface *paneInterface(const QString &className, QObject *object)
{
    // Null tells Qt that this factory does not serve the class, so that it can look elsewhere.
    if (className == QLatin1String("CScrREdit") && object && object->isWidgetType())
        return new CScrREditAccessible(static_cast<CScrREdit *>(object));
    return nullptr;
}

} // namespace

CScrREditAccessible::CScrREditAccessible(CScrREdit *pane)
    : QAccessibleWidget(pane, QAccessible::EditableText)
{}

void CScrREditAccessible::install()
{
    // Each pane's constructor calls install(); the static initialiser runs once, so the factory is
    // registered a single time.
    static const bool installed = [] {
        QAccessible::installFactory(paneInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

CScrREdit *CScrREditAccessible::pane() const
{
    // The cast holds because the constructor takes nothing but a CScrREdit.
    return static_cast<CScrREdit *>(widget());
}

QAccessible::State CScrREditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.selectableText = true;
    return state;
}

void *CScrREditAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The caller gets a bare void pointer, so it must be cast to the text base first: with several
    // bases, that one may lie at another address than this.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

void CScrREditAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Without a selection, or for an index other than 0, both offsets stay 0. Otherwise the end
    // excludes the last line's break: "ab" and "c" both selected give 0 to 4.
    if (selectionIndex != 0 || !pane()->hasSelection())
        return;
    const int last = pane()->selectionLast();
    *startOffset = int(pane()->offsetOfLine(pane()->selectionFirst()));
    *endOffset = int(pane()->offsetOfLine(last) + pane()->lineText(last).size());
}

int CScrREditAccessible::selectionCount() const
{
    return pane()->hasSelection() ? 1 : 0;
}

void CScrREditAccessible::addSelection(int startOffset, int endOffset)
{
    // The pane has a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void CScrREditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        pane()->clearSelection();
}

// The pane selects whole lines: those the range touches.
void CScrREditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int first = std::min(startOffset, endOffset);
    const int last = std::max(first, std::max(startOffset, endOffset) - 1);
    pane()->selectLines(pane()->lineAtOffset(first), pane()->lineAtOffset(last));
}

// The pane has no caret: the start of the line last selected stands for it.
int CScrREditAccessible::cursorPosition() const
{
    return pane()->hasSelection() ? int(pane()->offsetOfLine(pane()->selectionLast())) : 0;
}

void CScrREditAccessible::setCursorPosition(int position)
{
    const int line = pane()->lineAtOffset(position);
    // Selecting is what moves the cursor, as cursorPosition() reads the selection: position 2 in a
    // first line "ab" reads back as 0.
    pane()->selectLines(line, line);
    pane()->ensureLineVisible(line);
}

QString CScrREditAccessible::text(int startOffset, int endOffset) const
{
    return pane()->textBetween(startOffset, endOffset);
}

int CScrREditAccessible::characterCount() const
{
    return int(pane()->characterCount());
}

QRect CScrREditAccessible::characterRect(int offset) const
{
    const int line = pane()->lineAtOffset(offset);
    const QString text = pane()->lineText(line);
    const int column = std::clamp(int(offset - pane()->offsetOfLine(line)), 0, int(text.size()));
    const QFontMetrics metrics = pane()->fontMetrics();
    const QRect row = pane()->lineRect(line);
    const int x = CScrREdit::TextMargin - pane()->horizontalScrollBar()->value()
                  + metrics.horizontalAdvance(text.left(column));
    // At a line's end there is no character to measure, so the average width gives the rectangle
    // some extent.
    const int width = column < text.size() ? metrics.horizontalAdvance(text.at(column))
                                           : metrics.averageCharWidth();
    const QRect inViewport(x, row.top(), width, row.height());
    return QRect(pane()->viewport()->mapToGlobal(inViewport.topLeft()), inViewport.size());
}

int CScrREditAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint at = pane()->viewport()->mapFromGlobal(point);
    const int line = pane()->lineAt(at);
    const QString text = pane()->lineText(line);
    const QFontMetrics metrics = pane()->fontMetrics();
    const int x = at.x() - CScrREdit::TextMargin + pane()->horizontalScrollBar()->value();
    int column = 0;
    // Counts the characters that end at or before the point: at 10 pixels each, x = 25 gives
    // column 2. Right of the text the result is the line's end.
    while (column < text.size() && metrics.horizontalAdvance(text.left(column + 1)) <= x)
        ++column;
    return int(pane()->offsetOfLine(line)) + column;
}

void CScrREditAccessible::scrollToSubstring(int startIndex, int)
{
    // Scrolls vertically only; the column and the end offset play no part.
    pane()->ensureLineVisible(pane()->lineAtOffset(startIndex));
}

// One font, one colour: no attributes anywhere.
QString CScrREditAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}
