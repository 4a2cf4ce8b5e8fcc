// The consistency check of symbols: their links with element and diagram,
// their symbol type, and the layout template and shape they name.
#include "CDiagRel.h"

#include "CDiagRelLine.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"

#include "CDict.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictType.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CProjDoc.h"

#include "AnalysisContext.h"
#include "AnalysisIndex.h"
#include "TypeId.h"

#include "NumberedMessages.h"

#include "Variant.h"

#include <algorithm>
#include <unordered_map>

// A check message names the element (objId), the symbol (obj2Id) and the
// diagram (value1).
void CDiagRel::reportFinding(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally,
                             const QString &text) const
{
    if (addLine)
        addLine(text);
    if (doc) {
        doc->AddCheckMessage(0, 0, 0, 0, m_pDict.id(), id(), text, QString(), m_pDiagram.id(), 0,
                             0);
    }
    ++tally.modelErrors;
}

CheckTally CDiagRel::CheckConsistency(CProjDoc *doc, int level, const CheckLineSink &addLine) const
{
    CheckTally tally;
    if (level != 3)
        return tally;
    const QString self = QStringLiteral("DaRId: %1").arg(id());
    auto report = [&](const QString &text) { reportFinding(doc, addLine, tally, text); };

    if (m_pDict) {
        const auto &own = m_pDict->m_symbols;
        const auto n = std::count(own.begin(), own.end(), this);
        if (n != 1)
            report(QStringLiteral("%1; Dict with id %2 not consistent%3!")
                       .arg(self)
                       .arg(m_pDict->id())
                       .arg(n == 0 ? 1 : 2));
        const CObjType *elementType = m_pDict->type();
        if (checksSymbolType() && elementType && elementType->isKindOf(CDictType::staticClass())) {
            const auto &allowed = static_cast<const CDictType *>(elementType)->m_symbolTypes;
            if (std::find(allowed.begin(), allowed.end(), m_type) == allowed.end())
                report(QStringLiteral("%1, Dict with id %2: error Types")
                           .arg(self)
                           .arg(m_pDict->id()));
        }
    }
    if (m_pDiagram) {
        const auto &list = m_pDiagram->m_elements;
        const auto n = std::count(list.begin(), list.end(), this);
        if (n != 1)
            report(QStringLiteral("%1; DictVwObj with id %2 not consistent%3!")
                       .arg(self)
                       .arg(m_pDiagram->id())
                       .arg(n == 0 ? 1 : 2));
    }
    // What the symbol names but the dictionary lacks paints with the
    // defaults; the check says so.
    const LayTemplRef::Key templKey = m_layTempl.key();
    if (!layTempl() && templKey != LayTemplRef::Key{})
        report(QStringLiteral("%1; layout template %2 of type %3 not in the dictionary")
                   .arg(self)
                   .arg(templKey.number)
                   .arg(templKey.typeId));
    if (ownShape().unlinkedId() != 0)
        report(QStringLiteral("%1; shape %2 not in the dictionary")
                   .arg(self)
                   .arg(ownShape().unlinkedId()));
    if (const CLayTempl *templ = layTempl()) {
        const CLayTempl::ElementShape shape =
            IsLineSymbol()                          ? CLayTempl::ElementShape::Line
            : isKindOf(CDiagRelOle::staticClass())  ? CLayTempl::ElementShape::Ole
            : isKindOf(CDiagRelRect::staticClass()) ? CLayTempl::ElementShape::Rect
                                                    : CLayTempl::ElementShape::Other;
        // A template is made for a symbol type (the diagram's element), not
        // for the type of the object the symbol shows.
        const QStringList findings = templ->CheckForElement(m_type, shape);
        for (const QString &finding : findings)
            report(self + QStringLiteral("; ") + finding);
    }
    return tally;
}

// The symbols that the flow lines of each diagram start and end at, found
// in one pass over the diagram's elements when the run first asks.
class CDiagRelRect::FlowLineEnds
{
public:
    struct Ends
    {
        std::vector<const CDiagRel *> sources; // sorted
        std::vector<const CDiagRel *> targets; // sorted
    };
    const Ends &of(const CDictVwObj *diagram)
    {
        auto [it, made] = m_ends.try_emplace(diagram);
        if (made) {
            Ends &ends = it->second;
            for (const CObj *obj : diagram->m_elements) {
                if (!CDiagRelLine::IsFlowLine(obj))
                    continue;
                const auto *line = static_cast<const CDiagRelLine *>(obj);
                ends.sources.push_back(line->source());
                ends.targets.push_back(line->target());
            }
            std::sort(ends.sources.begin(), ends.sources.end());
            std::sort(ends.targets.begin(), ends.targets.end());
        }
        return it->second;
    }

private:
    std::unordered_map<const CDictVwObj *, Ends> m_ends;
};

