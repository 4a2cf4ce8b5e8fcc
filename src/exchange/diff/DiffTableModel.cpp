/*
 * Presents an entry list owned elsewhere as a flat table, without a copy of its own: row n is
 * entry n. Sorting therefore reorders the list itself, for its other users too. cellText supplies
 * both the displayed text and the text that sort compares. After changing entries in place, call
 * refresh; a list that grows, shrinks or is replaced has to go through setEntries, as no row
 * insertions or removals are signalled.
 */
#include "DiffTableModel.h"

#include <algorithm>

void DiffTableModel::setEntries(DiffEntryList *entries)
{
    beginResetModel();
    m_entries = entries;
    endResetModel();
}

// An invalid index has row -1 and gives null, which data relies on. The pointer leads into the
// list, so after a sort it may refer to a different entry.
DiffEntry *DiffTableModel::entryAt(int row) const
{
    return m_entries && row >= 0 && size_t(row) < m_entries->size() ? &(*m_entries)[size_t(row)]
                                                                    : nullptr;
}

void DiffTableModel::refresh()
{
    // An empty table has no last cell to name in the signal.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int DiffTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent means a cell, and cells have no child rows.
    return parent.isValid() || !m_entries ? 0 : int(m_entries->size());
}

int DiffTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString DiffTableModel::cellText(const DiffEntry &entry, int column)
{
    switch (column) {
    case ColProject:
        return entry.projectName;
    case ColName:
        return entry.name;
    case ColType:
        return entry.typeName;
    case ColStatus:
        return DiffEntry::StatusText(entry.status);
    case ColAction:
        return DiffEntry::ActionText(entry.action);
    case ColNumber:
        return entry.numberText();
    case ColKey:
        return entry.keyText();
    default:
        return QString();
    }
}

QVariant DiffTableModel::data(const QModelIndex &index, int role) const
{
    const DiffEntry *entry = entryAt(index.row());
    if (!entry)
        return {};
    if (role == Qt::DisplayRole)
        return cellText(*entry, index.column());
    if (role == Qt::TextAlignmentRole && index.column() == ColNumber)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant DiffTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The order has to follow the Column enum, which indexes it.
    static const char *const headers[ColumnCount] = {"Project", "Name",      "Type",     "Status",
                                                     "Action",  "Ext IdNum", "Ext IdStr"};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= ColumnCount)
        return {};
    return QString::fromLatin1(headers[section]);
}

void DiffTableModel::sort(int column, Qt::SortOrder order)
{
    if (!m_entries)
        return;
    const bool descending = order == Qt::DescendingOrder;
    // Descending order turns the sign of the result instead of reversing the list, so equal rows
    // keep their previous order both ways.
    const auto compare = [column, descending](const DiffEntry &a, const DiffEntry &b) {
        int result = 0;
        switch (column) {
        case ColStatus:
            // Gives -1, 0 or 1: the second comparison converts from bool.
            result = a.status < b.status ? -1 : a.status > b.status;
            break;
        case ColAction:
            result = a.action < b.action ? -1 : a.action > b.action;
            break;
        case ColNumber:
            // A row without object comes first, whatever the direction.
            if (a.shownExists != b.shownExists)
                return !a.shownExists;
            result = a.extNumber < b.extNumber ? -1 : a.extNumber > b.extNumber;
            break;
        default: {
            // A row without object sorts by an empty name, so it comes first ascending and last
            // descending, unlike in the number column.
            const QString ta = a.shownExists || column != ColName ? cellText(a, column) : QString();
            const QString tb = b.shownExists || column != ColName ? cellText(b, column) : QString();
            result = ta.compare(tb, Qt::CaseInsensitive);
            break;
        }
        }
        return descending ? result > 0 : result < 0;
    };
    Q_EMIT layoutAboutToBeChanged();
    std::stable_sort(m_entries->begin(), m_entries->end(), compare);
    Q_EMIT layoutChanged();
}
