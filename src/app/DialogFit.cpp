#include "DialogFit.h"

#include <QAbstractItemView>
#include <QLayout>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTextBlock>
#include <QTreeView>

#include <algorithm>

namespace {

constexpr int MostCharactersOfALine = 100;

// The width of a view's frame and of the vertical scroll bar it may need.
int chromeOf(const QAbstractScrollArea *area)
{
    return 2 * area->frameWidth() + area->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

// The width the view's delegate asks for the column's cells (public only on
// the base class).
int columnHint(const QAbstractItemView *view, int column)
{
    return view->sizeHintForColumn(column);
}

// The columns of a tree view widened to their texts and captions (the last
// one stretches to the view); answers the width all of them need.
int fitColumns(QTreeView *tree)
{
    QHeaderView *header = tree->header();
    int width = 0;
    int lastVisible = -1;
    for (int visual = header->count() - 1; visual >= 0 && lastVisible < 0; --visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            lastVisible = visual;
    }
    for (int visual = 0; visual <= lastVisible; ++visual) {
        const int column = header->logicalIndex(visual);
        if (header->isSectionHidden(column))
            continue;
        const int wanted = std::max(columnHint(tree, column),
                                    header->isHidden() ? 0 : header->sectionSizeHint(column));
        const bool stretched = visual == lastVisible && header->stretchLastSection();
        if (!stretched && header->sectionResizeMode(column) == QHeaderView::Interactive
            && header->sectionSize(column) < wanted)
            header->resizeSection(column, wanted);
        // A stretched column sized wider than the view by the dialog (the
        // header does not shrink it) is held whole; stretched to the view,
        // its texts are what it needs.
        const bool overflows = header->length() > tree->viewport()->width();
        width += !stretched  ? header->sectionSize(column)
                 : overflows ? std::max(wanted, header->sectionSize(column))
                             : wanted;
    }
    if (tree->rootIsDecorated())
        width += tree->indentation();
    return width;
}

// What an item view needs to show its rows whole.
int neededWidth(QAbstractItemView *view)
{
    if (!view->model())
        return 0;
    int width = 0;
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        width = fitColumns(tree);
    } else if (const auto *table = qobject_cast<const QTableView *>(view)) {
        const QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < header->count(); ++column) {
            if (!header->isSectionHidden(column))
                width += std::max(columnHint(table, column), header->sectionSize(column));
        }
        if (!table->verticalHeader()->isHidden())
            width += table->verticalHeader()->sizeHint().width();
    } else {
        width = view->sizeHintForColumn(0);
    }
    return width > 0 ? width + chromeOf(view) : 0;
}

// What a text box needs for its longest line, within a hundred characters.
int neededWidth(const QPlainTextEdit *edit)
{
    const QFontMetrics metrics(edit->font());
    int width = 0;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
        width = std::max(width, metrics.horizontalAdvance(block.text()));
    width = std::min(width, metrics.averageCharWidth() * MostCharactersOfALine);
    return width > 0 ? width + chromeOf(edit) + 2 * int(edit->document()->documentMargin()) : 0;
}

} // namespace

void WidenToContents(QWidget *dialog)
{
    if (!dialog)
        return;
    dialog->ensurePolished();
    if (dialog->layout())
        dialog->layout()->activate();
    const int current = dialog->width();
    int extra = 0;
    for (QAbstractItemView *view : dialog->findChildren<QAbstractItemView *>()) {
        if (!view->isHidden() && !qobject_cast<const QHeaderView *>(view)
            && view->window() == dialog)
            extra = std::max(extra, neededWidth(view) - view->width());
    }
    for (const QPlainTextEdit *edit : dialog->findChildren<QPlainTextEdit *>()) {
        if (!edit->isHidden())
            extra = std::max(extra, neededWidth(edit) - edit->width());
    }
    if (extra <= 0)
        return;
    const QScreen *screen = dialog->screen();
    const int most = screen ? screen->availableGeometry().width() * 9 / 10 : current + extra;
    const int width = std::min(current + extra, std::max(most, current));
    if (width > dialog->width())
        dialog->resize(width, dialog->height());
}
