// Objects dragged onto the matrix from the tree, the list or the matrix's
// own headers become rows or columns, and a header dragged from the matrix
// carries its object to the other views.

#include "CMatVw.h"

#include "CDiagRelCol.h"
#include "CMatObj.h"

#include <ObjDragData.h>
#include <ViewHint.h>

#include "AtrId.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "ChildFrame.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace {

bool countsAs(const CObj *obj, const CObjType *type)
{
    return obj && type && obj->type() && (obj->type() == type || obj->type()->IncludesType(type));
}

CDiagRelCol *symbolOf(const std::vector<CDiagRelCol *> &symbols, const CObj *obj)
{
    const auto it = std::find_if(symbols.begin(), symbols.end(), [obj](const CDiagRelCol *s) {
        return s->GetShownElement() == obj;
    });
    return it == symbols.end() ? nullptr : *it;
}
} // namespace

// Logical y grows upward, so the band lies below the frozen anchor and leaves out its lower edge:
// with anchor.y 0 and a first row 100 high, 0 down to -99 is inside and -100 is not. Without a
// matrix or a header height no point is in the band.
bool CMatVw::inColumnBand(const Point &logical) const
{
    const CMatObj *mat = matrix();
    if (!mat || mat->m_heightFirstRow <= 0)
        return false;
    const Point anchor = frozenAnchor();
    return logical.y > anchor.y - mat->m_heightFirstRow && logical.y <= anchor.y;
}

// Callers must make sure there is a matrix. In A B C D, placing A after C starts from at 2 and
// self 0; taking A out shifts C to 1, so the target is 2 and the order becomes B C A D. Placing D
// before B needs no shift and gives 1. A missing anchor, or a symbol that is its own anchor,
// leaves the order alone.
void CMatVw::placeBeside(CDiagRelCol *symbol, const CDiagRelCol *anchor, bool before)
{
    CMatObj *mat = matrix();
    const int at = anchor ? mat->IndexOfElement(anchor) : -1;
    const int self = mat->IndexOfElement(symbol);
    if (at < 0 || self < 0 || symbol == anchor)
        return;
    // The index is the one the symbol takes once out of the list.
    const int target = (self < at ? at - 1 : at) + (before ? 0 : 1);
    if (const CAtrType *atr = ObjAtr(symbol, AtrId::ZOrder))
        symbol->SetAtrValue(CObj::SetUndo, projDoc(), atr, Variant::fromLong(target));
}

// The result is all or nothing: a single unsuitable id empties it, so a mixed drag is refused as a
// whole.
std::vector<CDictObj *> CMatVw::droppableObjects(const QMimeData *data, bool columns,
                                                 bool *accepted) const
{
    *accepted = false;
    CProjDoc *doc = projDoc();
    const CMatObj *mat = matrix();
    if (!doc || doc->IsReadOnly() || !mat || !data)
        return {};
    // Ids have meaning only inside one document, and the source pointer can be compared only
    // within this process, so both are tested before an id is looked up.
    const ObjDragData::Decoded dragged = ObjDragData::decode(data);
    if (!dragged.valid || !dragged.thisProcess || dragged.source != doc)
        return {};
    const CObjType *type = columns ? mat->colType() : mat->rowType();
    std::vector<CDictObj *> objects;
    for (int32_t id : dragged.objIds) {
        auto *obj = dynamic_cast<CDictObj *>(doc->FindObjInListById(id));
        // Diagrams and matrices never become rows or columns.
        if (!obj || dynamic_cast<CDictVwObj *>(obj) || !countsAs(obj, type))
            return {};
        objects.push_back(obj);
    }
    *accepted = !objects.empty();
    return objects;
}

void CMatVw::viewportDragEvent(QDropEvent *event)
{
    // Enter, move and drop events all repeat this check, since the answer depends on the position:
    // inside the header band the objects must fit the column type, elsewhere the row type.
    const Point at(event->position().toPoint());
    const bool columns = inColumnBand(DPtoLP(at));
    bool accepted = false;
    const std::vector<CDictObj *> objects = droppableObjects(event->mimeData(), columns, &accepted);
    if (!accepted) {
        event->ignore();
        return;
    }
    if (event->type() == QEvent::DragEnter) {
        if (ChildFrame *frame = GetParentFrame())
            frame->ActivateFrame();
    }
    event->setDropAction(Qt::CopyAction);
    if (event->type() != QEvent::Drop) {
        event->accept();
        return;
    }
    // The header under the drop is the one the objects land next to.
    ClickAt(at);
    if (OnDrop(objects, columns))
        event->acceptProposedAction();
    else
        event->ignore();
}

