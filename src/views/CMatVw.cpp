/*
 * Shows one matrix in a scrolling window and tracks which row, column and cell relation are
 * current. A click is converted from pixels to model units, tested against the headers and then
 * the cells, and the result goes to the status text and the document's properties. Drawing hands
 * the same selection, with the anchor of the frozen headers, to the matrix. The symbol pointers
 * identify a selected header across refreshes, while the indices are looked up again from them.
 * None of these pointers is owned, so removal hints have to reach ForgetObject. Model y grows
 * upwards: a lower point has a smaller y.
 */
#include "CMatVw.h"

#include "CDiagRelCol.h"
#include "CMatObj.h"

#include <ViewHint.h>
#include "CZoomBar.h"
#include "ObjDragData.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "StatusSink.h"

#include "ChildFrame.h"
#include "DocTemplate.h"
#include "DrawContext.h"
#include "MdiMainWindow.h"
#include "MenuBuilder.h"

#include <QMenu>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

CMatVw::CMatVw(QWidget *parent) : CDictVw(parent)
{
    registerCommands();
}

CMatVw::~CMatVw()
{
    // Pairs with the retain in OnInitialUpdate; the pointer is still null if that update never ran
    // with a project.
    if (m_dragDoc)
        ObjDragData::releaseDocument(m_dragDoc);
}

CMatObj *CMatVw::matrix() const
{
    // The cast is unchecked, so the shown object must be a CMatObj or null. setMatrix keeps to
    // this by its parameter type.
    return static_cast<CMatObj *>(m_pObj);
}

void CMatVw::setMatrix(CMatObj *matrix)
{
    setShownObject(matrix);
}

CMatVw *CMatVw::OpenViewObj(CProjDoc *doc, CMatObj *matrix)
{
    if (!doc || !matrix || matrix->document() != doc)
        return nullptr;
    if (auto *open = qobject_cast<CMatVw *>(viewOf(matrix))) {
        if (ChildFrame *frame = open->GetParentFrame())
            frame->ActivateFrame();
        return open;
    }
    DocTemplate *tmpl = nullptr;
    auto *view = DocTemplate::CreateViewOf<CMatVw>(doc, TemplateId, &tmpl);
    if (!view)
        return nullptr;
    // The matrix has to be set before the frame's initial update, because OnInitialUpdate takes
    // the scroll position and the title from it.
    view->setMatrix(matrix);
    tmpl->InitialUpdateFrame(view->GetParentFrame(), doc, true);
    return view;
}

QString CMatVw::frameTitle() const
{
    const QString docTitle = GetDocument() ? GetDocument()->GetTitle() : QString();
    const CMatObj *mat = matrix();
    return QStringLiteral("Matrix editor - ") + docTitle + QStringLiteral(" - ")
           + (mat ? mat->GetDisplayName(1) : QString());
}

