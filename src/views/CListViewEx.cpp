/*
 * Shows model objects as rows of a flat, read-only tree view. The table model keeps only object
 * pointers and asks a callback for each text when the view wants to paint it; that callback leads
 * to the subclass's itemText. Changes to the rows go through the model, which tells the view about
 * them, while a delegate shortens texts that are too wide. Selection and drag work on row numbers
 * that are mapped back to objects.
 */
#include "CListViewEx.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Paints a cell's text cut to its column: a text that fits keeps the
// column's alignment, a cut one starts at the left.
class RowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // The inset is set aside before measuring: a cell 60 wide leaves 56 for text in column 0
        // and 48 in the others. The lower bound of 0 covers columns narrower than the inset.
        const int inset = index.column() == 0 ? 4 : 12;
        const int room = std::max(0, option->rect.width() - inset);
        const QString elided = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
        if (elided != option->text) {
            option->text = elided;
            option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        }
        // The text has already been cut to fit, so the style must not shorten it a second time.
        option->textElideMode = Qt::ElideNone;
    }
};

} // namespace

ListRowsModel::ListRowsModel(TextFn text, QObject *parent)
    : QAbstractTableModel(parent), m_text(std::move(text))
{}

void ListRowsModel::setColumns(std::vector<Column> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int ListRowsModel::append(CObj *obj)
{
    const int row = int(m_rows.size());
    beginInsertRows(QModelIndex(), row, row);
    m_rows.push_back(obj);
    endInsertRows();
    return row;
}

void ListRowsModel::appendAll(const std::vector<CObj *> &objects)
{
    // Without this return an empty list would announce a last row lower than the first. The last
    // index is inclusive: adding 2 objects to 3 rows announces rows 3 to 4.
    if (objects.empty())
        return;
    const int first = int(m_rows.size());
    beginInsertRows(QModelIndex(), first, first + int(objects.size()) - 1);
    m_rows.insert(m_rows.end(), objects.begin(), objects.end());
    endInsertRows();
}

// Drops only the pointer; the object itself is not deleted. An index out of range is ignored.
void ListRowsModel::removeRowAt(int row)
{
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void ListRowsModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

// Announced as a layout change rather than a reset, which would make the view drop its selection
// and current row.
void ListRowsModel::reorder(std::vector<CObj *> rows)
{
    Q_EMIT layoutAboutToBeChanged();
    m_rows = std::move(rows);
    Q_EMIT layoutChanged();
}

// Linear search from the top, so the cost grows with the row count; -1 when the object has no row.
int ListRowsModel::rowOf(const CObj *obj) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), obj);
    return it == m_rows.end() ? -1 : int(it - m_rows.begin());
}

int ListRowsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children; this keeps the tree view flat.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ListRowsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ListRowsModel::data(const QModelIndex &index, int role) const
{
    // Qt's item classes may ask with an index that is out of date, so the bounds are checked
    // before either vector is read.
    if (!index.isValid() || index.row() >= int(m_rows.size())
        || index.column() >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_text(m_rows[size_t(index.row())], index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(index.column())].alignment | Qt::AlignVCenter);
    return {};
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_columns.size()))
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[size_t(section)].header;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_columns[size_t(section)].alignment | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags ListRowsModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

// Qt passes one index per selected cell, so a row turns up once for each column. Sorting and
// removing duplicates turns rows 4, 4, 1, 1 into 1, 4, and the callback gets each row's object
// once, in list order. A null result makes the view start no drag.
QMimeData *ListRowsModel::mimeData(const QModelIndexList &indexes) const
{
    if (!m_drag)
        return nullptr;
    std::vector<int> rows;
    for (const QModelIndex &index : indexes)
        rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::vector<CObj *> objects;
    for (int row : rows) {
        if (row >= 0 && row < int(m_rows.size()))
            objects.push_back(m_rows[size_t(row)]);
    }
    return m_drag(objects);
}

Qt::DropActions ListRowsModel::supportedDragActions() const
{
    return Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
}

// The model's callback calls the pure virtual itemText, so no text may be requested until the
// subclass is constructed; here the callback is only stored.
CListViewEx::CListViewEx(QWidget *parent)
    : View(parent),
      m_list(new QTreeView(this)),
      m_rows(new ListRowsModel(
          [this](const CObj *obj, int column) { return itemText(obj, column); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
    m_list->setRootIsDecorated(false);
    // Lets the view take one row's height for all of them instead of measuring each, which holds
    // while every row is a single line of the same font.
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setItemDelegate(new RowDelegate(m_list));
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(false);
    m_list->header()->setStretchLastSection(false);
    m_list->setModel(m_rows);
    // Focus given to the view goes on to the tree, so the keyboard works in the list at once.
    setFocusProxy(m_list);
}

bool CListViewEx::AppendItem(int, CObj *obj)
{
    m_rows->append(obj);
    return true;
}

int CListViewEx::GetItemCount() const
{
    return int(m_rows->rows().size());
}

CObj *CListViewEx::GetItemData(int row) const
{
    const auto &rows = m_rows->rows();
    // A row outside the list gives null, so a caller can pass the -1 of a failed lookup.
    return row >= 0 && row < int(rows.size()) ? rows[size_t(row)] : nullptr;
}

std::vector<int> CListViewEx::selectedRows() const
{
    std::vector<int> rows;
    if (!m_list->selectionModel())
        return rows;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model reports rows in no promised order, so they are sorted here; a caller
    // that removes rows by these numbers should go from the last to the first, as each removal
    // shifts the rows below it.
    std::sort(rows.begin(), rows.end());
    return rows;
}
