// The select tool's drag of a line's end onto another rectangle symbol.
#include "CDiagTool.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDiagVw.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CLijnstuk.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"

#include "NumberedMessages.h"

namespace {

enum : uint32_t {
    MsgNotOnRectangle = 43,
    MsgSameEnd = 44,
    MsgOtherEnd = 45,
    MsgOutsideDiagram = 96,
};

bool refuse(uint32_t message)
{
    ShowMsg(message);
    return false;
}

} // namespace

bool CDiagSelectTool::commitLineEnd(const Point &point)
{
    CDiagVw *view = m_view;
    CProjDoc *doc = view->projDoc();
    CDiagObj *diagram = view->diagram();
    auto *line = dynamic_cast<CDiagRelLine *>(m_clicked);
    if (!doc || !diagram || !line || line->polyline().points().empty())
        return false;
    const Point p = view->DPtoLP(point);
    if (!diagram->ContainsPoints(&p, 1))
        return refuse(MsgOutsideDiagram);
    // A relation's line joins two symbols: an end is never left loose.
    auto *rect = dynamic_cast<CDiagRelRect *>(view->HitTestSymbols(p, false, line));
    if (!rect)
        return refuse(MsgNotOnRectangle);
    const bool atStart = m_lineEnd == 0;
    CDiagRelRect *current = atStart ? line->source() : line->target();
    CDiagRelRect *other = atStart ? line->target() : line->source();
    if (rect == current)
        return refuse(MsgSameEnd);
    if (rect == other || rect == line->third())
        return refuse(MsgOtherEnd);

    const int32_t trx = doc->BeginUndoTrx();
    if (trx == CProjDoc::TrxBusy)
        return false;
    ResetMsg();
    const auto undo = [&] {
        doc->UndoTrx(trx, false);
        ShowPendingMsg();
        return false;
    };
    // The relation follows the symbol to its object, when the rules of its
    // type allow the new pair.
    auto *rel = dynamic_cast<CDictRel *>(line->GetShownElement());
    auto *obj = dynamic_cast<CDictObj *>(rect->GetShownElement());
    if (rel && obj && obj != (atStart ? rel->m_source : rel->m_target)) {
        CDictObj *source = atStart ? obj : rel->m_source;
        CDictObj *target = atStart ? rel->m_target : obj;
        auto *type = dynamic_cast<CDictRelType *>(rel->type());
        if (!ValidateNewRel(doc, source, 1, target, type, rel, false)
            || !view->ReattachRelationEnds(line, source, target))
            return undo();
    }
    const std::vector<Point> &points = line->polyline().points();
    if (!rect->AttachLine(CObj::SetUndo, doc, line, atStart ? 1 : 2)
        || !line->Reroute(doc, view, atStart ? p : points.front(), atStart ? points.back() : p,
                          false, false))
        return undo();
    doc->EndUndoTrx(trx);
    view->OnUpdate(nullptr, 2, nullptr);
    return true;
}