CheckTally CDiagRelRect::CheckConsistency(CProjDoc *doc, int level,
                                          const CheckLineSink &addLine) const
{
    return checkRect(doc, level, addLine, nullptr);
}

CheckTally CDiagRelRect::CheckConsistency(const AnalysisContext &ctx) const
{
    FlowLineEnds &flowEnds = AnalysisIndex::of(ctx).shared<FlowLineEnds>();
    return CheckInRun(ctx, [this, &ctx, &flowEnds](const CheckLineSink &addLine) {
        return checkRect(ctx.doc, ctx.mode, addLine, &flowEnds);
    });
}

CheckTally CDiagRelRect::checkRect(CProjDoc *doc, int level, const CheckLineSink &addLine,
                                   FlowLineEnds *flowEnds) const
{
    CheckTally tally = CDiagRel::CheckConsistency(doc, level, addLine);
    if (level == 3 && !m_pDict) {
        reportFinding(doc, addLine, tally,
                      QStringLiteral("Error: no ref from CDiagRelRect to CDict!"));
        return tally;
    }
    checkCarriedProduct(doc, addLine, tally);
    checkFlowLines(doc, addLine, tally, flowEnds);
    return tally;
}

void CDiagRelRect::checkCarriedProduct(CProjDoc *doc, const CheckLineSink &addLine,
                                       CheckTally &tally) const
{
    // On a flow diagram a product standing loose (no lines of its own) is
    // drawn on the flow lines that carry it: a flow line meeting it should
    // carry it, and a flow carrying it should meet it. What counts is the
    // flow-product relation itself, not merely that such a relation could be.
    if (!m_pDiagram || !m_pDict || m_pDiagram->typeId() != TypeId::FlowDiagram
        || m_pDict->typeId() != TypeId::Product)
        return;
    if (!m_outgoing.empty() || !m_incoming.empty() || !m_thirdLines.empty())
        return;
    const Rect rect = GetRect();
    for (const CObj *obj : m_pDiagram->m_elements) {
        if (!CDiagRelLine::IsFlowLine(obj))
            continue;
        const auto *line = static_cast<const CDiagRelLine *>(obj);
        if (line->third())
            continue;
        const bool meets = line->Intersects(rect, false) != 0;
        const bool related = CDiagRelLine::IsTiedByAnnotation(m_pDict, line->CarriedObject());
        if (meets && !related)
            reportDiagramWarning(doc, addLine, tally, 102);
        else if (!meets && related)
            reportDiagramWarning(doc, addLine, tally, 103);
    }
}

void CDiagRelRect::checkFlowLines(CProjDoc *doc, const CheckLineSink &addLine, CheckTally &tally,
                                  FlowLineEnds *flowEnds) const
{
    // On a flow diagram an activity, decision or connection wants a flow
    // line in and one out.
    if (!m_pDiagram || !m_pDict || m_pDiagram->typeId() != 12)
        return;
    const int32_t kind = m_pDict->typeId();
    if (kind != 2 && kind != 20 && kind != 30)
        return;
    bool in = false;
    bool out = false;
    if (flowEnds) {
        const FlowLineEnds::Ends &ends = flowEnds->of(m_pDiagram);
        const CDiagRel *self = this;
        in = std::binary_search(ends.targets.begin(), ends.targets.end(), self);
        out = std::binary_search(ends.sources.begin(), ends.sources.end(), self);
    } else {
        for (const CObj *obj : m_pDiagram->m_elements) {
            if (!CDiagRelLine::IsFlowLine(obj))
                continue;
            const auto *line = static_cast<const CDiagRelLine *>(obj);
            in = in || line->target() == this;
            out = out || line->source() == this;
        }
    }
    const uint32_t number = !in && !out ? 130 : !in ? 131 : !out ? 132 : 0;
    if (number != 0)
        reportDiagramWarning(doc, addLine, tally, number);
}

// A warning of this symbol on its diagram, named by diagram and object: to
// the output bar and the project's check messages. Like every finding of an
// analysis it is kept pending, not shown in a box: a flow diagram can hold
// hundreds of activities, and a box each would stop the run at every one.
void CDiagRelRect::reportDiagramWarning(CProjDoc *doc, const CheckLineSink &addLine,
                                        CheckTally &tally, uint32_t number) const
{
    ShowMsg2(number, Variant::fromString(m_pDiagram->GetName()),
             Variant::fromString(m_pDict->GetName()), 0, false, true);
    const QString text = PendingMsgLine();
    if (addLine)
        addLine(text);
    if (doc)
        doc->AddCheckMessage(0, int32_t(number), 0, 0, m_pDict->id(), id(), text, QString(),
                             m_pDiagram->id(), 0, 0);
    ++tally.modelWarnings; // every such finding is a warning
}
