#pragma once

#include "DiffEntry.h"

#include <QAbstractTableModel>

// The rows of the difference view over its entries (not owned): the seven
// columns, and the order in which a header click sorts them.
class DiffTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column : int {
        ColProject,
        ColName,
        ColType,
        ColStatus,
        ColAction,
        ColNumber,
        ColKey,
        ColumnCount
    };

    explicit DiffTableModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // The entries shown, in their order; null shows none.
    void setEntries(DiffEntryList *entries);
    DiffEntryList *entries() const { return m_entries; }
    DiffEntry *entryAt(int row) const;
    // The texts changed (actions after a run).
    void refresh();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Sorts the entries themselves: texts without regard to case, status and
    // action by number, external numbers with rows without object first.
    void sort(int column, Qt::SortOrder order) override;

    static QString cellText(const DiffEntry &entry, int column);

private:
    DiffEntryList *m_entries = nullptr; // not owned
};