void CMatVw::OnInitialUpdate()
{
    // Headers dragged from here name the project; a read-only one takes no drops.
    if (!m_dragDoc && projDoc()) {
        // The null test above keeps a repeated initial update from retaining the document twice,
        // since the destructor releases it only once.
        m_dragDoc = projDoc();
        ObjDragData::retainDocument(m_dragDoc);
    }
    viewport()->setAcceptDrops(projDoc() && !projDoc()->IsReadOnly());
    UpdateScrollSizes(false);
    if (const CMatObj *mat = matrix())
        ScrollToModelPos(mat->extent().topLeft());
    if (ChildFrame *frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
    viewport()->update();
}

void CMatVw::OnUpdate(View *, int hint, SerialObject *hintObject)
{
    switch (hint) {
    case HintTrxBegin:
    case HintObjectAdded:
        return;
    case HintObjectRemoved:
        // The removed object is only compared by address in ForgetObject, and the hint ends here
        // without a repaint.
        if (auto *obj = dynamic_cast<CObj *>(hintObject))
            ForgetObject(obj);
        return;
    default:
        break;
    }
    // The symbols may have moved: the indices follow the current symbols.
    recomputeIndices();
    UpdateScrollSizes(true);
    if (ChildFrame *frame = GetParentFrame())
        frame->OnUpdateFrameTitle();
    // A scale changed elsewhere (the properties, an undo) shows in the combo.
    if (CZoomBar *bar = zoomBar())
        bar->SetZoomFromObject();
    viewport()->update();
}

bool CMatVw::UpdateIfDirty(View *sender, int hint, SerialObject *obj)
{
    if (auto *changed = dynamic_cast<CObj *>(obj); changed && hint == HintObjectAdded)
        NoteChangedObject(changed);
    if (hint == HintObjectRemoved || hint == HintTrxBegin) {
        // These two hints pass straight through and leave m_dirty as it was, so a change noted
        // earlier is still pending for a later update.
        OnUpdate(sender, hint, obj);
        return false;
    }
    // Anything else (an undo, the end of a transaction, a full refresh)
    // repaints: the cells are the dictionary's relations, found when painted.
    const bool was = m_dirty;
    // The flag is read and cleared before OnUpdate runs, so the result tells whether a change had
    // been noted, not whether the view was repainted.
    m_dirty = false;
    OnUpdate(sender, hint, obj);
    return was;
}

// Two kinds of object count: a header symbol belonging to this matrix, and a relation the matrix
// says it shows. An object of another kind leaves the flag alone, and a negative answer does not
// clear a flag set earlier.
bool CMatVw::NoteChangedObject(CObj *obj)
{
    const CMatObj *mat = matrix();
    if (!mat || !obj)
        return false;
    bool concerns = false;
    if (auto *symbol = dynamic_cast<CDiagRelCol *>(obj))
        concerns = symbol->matrix() == mat;
    else if (auto *rel = dynamic_cast<CDictRel *>(obj))
        concerns = mat->ShowsRelation(rel);
    if (concerns)
        m_dirty = true;
    return concerns;
}

void CMatVw::DrawContents(DrawContext &dc, const Rect &clip, bool printStyle)
{
    const CMatObj *mat = matrix();
    if (!mat)
        return;
    const Rect &e = mat->extent();
    // Intersects the clip with the matrix. As y grows upwards, the top takes the smaller value and
    // the bottom the larger: a clip from 100 down to -300 on a matrix from 0 down to -500 gives 0
    // down to -300.
    const Rect area(std::max(clip.left, e.left), std::min(clip.top, e.top),
                    std::min(clip.right, e.right), std::max(clip.bottom, e.bottom));
    if (printStyle || dc.isPrinting()) {
        // On paper no cell is current and the headers stay at the matrix.
        mat->Draw(dc, area);
        return;
    }
    CMatObj::ViewState state;
    state.currentRow = m_curRow;
    state.currentColumn = m_curCol;
    state.anchor = frozenAnchor();
    mat->Draw(dc, area, &state);
}

Rect CMatVw::contentRect() const
{
    const CMatObj *mat = matrix();
    return mat ? mat->extent() : Rect();
}

Point CMatVw::frozenAnchor() const
{
    const CMatObj *mat = matrix();
    if (!mat)
        return Point();
    const Point corner = DPtoLP(Point(0, 0));
    // Once the window is scrolled past the matrix's left or top edge the headers stick to the
    // window corner; before that they stay at the matrix. With the matrix at (0, 0), a corner at
    // (300, -200) is used as it is, while a corner at (-50, 40) becomes (0, 0).
    return Point(std::max(corner.x, mat->extent().left), std::min(corner.y, mat->extent().top));
}

int CMatVw::ForgetObject(CObj *element)
{
    if (!element)
        return 0;
    if (element == m_curRel) {
        m_curRel = nullptr;
        return 1;
    }
    if (element == m_curColObj || element == m_curColSym) {
        // Object, symbol and index are dropped together, whether the symbol or the object it shows
        // is going. A leftover index would still be drawn as current, and a leftover pointer would
        // be used by the next command.
        m_curColObj = nullptr;
        m_curColSym = nullptr;
        m_curCol = -1;
        return 1;
    }
    if (element == m_curRowObj || element == m_curRowSym) {
        m_curRowObj = nullptr;
        m_curRowSym = nullptr;
        m_curRow = -1;
        return 1;
    }
    return 0;
}

CObj *CMatVw::GetCurrentObject() const
{
    if (m_curRel)
        return m_curRel;
    if (m_curColObj)
        return m_curColObj;
    if (m_curRowObj)
        return m_curRowObj;
    return matrix();
}

void CMatVw::clearCurrent()
{
    m_curRow = m_curCol = -1;
    m_curRowObj = m_curColObj = nullptr;
    m_curRowSym = m_curColSym = nullptr;
    m_curRel = nullptr;
}

// Finds the current symbols again after rows or columns were added, removed or reordered. If the
// current row symbol moves from position 1 to 3, m_curRow becomes 3. A symbol no longer in its
// list gives -1 and loses its pointers; the search compares addresses and never follows them.
void CMatVw::recomputeIndices()
{
    const CMatObj *mat = matrix();
    if (!mat)
        return;
    const auto indexOf = [](const std::vector<CDiagRelCol *> &list, const CDiagRelCol *symbol) {
        const auto it = std::find(list.begin(), list.end(), symbol);
        return it == list.end() ? -1 : int(it - list.begin());
    };
    if (m_curRowSym) {
        m_curRow = indexOf(mat->rows(), m_curRowSym);
        if (m_curRow < 0) {
            m_curRowSym = nullptr;
            m_curRowObj = nullptr;
        }
    }
    if (m_curColSym) {
        m_curCol = indexOf(mat->columns(), m_curColSym);
        if (m_curCol < 0) {
            m_curColSym = nullptr;
            m_curColObj = nullptr;
        }
    }
}

void CMatVw::invalidateCurrent()
{
    viewport()->update();
}

void CMatVw::ClickAt(const Point &device)
{
    CMatObj *mat = matrix();
    if (!mat)
        return;
    invalidateCurrent();
    // Everything is cleared first, so a click that hits no header or cell leaves the matrix itself
    // as the current object.
    clearCurrent();
    const Point p = DPtoLP(device);
    const Rect &e = mat->extent();
    const Point anchor = frozenAnchor();
    const std::vector<CDiagRelCol *> rows = mat->rows();
    const std::vector<CDiagRelCol *> cols = mat->columns();
    const int cellsTop = e.top - mat->m_heightFirstRow;
    const auto rowAt = [&](int y) {
        // Points above the first row and a row height of zero are turned away before the division.
        // With cellsTop at -200 and rows 50 high, y = -320 gives 120 / 50 = row 2; an index past
        // the last row becomes -1.
        if (y > cellsTop || mat->m_rowHeight <= 0)
            return -1;
        const int i = (cellsTop - y) / mat->m_rowHeight;
        return i < int(rows.size()) ? i : -1;
    };
    const auto pickRow = [&](int i) {
        m_curRow = i;
        m_curRowSym = rows[size_t(i)];
        m_curRowObj = dynamic_cast<CDictObj *>(m_curRowSym->GetShownElement());
    };
    const auto pickColumn = [&](int j) {
        m_curCol = j;
        m_curColSym = cols[size_t(j)];
        m_curColObj = dynamic_cast<CDictObj *>(m_curColSym->GetShownElement());
    };
    // The headers are tested before the cells because they stay in view while the cells scroll
    // beneath them.
    if (inColumnBand(p)) {
        // The column-header band: the slanted strip under the point.
        const double t = double(anchor.y - p.y) / double(mat->m_heightFirstRow);
        // The strips lean, so their left edge depends on the height of the point: it moves from
        // m_startFirstCol at the top of the band to m_widthFirstCol at the bottom. With 100 and
        // 300, a point halfway down (t = 0.5) starts counting 200 to the right of the anchor.
        const double left = anchor.x + mat->m_startFirstCol
                            + t * double(mat->m_widthFirstCol - mat->m_startFirstCol);
        const double offset = double(p.x) - left;
        if (offset >= 0 && mat->m_colWidth > 0) {
            const int j = int(offset / mat->m_colWidth);
            if (j < int(cols.size())) {
                pickColumn(j);
                // The half of the header that was clicked decides where the next added or dropped
                // header goes. With columns 50 wide, an offset of 60 is column 1, 10 units in,
                // which is less than 25 and so means before it.
                m_insertBefore = offset - double(j) * mat->m_colWidth < mat->m_colWidth / 2.0;
            }
        }
    } else if (p.x >= anchor.x && p.x < anchor.x + mat->m_widthFirstCol) {
        const int i = rowAt(p.y);
        if (i >= 0) {
            pickRow(i);
            const Rect r = mat->RowHeaderRect(i, anchor.x);
            // The upper half of a row header means before the row, the lower half after it.
            m_insertBefore = p.y > r.top - mat->m_rowHeight / 2;
        }
    } else if (p.x >= e.left + mat->m_widthFirstCol && mat->m_colWidth > 0) {
        const int i = rowAt(p.y);
        // The branch condition keeps this from being negative, so only the upper bound needs a
        // test below.
        const int j = (p.x - e.left - mat->m_widthFirstCol) / mat->m_colWidth;
        if (i >= 0 && j < int(cols.size())) {
            pickRow(i);
            pickColumn(j);
            const Rect cell = mat->CellRect(i, j);
            // Runs from 0 at the cell's left edge towards 1 at its right, telling GetCellLines
            // where in the cell the click fell. A null result leaves the cell current without a
            // relation.
            const double fraction = double(p.x - cell.left) / double(mat->m_colWidth);
            QStringList lines;
            m_curRel = mat->GetCellLines(lines, m_curColObj, m_curRowObj, fraction);
        }
    }
    if (StatusSink *status = StatusSink::current())
        status->setStatusText(selectionText());
    if (CProjDoc *doc = projDoc())
        doc->SyncProps(GetCurrentObject());
    invalidateCurrent();
}

QString CMatVw::selectionText() const
{
    const CMatObj *mat = matrix();
    const auto name = [](const CDictObj *obj) { return obj ? obj->GetDisplayName(3) : QString(); };
    QString text;
    if (m_curRel) {
        text = m_curRel->GetDisplayName(4);
    } else if (m_curRowObj && m_curColObj) {
        text = QStringLiteral("Cell ") + name(m_curRowObj);
        const auto *relType = mat ? dynamic_cast<const CDictRelType *>(mat->relType()) : nullptr;
        if (relType) {
            // The relation is worded from the row to the column: m_relName when the row's type is,
            // or includes, the relation type's m_ref, otherwise the reverse name m_name2.
            const bool forward = m_curRowObj->type() == relType->m_ref
                                 || (m_curRowObj->type() && relType->m_ref
                                     && m_curRowObj->type()->IncludesType(relType->m_ref));
            text += QLatin1Char(' ') + (forward ? relType->m_relName : relType->m_name2);
        } else {
            text += QStringLiteral(" /");
        }
        text += QLatin1Char(' ') + name(m_curColObj);
    } else if (m_curRowObj) {
        text = QStringLiteral("Row ") + name(m_curRowObj);
    } else if (m_curColObj) {
        text = QStringLiteral("Column ") + name(m_curColObj);
    } else {
        // With only the matrix current the text is empty, without the "Selected " prefix.
        return QString();
    }
    return QStringLiteral("Selected ") + text;
}

void CMatVw::viewportMouseEvent(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::LeftButton)
        ClickAt(Point(event->position().toPoint()));
    // Runs after ClickAt, so a press has already made its header current when the drag code looks
    // at it.
    dragHeaderFrom(event);
}

