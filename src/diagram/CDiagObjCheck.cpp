// The consistency check of a diagram: the diagram as a whole and how it is
// drawn, then its symbols.
#include "CDiagObj.h"

#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"

#include <AnalysisContext.h>
#include <AnalysisReport.h>
#include <AtrId.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <ObjLookups.h>

#include <Variant.h>
#include <VarConv.h>

#include <algorithm>

namespace {
// The first two ids are compared with a diagram's typeId(), the next two with a symbol's own type
// (symbolTypeId) and the last two with the typeId() of the element a symbol shows. A number means
// nothing outside its group, so a constant must be used only with its own kind of lookup.
constexpr int32_t OrgChart = 11;
constexpr int32_t FlowDiagram = 12;
constexpr int32_t LineUnitSymbol = 17;
constexpr int32_t StaffLineSymbol = 112;
constexpr int32_t Start = 31;
constexpr int32_t End = 99;

QString symbolName(const CDiagRel *symbol)
{
    // Tested before the element, so an OLE symbol gets this fixed text whether or not it has an
    // element. Other symbols without an element yield an empty name.
    if (symbol->isKindOf(CDiagRelOle::staticClass()))
        return QStringLiteral("Ole-object");
    return symbol->m_pDict ? symbol->m_pDict->GetDisplayName(1) : QString();
}

int32_t symbolTypeId(const CDiagRel *symbol)
{
    // 0 stands for a symbol without a type and matches none of the constants above.
    return symbol->type() ? symbol->type()->m_id : 0;
}

bool isLine(const CDiagRel *symbol)
{
    return symbol->isKindOf(CDiagRelLine::staticClass());
}

bool isFlowLine(const CDiagRel *symbol)
{
    return CDiagRelLine::IsFlowLine(symbol);
}

// Whether outer holds inner entirely, edges included (either y direction).
bool contains(const Rect &outer, const Rect &inner)
{
    const auto lo = [](int a, int b) { return std::min(a, b); };
    const auto hi = [](int a, int b) { return std::max(a, b); };
    // Each pair of edges is sorted first, so a rectangle with top 100 and bottom 0 holds one with
    // top 80 and bottom 20: 20 >= 0 and 80 <= 100. Equal rectangles hold each other.
    return lo(inner.left, inner.right) >= lo(outer.left, outer.right)
           && hi(inner.left, inner.right) <= hi(outer.left, outer.right)
           && lo(inner.top, inner.bottom) >= lo(outer.top, outer.bottom)
           && hi(inner.top, inner.bottom) <= hi(outer.top, outer.bottom);
}

int32_t elementId(const CDiagRel *symbol)
{
    // 0 when the symbol shows no element; findings then carry 0 in that place.
    return symbol->m_pDict ? symbol->m_pDict->id() : 0;
}

// The flow lines that enter and leave a set of lines, with what they carry.
struct Flows
{
    std::vector<const CDiagRelLine *> entering;
    std::vector<const CDiagRelLine *> leaving;
    std::vector<const CObj *> enteringProducts;
    std::vector<const CObj *> leavingProducts;

    void add(const CDiagRelLine *line, bool in)
    {
        auto &lines = in ? entering : leaving;
        // A line already listed on this side is ignored, products included. The two sides are
        // independent, so one line may stand in both.
        if (std::find(lines.begin(), lines.end(), line) != lines.end())
            return;
        lines.push_back(line);
        auto &products = in ? enteringProducts : leavingProducts;
        // Two lines carrying the same product add it once: lines with {A, B} and {B, C} leave the
        // products A, B, C.
        for (const CObj *product : line->CarriedProducts())
            if (std::find(products.begin(), products.end(), product) == products.end())
                products.push_back(product);
    }
};

// A missing end counts as a match, so a line left open at that end is taken as crossing the
// diagram's border. An end that is present but shows no element does not match.
bool endIs(const CDiagRelRect *end, int32_t typeId)
{
    return !end || (end->m_pDict && end->m_pDict->typeId() == typeId);
}

// Compares without regard to order: {A, B} equals {B, A}, while {A} and {A, B} differ by size.
// Looking up one direction is enough only because equal-sized lists without duplicates cannot then
// differ. Two empty lists are equal.
bool sameProducts(const std::vector<const CObj *> &here, const std::vector<const CObj *> &there)
{
    return here.size() == there.size()
           && std::all_of(here.begin(), here.end(), [&there](const CObj *p) {
                  return std::find(there.begin(), there.end(), p) != there.end();
              });
}
} // namespace

