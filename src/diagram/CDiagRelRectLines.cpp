// A rectangle and the lines attached to it: joining a line to it, its lines
// following it, and the searches over its line lists that trees and flow
// diagrams make.
#include "CDiagRelRect.h"

#include "CDiagRelLine.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "GeomUtil.h"

#include <algorithm>

namespace {

template <typename List, typename T>
void appendOnce(List &list, T *item)
{
    if (item && std::find(list.begin(), list.end(), item) == list.end())
        list.push_back(item);
}

} // namespace

void CDiagRelRect::EnterLine(CDiagRelLine *line, int role)
{
    CompactList<CDiagRelLine *> *list = role == 1   ? &m_outgoing
                                        : role == 2 ? &m_incoming
                                        : role == 3 ? &m_thirdLines
                                                    : nullptr;
    if (list)
        appendOnce(*list, line);
}

void CDiagRelRect::DetachLine(CDiagRelLine *line)
{
    for (auto *list : {&m_outgoing, &m_incoming, &m_thirdLines})
        list->erase(std::remove(list->begin(), list->end(), line), list->end());
}

int CDiagRelRect::AttachLine(int mode, CProjDoc *doc, CDiagRelLine *line, int role)
{
    if (!line || role < 1 || role > 3)
        return 0;
    static constexpr int32_t roleAtr[] = {CDiagRelLine::AtrSource, CDiagRelLine::AtrTarget,
                                          CDiagRelLine::AtrThird};
    const CAtrType *atr = ObjAtr(line, roleAtr[role - 1]);
    if (mode != SetUndo || !doc || !atr) {
        line->setEnd(role, this);
        return 1;
    }
    if (doc->IsReadOnly())
        return 0;
    UndoTransaction trx(doc);
    if (trx.refused())
        return 0;
    // The line's attribute moves it between the rectangles' lists and records
    // the old end, so that undo gives it back.
    line->SetAtrValue(SetUndo, doc, atr, Variant::fromLong(id()));
    StampModified(doc, nullptr, SetUndo);
    trx.end();
    const CDiagRelRect *now = role == 1   ? line->source()
                              : role == 2 ? line->target()
                                          : line->third();
    return now == this ? 1 : 0;
}

int CDiagRelRect::FollowMove(const Rect &oldRect, bool movedOnly,
                             const std::vector<CDiagRelLine *> &exclude, SymbolView *view)
{
    CProjDoc *doc = m_pDiagram ? m_pDiagram->document() : nullptr;
    return CDiagRelLine::FollowMove(doc, this, oldRect, movedOnly, exclude, view);
}

std::vector<CDiagRelLine *> CDiagRelRect::TreeChildLines() const
{
    std::vector<CDiagRelLine *> lines;
    for (CDiagRelLine *line : m_outgoing) {
        if (!line->HangsSourceBelow())
            lines.push_back(line);
    }
    for (CDiagRelLine *line : m_incoming) {
        if (line->HangsSourceBelow())
            lines.push_back(line);
    }
    return lines;
}

CDiagRelLine *CDiagRelRect::FindFirstIncomingFlowLine() const
{
    for (CDiagRelLine *line : m_incoming) {
        if (CDiagRelLine::IsPlainKind(line->kind()))
            return line;
    }
    return nullptr;
}

CDiagRelLine *CDiagRelRect::FindAlignedOutgoingLine() const
{
    const CDiagRelLine *stem = nullptr;
    for (const CDiagRelLine *line : m_outgoing) {
        if (line->kind() == CDiagRelLine::KindStem && line->polyline().count() >= 2) {
            stem = line;
            break;
        }
    }
    const Rect r = NormalizeLogRect(m_rect);
    for (CDiagRelLine *line : m_outgoing) {
        const auto &pts = line->polyline().points();
        // Only a fork or wing hangs below: a line without a kind of its own
        // (as the project files hold them) or a free polyline is none.
        if (!CDiagRelLine::IsForkOrWingKind(line->kind()) || pts.empty())
            continue;
        const Point &first = pts.front();
        if (stem ? first == stem->polyline().point(1)
                 : first.y == r.bottom && r.left <= first.x && first.x <= r.right)
            return line;
    }
    return nullptr;
}

void CDiagRelRect::CollectLinesOfType93(int direction, std::vector<CDiagRelLine *> &lines,
                                        std::vector<CDictRel *> &relations) const
{
    for (CDiagRelLine *line : direction == 0 ? m_outgoing : m_incoming) {
        if (!CDiagRelLine::IsFlowLine(line))
            continue;
        appendOnce(lines, line);
        const CDictObj *carried = line->CarriedObject();
        if (!carried)
            continue;
        for (const auto *list : {&carried->m_outgoing, &carried->m_incoming}) {
            for (CDictRel *rel : *list) {
                if (rel->typeId() == CDiagRelLine::AnnotationRelType)
                    appendOnce(relations, rel);
            }
        }
    }
}

// Defined here because only a rectangle has lines tied to it as their third
// symbol; other symbols answer by their rectangle alone.
int CDiagRel::TouchesRelatedSymbol(const CDictVwObj *diagram, const CDictObj *object) const
{
    if (!diagram || !object)
        return 0;
    const Rect rect = GetRect();
    const auto touches = [&](const CObj *obj) {
        if (!obj || obj == this || !obj->isKindOf(CDiagRel::staticClass()))
            return false;
        const auto *symbol = static_cast<const CDiagRel *>(obj);
        if (symbol->m_pDiagram != diagram)
            return false;
        if (symbol->isKindOf(CDiagRelLine::staticClass())
            && static_cast<const CDiagRelLine *>(symbol)->third() == this)
            return true;
        return symbol->Intersects(rect, false) != 0;
    };
    // The object's own symbols, and the lines of the relations that carry it
    // (an object standing for a flow is drawn as the flow's line).
    for (const CObj *obj : object->symbols()) {
        if (touches(obj))
            return 1;
    }
    for (const CDictRel *rel : object->m_carried) {
        for (const CObj *obj : rel->symbols()) {
            if (touches(obj))
                return 1;
        }
    }
    return 0;
}
