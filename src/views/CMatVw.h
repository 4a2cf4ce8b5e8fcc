#pragma once

#include "CDictVw.h"

#include <QPoint>

#include <optional>
#include <vector>

class CDiagRelCol;
class CDictObj;
class CDictRel;
class CMatObj;
class QMenu;
class QMimeData;
class MenuBuilder;

// The editor of one matrix: shows it at its zoom with the row and column
// headers frozen at the window's left and top edges, keeps a current row,
// column and cell relation, and offers the matrix commands (add rows,
// columns and relations, sort, compact, properties, synchronising the
// selection).
class CMatVw : public CDictVw
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 199,
        HelpContext = 199
    };
    enum Command : int {
        CmdAddRelation = 33033,
        CmdProperties = 33023,
        CmdAddNew = 33115,
        CmdSortAscending = 33129,
        CmdSortDescending = 33130,
        CmdSyncSelection = 33175,
        CmdAddColumn = 33255,
        CmdAddRow = 33256,
        CmdSortRows = 33257,
        CmdSortColumns = 33258,
        CmdCompactRows = 33259,
        CmdCompactColumns = 33260,
        CmdDelete = 57632,
        CmdCopy = 57634,
        CmdHelp = 57670,
        MenuMatrix = 201,
        MenuColumn = 202,
        MenuRow = 204,
        MenuCell = 206,
    };

    explicit CMatVw(QWidget *parent = nullptr);
    ~CMatVw() override;

    CMatObj *matrix() const;
    void setMatrix(CMatObj *matrix);

    int projViewKind() const override { return KindMatrix; }
    void OnInitialUpdate() override;
    void OnUpdate(View *sender, int hint, SerialObject *hintObject) override;
    bool UpdateIfDirty(View *sender, int hint, SerialObject *obj) override;
    CObj *GetSelectedObj() const override { return GetCurrentObject(); }
    void DrawContents(DrawContext &dc, const Rect &clip, bool printStyle) override;
    Rect contentRect() const override;
    int ForgetObject(CObj *element) override;

    // "Matrix editor - " + the project's title + " - " + the matrix's name.
    QString frameTitle() const;

    // Activates the open view of the matrix, or opens one in a new frame of
    // the matrix template. Null when the matrix is not the document's.
    static CMatVw *OpenViewObj(CProjDoc *doc, CMatObj *matrix);

    // ---- Current cell ---------------------------------------------------------

    // The cell relation, else the column object, else the row object, else
    // the matrix.
    CObj *GetCurrentObject() const;
    int currentRow() const { return m_curRow; }
    int currentColumn() const { return m_curCol; }
    CDictRel *currentRelation() const { return m_curRel; }
    bool insertBefore() const { return m_insertBefore; }
    // Hit-tests a pixel of the window as a click does: the row header, the
    // column header or the cell (and its relation) under it becomes current,
    // and the status bar names it.
    void ClickAt(const Point &device);
    // Whether a new or changed object concerns this matrix (the next update
    // then refreshes the view).
    bool NoteChangedObject(CObj *obj);
    // The menu a right click at a pixel shows (the caller owns it).
    QMenu *createContextMenu(const Point &device, const MenuBuilder &builder, QWidget *parent);
    // The text the status bar shows for the current selection.
    QString selectionText() const;
    // What a drag of the current row or column header carries: its object in
    // the program's own drag format; null unless exactly one header is current.
    QMimeData *headerDragData() const;

protected:
    bool isMatrixView() const override { return true; }
    void viewportMouseEvent(QMouseEvent *event) override;
    void viewportContextMenu(const QPoint &pos) override;
    // Objects of the project dragged over the matrix: over the column
    // headers they become columns, elsewhere rows.
    void viewportDragEvent(QDropEvent *event) override;

private:
    // CMatVwCommands.cpp
    void registerCommands();
    bool writable() const;
    void OnDelete();
    void OnAddHeader(bool column);
    void OnAddRelation();
    void OnSort(bool columns);
    void OnCompact(bool columns);
    void OnSyncSelection();
    // The anchor of the frozen headers: the window's top-left corner in
    // model units.
    Point frozenAnchor() const;
    void clearCurrent();
    void recomputeIndices();
    void invalidateCurrent();

    // CMatVwDrop.cpp
    bool inColumnBand(const Point &logical) const;
    // Moves a row or column symbol before or after another of its kind; the
    // whole move is one undo step of the open transaction.
    void placeBeside(CDiagRelCol *symbol, const CDiagRelCol *anchor, bool before);
    // The dragged objects when all of them may be rows (columns) here.
    std::vector<CDictObj *> droppableObjects(const QMimeData *data, bool columns,
                                             bool *accepted) const;
    bool OnDrop(const std::vector<CDictObj *> &objects, bool columns);
    void scrollToCurrent();
    // A press on one header followed by a move drags its object away.
    void dragHeaderFrom(QMouseEvent *event);

    bool m_colSortDescending = false;
    bool m_rowSortDescending = false;
    bool m_insertBefore = true;
    bool m_dirty = false;
    int m_curCol = -1;
    int m_curRow = -1;
    CDictObj *m_curRowObj = nullptr;     // not owned
    CDiagRelCol *m_curRowSym = nullptr;  // not owned
    CDictObj *m_curColObj = nullptr;     // not owned
    CDiagRelCol *m_curColSym = nullptr;  // not owned
    CDictRel *m_curRel = nullptr;        // not owned
    std::optional<QPoint> m_dragFrom;    // where a header drag may start
    const CProjDoc *m_dragDoc = nullptr; // not owned: its drag identity is held
};
