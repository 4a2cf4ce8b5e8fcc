#pragma once

#include "View.h"

#include <QAbstractTableModel>

#include <functional>
#include <vector>

class CObj;
class QMimeData;
class QTreeView;

// The rows of a list view: one model object each, its texts asked for when
// they are shown (never stored), in the columns the view declares.
class ListRowsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    struct Column
    {
        QString header;
        int width;
        Qt::Alignment alignment;
    };
    using TextFn = std::function<QString(const CObj *obj, int column)>;
    // The drag data of the dragged rows' objects (null: no drag).
    using DragFn = std::function<QMimeData *(const std::vector<CObj *> &objects)>;

    ListRowsModel(TextFn text, QObject *parent);

    void setColumns(std::vector<Column> columns);
    const std::vector<Column> &columns() const { return m_columns; }
    // Appends one row at the end; answers its index.
    int append(CObj *obj);
    // Appends many rows at once (one notice to the view).
    void appendAll(const std::vector<CObj *> &objects);
    void removeRowAt(int row);
    void clear();
    // Puts the rows in a new order (a permutation of the present rows).
    void reorder(std::vector<CObj *> rows);
    const std::vector<CObj *> &rows() const { return m_rows; }
    int rowOf(const CObj *obj) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void setDragData(DragFn drag) { m_drag = std::move(drag); }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;

private:
    TextFn m_text;
    DragFn m_drag;
    std::vector<Column> m_columns;
    std::vector<CObj *> m_rows; // not owned
};

// The report-style list view of the object list and the difference view:
// a selected row is highlighted over its whole width, a text too wide for
// its column is cut with "..." and then always left-aligned, and a row
// under a drop is painted as selected.
class CListViewEx : public View
{
    Q_OBJECT

public:
    explicit CListViewEx(QWidget *parent = nullptr);

    QTreeView *listWidget() const { return m_list; }
    ListRowsModel *rowsModel() const { return m_rows; }
    // Appends one row showing the object (index is not used: rows go at the end).
    bool AppendItem(int index, CObj *obj);
    int GetItemCount() const;
    CObj *GetItemData(int row) const;
    // The rows selected, in row order.
    std::vector<int> selectedRows() const;
    // The texts of the rows (the subclass supplies them).
    virtual QString itemText(const CObj *obj, int column) const = 0;

private:
    QTreeView *m_list;     // owned: child widget
    ListRowsModel *m_rows; // owned: child object
};