// Finds the candidate that stands for this line on another diagram, by the products carried first
// and the FlowPair text of the carried object second. Null means that neither decided, or that
// this is not a flow line.
const CDiagRelLine *CDiagRelLine::HasCounterpart(
    bool entering, const std::vector<const CDiagRelLine *> &candidates) const
{
    (void)entering;
    if (!IsFlowLine(this))
        return nullptr;
    const std::vector<const CObj *> own = CarriedProducts();
    std::vector<const CDiagRelLine *> alike;
    for (const CDiagRelLine *candidate : candidates)
        if (candidate != this && sameProducts(own, candidate->CarriedProducts()))
            alike.push_back(candidate);
    // A single line with the same products wins without a look at FlowPair. With none or several
    // the text has to decide.
    if (alike.size() == 1)
        return alike.front();
    const CDictObj *flow = CarriedObject();
    const QString key = flow ? flow->GetAtrValueText(AtrId::FlowPair) : QString();
    // Without this test two flows that both lack the text would compare equal and be paired.
    if (key.isEmpty())
        return nullptr;
    // With several product matches, the text chooses among those alone; with none, it searches all
    // candidates, so a pair can be found although the products differ. The first hit in list order
    // is returned.
    for (const CDiagRelLine *candidate : alike.empty() ? candidates : alike) {
        const CDictObj *other = candidate->CarriedObject();
        if (candidate != this && other && other->GetAtrValueText(AtrId::FlowPair) == key)
            return candidate;
    }
    return nullptr;
}

CheckTally CDiagObj::CheckConsistency(const AnalysisContext &ctx) const
{
    CheckTally tally = CDictVwObj::CheckConsistency(ctx);
    // Other modes end with the base class's result. Of the two that go on, only ModeModel looks at
    // the diagram as a whole; ModeInternal goes straight to the symbols.
    if (ctx.mode != AnalysisContext::ModeModel && ctx.mode != AnalysisContext::ModeInternal)
        return tally;
    const std::vector<CDiagRel *> all = symbols();
    const QString name = GetDisplayName(1);
    if (ctx.mode == AnalysisContext::ModeModel) {
        if (all.empty())
            ReportNumbered(ctx, tally, 25, {m_type ? m_type->m_name : QString(), name},
                           FindingRef{m_id, m_id, 0});

        // A symbol hidden entirely under another one (lines never hide).
        for (size_t i = 0; i < all.size(); ++i) {
            const CDiagRel *lower = all[i];
            if (isLine(lower))
                continue;
            // symbols() runs bottom first, so only later entries can cover this one. With equal
            // rectangles it is therefore the lower symbol that is reported.
            for (size_t j = i + 1; j < all.size(); ++j) {
                const CDiagRel *upper = all[j];
                if (isLine(upper) || !contains(upper->GetRect(), lower->GetRect()))
                    continue;
                ReportNumbered(ctx, tally, 90, {name, symbolName(upper), symbolName(lower)},
                               FindingRef{m_id, elementId(lower), elementId(upper)});
                // One finding for each hidden symbol, naming the lowest symbol that covers it,
                // however many more lie above.
                break;
            }
        }

        if (typeId() == OrgChart)
            checkOrgLines(ctx, tally, all);
        // The root is tested here because checkExternalFlows uses m_root without a test of its
        // own.
        if (typeId() == FlowDiagram && m_root)
            checkExternalFlows(ctx, tally, all);
    }

    // In the whole project the symbols have their own turn.
    if (!ctx.fullScope)
        for (const CDiagRel *symbol : all)
            tally += symbol->CheckConsistency(ctx);
    return tally;
}