QMenu *CMatVw::createContextMenu(const Point &device, const MenuBuilder &builder, QWidget *parent)
{
    if (ChildFrame *frame = GetParentFrame())
        frame->ActivateFrame();
    // The click is applied first, so both the choice of menu and the commands run from it refer to
    // what lies under the pointer.
    ClickAt(device);
    int id = MenuMatrix;
    if (m_curRel || (m_curRowObj && m_curColObj))
        id = MenuCell;
    else if (m_curRowObj)
        id = MenuRow;
    else if (m_curColObj)
        id = MenuColumn;
    QList<QMenu *> popups = builder.buildMenuBar(id, parent);
    if (popups.isEmpty())
        return nullptr;
    // Taking the first popup out of the list saves it from qDeleteAll, which destroys the rest.
    QMenu *menu = popups.takeFirst();
    qDeleteAll(popups);
    return menu;
}

void CMatVw::viewportContextMenu(const QPoint &pos)
{
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (!main)
        return;
    // The menu has the main window as parent and would live as long as that window; the unique_ptr
    // deletes it as soon as exec returns.
    std::unique_ptr<QMenu> menu(createContextMenu(Point(pos), main->menuBuilder(), main));
    if (menu)
        menu->exec(viewport()->mapToGlobal(pos));
}
