// Objects dragged from the program's other views onto a diagram, and the
// adding of symbols for existing elements that drops (and generation) use.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagTool.h"
#include "ObjDragData.h"
#include "ToolTables.h"

#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictObjType.h"
#include "CDictVwObjType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"

#include "ChildFrame.h"

#include <QDropEvent>

namespace {

// Dropped objects after the first go this far right and up on diagrams that
// are no trees.
constexpr int CascadeStep = 50;

} // namespace

// Turns objects dragged onto a diagram into symbols. Drag events decode and check the dragged
// objects; while the drag moves, a landing rectangle is kept in m_dropFeedback, and a drop hands
// the objects to OnDrop, which adds them in turn under one undo transaction. AddElement does the
// adding by playing the mouse: it sets the current tool and the element to place, sends the tool
// its button events and reads the new symbol back from the selection.
CDiagRelType *CDiagVw::symbolTypeFor(const CObj *element) const
{
    const CDiagObj *diag = diagram();
    const auto *diagType = diag ? dynamic_cast<const CDictVwObjType *>(diag->type()) : nullptr;
    if (!diagType || !element || !element->type())
        return nullptr;
    return FindDiagRelType(diagType->m_diagSymbolTypes, diagType, element->type());
}

// The result stays empty when the diagram, the type, its drawing technique or a default template
// is absent.
std::vector<LinkedElement> CDiagVw::templateSourceFor(CDiagRelType *type) const
{
    std::vector<LinkedElement> source;
    const CDiagObj *diag = diagram();
    if (CDrawTech *tech = diag && type ? diag->drawTech() : nullptr) {
        if (CLayTempl *templ = tech->DefaultTemplateFor(type))
            source.push_back({templ, type->m_id, 0x01});
    }
    return source;
}

// All or nothing: one unsuitable object refuses the whole drag. The flag is needed beside the list
// because valid data without any ids also gives an empty list, yet is accepted.
std::vector<CDictObj *> CDiagVw::droppableObjects(const QMimeData *data, bool *accepted) const
{
    std::vector<CDictObj *> objects;
    *accepted = false;
    CProjDoc *doc = projDoc();
    if (!doc || doc->IsReadOnly() || !diagram() || !data)
        return objects;
    const ObjDragData::Decoded dragged = ObjDragData::decode(data);
    // The ids are looked up in this document, so data from another process or document must be
    // refused: the same number could name a different object here.
    if (!dragged.valid || !dragged.thisProcess || dragged.source != doc)
        return objects;
    for (int32_t id : dragged.objIds) {
        auto *obj = dynamic_cast<CDictObj *>(doc->FindObjInListById(id));
        // Diagrams and matrices are never shown as symbols by a drop.
        if (!obj || dynamic_cast<CDictVwObj *>(obj) || !symbolTypeFor(obj))
            return {};
        objects.push_back(obj);
    }
    *accepted = true;
    return objects;
}

void CDiagVw::viewportDragEvent(QDropEvent *event)
{
    bool accepted = false;
    const std::vector<CDictObj *> objects = droppableObjects(event->mimeData(), &accepted);
    // Only entering activates the frame, so later moves of the same drag do not repeat it.
    if (event->type() == QEvent::DragEnter && accepted) {
        if (ChildFrame *frame = GetParentFrame())
            frame->ActivateFrame();
    }
    const Point at(event->position().toPoint());
    // The rectangle goes before the drop is carried out, and also when the data is refused, so it
    // never outlasts the drag it belongs to.
    if (!accepted || event->type() == QEvent::Drop)
        viewportDragLeft();
    if (!accepted) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    if (event->type() != QEvent::Drop) {
        // Only the first object is measured; the cascade of the others gets no preview.
        if (!objects.empty()) {
            // Measured on a symbol that belongs to no diagram: the size its
            // template gives, centred on the mouse as the tool places it.
            CDiagRelType *type = symbolTypeFor(objects.front());
            CDiagRelRect probe(nullptr, DPtoLP(at), type, nullptr, templateSourceFor(type));
            Rect landing = probe.GetRect();
            if (const int step = snapStep())
                probe.SnapRectToGrid(&landing, true, step);
            // Conversion to device units can swap the edges, so they are put in order before
            // painting.
            m_dropFeedback = LPtoDP(landing).normalized();
            viewport()->update();
        }
        event->accept();
        return;
    }
    if (OnDrop(objects, at))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CDiagVw::viewportDragLeft()
{
    // Refused drag events come here again and again; without a rectangle there is nothing to
    // repaint.
    if (!m_dropFeedback)
        return;
    m_dropFeedback.reset();
    viewport()->update();
}

// If one object cannot be added, undoOwn() also takes back the symbols added before it in this
// drop.
bool CDiagVw::OnDrop(const std::vector<CDictObj *> &objects, const Point &device)
{
    CProjDoc *doc = projDoc();
    if (!doc || doc->IsReadOnly())
        return false;
    UndoTransaction trx(doc);
    if (trx.refused())
        return false;
    Point at = device;
    for (CDictObj *obj : objects) {
        CDiagRelType *type = symbolTypeFor(obj);
        const int32_t command = FindToolCommand(type);
        if (!command) {
            trx.undoOwn();
            return false;
        }
        // Clears older messages, so that ShowPendingMsg() reports only what this object caused.
        ResetMsg();
        if (!AddElement(type, obj, at, std::nullopt, command)) {
            trx.undoOwn();
            ShowPendingMsg();
            return false;
        }
        // Device y grows downwards, so a negative y offset moves up: drops starting at (100, 200)
        // continue at (150, 150) and (200, 100). In a tree each object is handed the same point.
        if (!isTreeDiagram())
            at.offset(CascadeStep, -CascadeStep);
    }
    return true;
}

// The second point matters only for relations. Null means nothing was added, and the tool state is
// then cleared.
CDiagRel *CDiagVw::AddElement(CDiagRelType *type, CDict *element, const Point &first,
                              const std::optional<Point> &second, int command)
{
    if (isReadOnly() || !type)
        return nullptr;
    // Remembered to tell a new symbol from one that was already selected before the tool ran.
    CDiagRel *before = m_selection.empty() ? nullptr : m_selection.front()->symbol;
    // Must come before ChooseTool(), which picks the tool from the command and type set here.
    setCurrentTool(command, type);
    const bool relation = dynamic_cast<const CDictRelType *>(type->m_dictType) != nullptr;
    if (relation)
        m_relationToPlace = dynamic_cast<CDictRel *>(element);
    else
        m_objectToPlace = dynamic_cast<CDictObj *>(element);
    CDiagTool *tool = ChooseTool();
    bool done = tool && tool->OnLButtonDown(this, Qt::NoModifier, first);
    // A relation is drawn from press to release, so the tool needs both events; without a second
    // point it is released where it was pressed.
    if (done && relation)
        done = tool->OnLButtonUp(this, Qt::NoModifier, second.value_or(first));
    CDiagRel *added = m_selection.size() == 1 ? m_selection.front()->symbol : nullptr;
    // The tool's success alone is not enough: exactly one symbol must be selected, it must differ
    // from the earlier one, and it must be a line just when a relation was asked for.
    if (done && added && added != before && added->IsLineSymbol() == relation)
        return added;
    if (tool)
        tool->Cancel(this, false);
    // Without this reset the next click in the view would still try to place the element that
    // failed.
    setCurrentTool(0, nullptr);
    m_objectToPlace = nullptr;
    m_relationToPlace = nullptr;
    return nullptr;
}
