#pragma once

#include <QTreeWidget>

class CDictRel;
class CObj;
class CProjDoc;

// A list of model objects or of relations, in columns with their names,
// types and dates; a click on a column header sorts by it (again: the other
// way round). Each control keeps its own mode; the sort column and direction
// are shared by every list of the program, so that a user's choice holds.
// Rows hold the element's id, resolved through the document.
class CRelListCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    enum class Mode {
        Objects,
        Relations
    };
    enum : int {
        IdRole = Qt::UserRole
    };

    explicit CRelListCtrl(QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    // Sets the mode and its columns; the rows are emptied.
    void InsertColumns(Mode mode);
    void setDocument(CProjDoc *doc) { m_doc = doc; }

    // Appends a row for an object (object mode) or a relation.
    void AppendItem(CObj *element);
    // The element of a row, or null.
    CObj *elementOf(const QTreeWidgetItem *item) const;
    CObj *selectedElement() const;
    // Sorts by the shared column and direction.
    void SortRows();
    // The display name a row shows first (object mode: the name).
    QString displayName(const QTreeWidgetItem *item) const;

    static int sortColumn() { return s_sortColumn; }
    static bool sortAscending() { return s_ascending; }

private:
    void onHeaderClicked(int column);
    QString dateText(const CObj *element, int atrId) const;

    Mode m_mode = Mode::Objects;
    CProjDoc *m_doc = nullptr; // not owned

    static int s_sortColumn;
    static bool s_ascending;
};