bool CMatVw::OnDrop(const std::vector<CDictObj *> &objects, bool columns)
{
    CProjDoc *doc = projDoc();
    CMatObj *mat = matrix();
    if (!doc || doc->IsReadOnly() || !mat || objects.empty())
        return false;
    // The transaction opens before the first symbol is created or moved, so the whole drop lies
    // inside it; if it is refused, nothing has changed yet.
    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    const CDiagRelCol *anchor = columns ? m_curColSym : m_curRowSym;
    bool before = m_insertBefore;
    CDiagRelCol *first = nullptr;
    // Only the first object honours m_insertBefore. Dropping X and Y before B in A B C puts X
    // before B and then Y after X, giving A X Y B C. The symbols are searched again for each
    // object because the list changes along the way.
    for (CDictObj *obj : objects) {
        CDiagRelCol *symbol = symbolOf(columns ? mat->columns() : mat->rows(), obj);
        // An object already shown moves its row or column; another one gets one.
        if (!symbol)
            symbol = new CDiagRelCol(doc, FindObjTypeById(TypeId::MatrixCell), columns, mat, obj);
        placeBeside(symbol, anchor, before);
        // The next ones follow in their dragged order.
        anchor = symbol;
        before = false;
        if (!first)
            first = symbol;
    }
    trx.end();
    invalidateCurrent();
    clearCurrent();
    // The first symbol cannot be null here: the list is not empty and each pass ends with a
    // symbol.
    if (columns) {
        m_curColSym = first;
        m_curColObj = dynamic_cast<CDictObj *>(first->GetShownElement());
    } else {
        m_curRowSym = first;
        m_curRowObj = dynamic_cast<CDictObj *>(first->GetShownElement());
    }
    OnUpdate(this, HintAll, nullptr);
    scrollToCurrent();
    doc->SyncProps(GetCurrentObject());
    return true;
}

void CMatVw::scrollToCurrent()
{
    // A negative index means no current row or column; it is read as 0 for the cell rectangle, and
    // that axis is then left unscrolled.
    const CMatObj *mat = matrix();
    if (!mat || (m_curRow < 0 && m_curCol < 0))
        return;
    const Rect cell = mat->CellRect(std::max(m_curRow, 0), std::max(m_curCol, 0));
    const QRect shown = LPtoDP(cell).normalized().toQRect();
    const Point corner = DPtoLP(Point(0, 0));
    const QRect body = viewport()->rect().adjusted(
        LPtoDP(Rect(0, 0, mat->m_widthFirstCol, 0)).normalized().toQRect().width(),
        LPtoDP(Rect(0, 0, 0, -mat->m_heightFirstRow)).normalized().toQRect().height(), 0, 0);
    if (body.contains(shown))
        return;
    // The row (column) comes to stand just past the frozen headers.
    Point to = corner;
    // Each axis moves on its own. With a row top at -500 and a header 100 high the corner goes to
    // -400, so the header covers -400 to -500 and the row starts right below it.
    if (m_curRow >= 0 && (shown.top() < body.top() || shown.bottom() > body.bottom()))
        to.y = cell.top + mat->m_heightFirstRow;
    if (m_curCol >= 0 && (shown.left() < body.left() || shown.right() > body.right()))
        to.x = cell.left - mat->m_widthFirstCol;
    ScrollToModelPos(to);
}

// Press, move and release share m_dragFrom: a press sets or clears it, a release clears it, and a
// move with the left button held starts the drag. The press branch reads the current header, so
// the selection must already reflect the press.
void CMatVw::dragHeaderFrom(QMouseEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        // Only a press on exactly one header of a writable project arms a drag.
        m_dragFrom = (event->button() == Qt::LeftButton && writable()
                      && (m_curRowObj != nullptr) != (m_curColObj != nullptr) && !m_curRel)
                         ? std::optional<QPoint>(event->position().toPoint())
                         : std::nullopt;
        return;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        m_dragFrom.reset();
        return;
    }
    if (event->type() != QEvent::MouseMove || !m_dragFrom || !(event->buttons() & Qt::LeftButton))
        return;
    if ((event->position().toPoint() - *m_dragFrom).manhattanLength()
        < QApplication::startDragDistance())
        return;
    // Disarmed before exec, which blocks until the drag ends and may swallow the release, so one
    // press starts at most one drag.
    m_dragFrom.reset();
    QMimeData *data = headerDragData();
    if (!data)
        return;
    auto *drag = new QDrag(viewport());
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
}

QMimeData *CMatVw::headerDragData() const
{
    if (m_curRel || (m_curRowObj != nullptr) == (m_curColObj != nullptr))
        return nullptr;
    const CDictObj *obj = m_curColObj ? m_curColObj : m_curRowObj;
    return ObjDragData::encode(projDoc(), {obj->id()});
}