void CDiagObj::checkOrgLines(const AnalysisContext &ctx, CheckTally &tally,
                             const std::vector<CDiagRel *> &all) const
{
    const QString name = GetDisplayName(1);
    const auto has = [&all](int32_t id) {
        return std::any_of(all.begin(), all.end(),
                           [id](const CDiagRel *s) { return symbolTypeId(s) == id; });
    };
    // Reported once for the diagram, however many symbols of the two types it holds.
    if (has(LineUnitSymbol) && has(StaffLineSymbol))
        ReportNumbered(ctx, tally, 89, {name}, FindingRef{m_id, m_id, 0});
    for (const CDiagRel *symbol : all) {
        // The isLine test also makes the static_cast to CDiagRelLine below valid.
        if (symbolTypeId(symbol) != LineUnitSymbol || !isLine(symbol))
            continue;
        const auto *rel = dynamic_cast<const CDictRel *>(symbol->m_pDict.get());
        const CDictObj *unit = rel ? rel->m_target : nullptr;
        if (!unit)
            continue;
        Variant value;
        // Stays 0 when the unit yields no value, and 0 matches neither case below, so such a unit
        // gives no finding.
        int32_t kind = 0;
        if (unit->GetAtrValue(ObjAtr(unit, AtrId::UnitKind), value))
            VarToLong(value, kind);
        const int group = GetLineKindGroup(static_cast<const CDiagRelLine *>(symbol)->kind());
        // Only two combinations are reported: kind 1 drawn in group 1, and kind 2 drawn in group
        // 11. Kind 1 in group 11, for example, leaves the text null and passes.
        const char *drawn = kind == 1 && group == 1    ? "Line"
                            : kind == 2 && group == 11 ? "Staff"
                                                       : nullptr;
        if (drawn)
            ReportNumbered(ctx, tally, 88, {unit->GetDisplayName(1), QLatin1String(drawn), name},
                           FindingRef{m_id, unit->id(), symbol->id()});
    }
}

// Compares the flows crossing this diagram's border with those at the root's symbol on each other
// flow diagram. Products are compared first, and single lines only where they agree. Requires a
// root.
void CDiagObj::checkExternalFlows(const AnalysisContext &ctx, CheckTally &tally,
                                  const std::vector<CDiagRel *> &all) const
{
    Flows here;
    for (const CDiagRel *symbol : all) {
        if (!isFlowLine(symbol))
            continue;
        const auto *line = static_cast<const CDiagRelLine *>(symbol);
        // The two tests are separate, so a line with both ends open, or running from a Start
        // element to an End element, counts as entering and as leaving.
        if (endIs(line->source(), Start))
            here.add(line, true);
        if (endIs(line->target(), End))
            here.add(line, false);
    }
    const QString rootName = m_root->GetDisplayName(1);
    const QString name = GetDisplayName(1);
    // The root may be shown on several diagrams, and each such symbol is compared by itself.
    // Symbols on this diagram, on diagrams of another type or not of the rectangle class are
    // passed over.
    for (const CObj *shown : m_root->symbols()) {
        const auto *rect = dynamic_cast<const CDiagRelRect *>(shown);
        const CDictVwObj *other = rect ? rect->m_pDiagram.get() : nullptr;
        if (!other || other == this || other->typeId() != FlowDiagram)
            continue;
        Flows there;
        for (const CDiagRelLine *line : rect->m_incoming)
            if (line && isFlowLine(line))
                there.add(line, true);
        for (const CDiagRelLine *line : rect->m_outgoing)
            if (line && isFlowLine(line))
                there.add(line, false);
        const QString otherName = other->GetDisplayName(1);
        const FindingRef ref{m_id, m_root->id(), other->id()};
        if (!sameProducts(here.enteringProducts, there.enteringProducts)
            || !sameProducts(here.leavingProducts, there.leavingProducts)) {
            ReportNumbered(ctx, tally, 133, {rootName, otherName}, ref);
            // Differing products end the comparison for this symbol, so finding 133 is not
            // followed by 144 or 145 for the same one.
            continue;
        }
        // The lines themselves, where flows may refer to the level above.
        if (!ctx.flowRule || (here.entering.size() == 1 && there.entering.size() == 1))
            continue;
        if (here.entering.size() > there.entering.size()
            || here.leaving.size() < there.leaving.size()) {
            ReportNumbered(ctx, tally, 144, {rootName, otherName, name}, ref);
            continue;
        }
        // The search starts from the other diagram's lines and looks for partners here; each line
        // without one gives a finding of its own.
        for (const CDiagRelLine *line : there.entering)
            if (!line->HasCounterpart(true, here.entering))
                ReportNumbered(ctx, tally, 145, {rootName, otherName, name}, ref);
        for (const CDiagRelLine *line : there.leaving)
            if (!line->HasCounterpart(false, here.leaving))
                ReportNumbered(ctx, tally, 145, {rootName, otherName, name}, ref);
    }
}
