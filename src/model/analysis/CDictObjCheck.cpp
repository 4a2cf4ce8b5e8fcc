// The consistency checks of a dictionary object: its links with relations and
// views in the internal-data scope, and in the model analysis its placement,
// relations, keys, values, duplicates and the rules of activities, units and
// type-1 objects.
#include "CDictObj.h"

#include "AnalysisContext.h"
#include "AnalysisIndex.h"
#include "AnalysisReport.h"
#include "AnalysisServices.h"

#include "CAtrType.h"
#include "CDictObjAtObj.h"
#include "CDictRel.h"
#include "CDictType.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ObjLookups.h"

#include "NumberedMessages.h"
#include "VarConv.h"

#include <Variant.h>

#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace {
// Type codes of the shipped dictionary: 2 diagram and matrix types, 5 types
// excluded from placement checks.
constexpr int32_t ViewTypeCode = 2;
constexpr int32_t UnplacedTypeCode = 5;
constexpr int32_t Activity = 2;
constexpr int32_t OrgUnit = 3;
constexpr int32_t TypeOne = 1;
constexpr int32_t FlowDiagram = 12;
constexpr uint32_t HiddenFromChecks = 0x100;

// Gives 0 for a null object or an attribute that cannot be read, so a comparison with 2 or 3 fails
// for it and a sum is left unchanged.
double atrNumber(const CObj *obj, int32_t atrId)
{
    Variant value;
    double number = 0;
    if (obj && obj->GetAtrValue(ObjAtr(obj, atrId), value))
        VarToDouble(value, number);
    return number;
}

// An empty Variant stands for a null object or an unreadable attribute; the callers skip empty
// values instead of comparing them.
Variant atrValue(const CObj *obj, int32_t atrId)
{
    Variant value;
    if (obj)
        obj->GetAtrValue(ObjAtr(obj, atrId), value);
    return value;
}

// Seven significant digits suit values that were narrowed to float: 0.1 held as a float is
// 0.10000000149 as a double, and prints as 0.1.
QString numberText(double value)
{
    return QString::number(value, 'g', 7);
}

// The tolerance grows with the size of the numbers but never falls below 1e-6. For 1000 and
// 1000.001 it is about 0.002, so they count as equal; 0.5 and 0.501 do not, as theirs is just over
// 1e-6.
bool sameNumber(double a, double b)
{
    return std::fabs(a - b) <= 1e-6 * std::max(1.0, std::fabs(a) + std::fabs(b));
}

bool hasTypeId(const CObj *obj, int32_t typeId)
{
    return obj && obj->typeId() == typeId;
}

// Whether two of the objects may hold the same value: most hold none or each
// its own, and only a repeated one needs the sorted walk that names the
// pairs. A long list goes to the walk unasked.
bool mayRepeat(const std::vector<CObj *> &objs, int32_t atrId)
{
    constexpr qsizetype Compared = 64;
    // True means "perhaps" here: the caller then does the full walk, which finds nothing if no
    // value repeats. Up to 64 objects cost at most 64 * 63 / 2 = 2016 comparisons.
    if (qsizetype(objs.size()) > Compared)
        return true;
    QVarLengthArray<Variant, Compared> values;
    for (const CObj *obj : objs) {
        Variant value = atrValue(obj, atrId);
        // Missing values must not count as equal to each other, the same rule the walk in
        // checkSequenceNumbers follows.
        if (value.isEmpty())
            continue;
        for (const Variant &earlier : values) {
            if (earlier == value)
                return true;
        }
        values.push_back(std::move(value));
    }
    return false;
}
} // namespace

// The base class and the block are checked in every mode; the mode then picks either the link
// check or the model checks. The helpers from checkPlacement on use m_type without testing it and
// rely on the guard here, while checkLinks also runs for an object without a type.
CheckTally CDictObj::CheckConsistency(const AnalysisContext &ctx) const
{
    CheckTally tally = CDict::CheckConsistency(ctx);
    if (m_block) {
        BlockCheckContext block;
        block.simulationData = ctx.simulation;
        block.ownerName = GetDisplayName(1);
        block.owner = this;
        // The block makes its own message pending and calls this to file it under the object's id.
        // Nothing is counted here, because the block returns its counts in the tally added below.
        block.recordFinding = [&ctx, this](int32_t diagramId) {
            FilePendingFinding(ctx, FindingRef{diagramId, m_id, 0});
        };
        tally += m_block->CheckConsistency(block);
    }
    if (ctx.mode == AnalysisContext::ModeInternal) {
        checkLinks(ctx, tally);
        return tally;
    }
    if (ctx.mode != AnalysisContext::ModeModel || !m_type)
        return tally;
    checkPlacement(ctx, tally);
    checkKeysAndValues(ctx, tally);
    checkDuplicates(ctx, tally);
    checkActivityRules(ctx, tally);
    checkSequenceNumbers(ctx, tally);
    checkTypeOneSums(ctx, tally);
    return tally;
}

// Tests each link from the far side: whatever this object lists must point back to it. A null
// entry is a finding too, reported with id 0.
void CDictObj::checkLinks(const AnalysisContext &ctx, CheckTally &tally) const
{
    const QString label = QStringLiteral("DcOId: %1").arg(m_id);
    // Each kind of object has the type code of its kind: views those of
    // diagrams and matrices, every other object any other (ordinary,
    // intermediate, hidden or unplaced types alike).
    const bool isView = isKindOf(CDictVwObj::staticClass());
    if (m_type && (m_type->m_typeCode == ViewTypeCode) != isView)
        ReportText(ctx, tally, label + QStringLiteral("; Fout DictObjType type"),
                   FindingRef{0, m_id, 0});
    // `end` is the member of the relation that must hold this object: the source for an outgoing
    // relation, the target for an incoming one, the intermediate for a carried one.
    const auto checkList = [&](std::span<CDictRel *const> list, const char *what,
                               NearPointer<CDictObj> CDictRel::*end) {
        for (const CDictRel *rel : list) {
            if (rel && rel->*end == this)
                continue;
            const int32_t relId = rel ? rel->id() : 0;
            ReportText(ctx, tally,
                       QStringLiteral("%1; %2 with id %3 not consistent!")
                           .arg(label, QLatin1String(what))
                           .arg(relId),
                       FindingRef{0, m_id, relId});
        }
    };
    checkList(m_outgoing, "DcRRef", &CDictRel::m_source);
    checkList(m_incoming, "DcRIsRef", &CDictRel::m_target);
    checkList(m_carried, "DcRSub", &CDictRel::m_intermediate);
    for (const CObj *view : rootedViews()) {
        if (view && ViewRootObj(ctx.doc, view) == this)
            continue;
        const int32_t viewId = view ? view->id() : 0;
        ReportText(ctx, tally,
                   QStringLiteral("%1; DiagRoot with id %2 not consistent!").arg(label).arg(viewId),
                   FindingRef{0, m_id, viewId});
    }
}

// Makes two independent findings, so an object that is neither shown nor related gets both 23 and
// 24. The type numbers listed in each condition are exempt from that finding alone.
void CDictObj::checkPlacement(const AnalysisContext &ctx, CheckTally &tally) const
{
    const FindingRef ref{0, m_id, 0};
    const int32_t typeId = m_type->m_id;
    // A diagram or matrix is a view, not something placed or related.
    if (m_type->m_typeCode == UnplacedTypeCode || isKindOf(CDictVwObj::staticClass()))
        return;
    // A type that is not a CDictType, or has no symbol types, cannot be drawn, so its objects are
    // not expected in a diagram.
    const auto *dictType = dynamic_cast<const CDictType *>(m_type.get());
    const bool drawable = dictType && !dictType->m_symbolTypes.empty();
    // The template-line question stands last because its first use in a run collects the shown
    // objects of every view; the cheaper tests settle many objects before it.
    if (drawable && typeId != 41 && typeId != 34 && m_symbols.empty() && rootedViews().empty()
        && !shownByTemplateLine(ctx)) {
        ReportNumbered(ctx, tally, 23, {m_name, m_type->m_name}, ref);
    }
    if (m_outgoing.empty() && m_incoming.empty() && m_carried.empty() && typeId != 87
        && typeId != 142 && typeId != 31 && typeId != 99) {
        ReportNumbered(ctx, tally, 24, {m_name, m_type->m_name}, ref);
    }
}

bool CDictObj::shownByTemplateLine(const AnalysisContext &ctx) const
{
    // Only the diagrams and matrices have text lines: the run's index asks
    // each of them once, so that each unplaced object does not walk them all.
    return ctx.doc && AnalysisIndex::of(ctx).shownByTemplateLine(this);
}

// Reports a missing number or key where the type's flags demand one, then validates the value of
// each slot attribute. One object can give several findings, one for each value that fails.
void CDictObj::checkKeysAndValues(const AnalysisContext &ctx, CheckTally &tally) const
{
    const FindingRef ref{0, m_id, 0};
    if (m_type->testFlag(CObjType::FlagKeyNumber) && m_number == 0)
        ReportNumbered(ctx, tally, 35, {m_name, m_type->m_name}, ref);
    if (m_type->testFlag(CObjType::FlagKeyText) && key().isEmpty())
        ReportNumbered(ctx, tally, 36, {m_name, m_type->m_name}, ref);
    if (m_type->m_regularSlots + m_type->m_userSlots <= 0)
        return;
    for (const CAtrType *atr : m_type->m_atrTypes) {
        if (!atr || atr->m_metaType != CAtrType::MetaSlot)
            continue;
        Variant value;
        GetAtrValue(atr, value);
        // ValidateValue answers the number of the message to report, with 0 for an acceptable
        // value.
        const int number = atr->ValidateValue(value, true);
        if (number == 0)
            continue;
        // ReportNumbered does not fit here, since the text has to be rewritten between showing and
        // filing. This call makes the catalogue text pending without a box; the next one reads it
        // back and puts the type, object and row heading before it, keeping number and prefix. The
        // order of the two cannot be swapped.
        ShowNumberedMessage(uint32_t(number), Variant(), Variant(), Variant(), 0, false, true);
        SetPendingMsg(PendingMsgNumber(), PendingMsgPrefix(),
                      QStringLiteral(" %1 '%2';'%3': %4")
                          .arg(m_type->m_name, m_name, atr->m_rowHead, PendingMsgText()));
        FilePendingFinding(ctx, ref);
        CountLastMsg(tally, false);
    }
}

void CDictObj::checkDuplicates(const AnalysisContext &ctx, CheckTally &tally) const
{
    if (!ctx.doc)
        return;
    // With three objects of one name at positions 3, 7 and 9, a full run reports 3 and 7 but not
    // 9, which has none after it. In a partial run the search covers both directions, because the
    // other object may not be among those checked.
    const AnalysisIndex &index = AnalysisIndex::of(ctx);
    // In the whole project each pair is reported once, for the first of the two.
    const bool afterOnly = ctx.fullScope != 0;
    const FindingRef ref{0, m_id, 0};
    // An empty name, number or key, or one that does not count for the
    // type, is shared with none.
    const auto duplicated = [&](SharedKeys::Kind kind) {
        return index.sharesKey(this, ctx.position, kind, afterOnly);
    };
    if (duplicated(SharedKeys::Name))
        ReportNumbered(ctx, tally, 29, {m_name, m_type->m_name}, ref);
    if (duplicated(SharedKeys::Number))
        ReportNumbered(ctx, tally, 30, {QString::number(m_number), m_type->m_name}, ref);
    if (duplicated(SharedKeys::KeyText))
        ReportNumbered(ctx, tally, 31, {key(), m_type->m_name}, ref);
}

// The responsibility rule and the simulation rules are switched by separate options, so either
// group can run without the other.
void CDictObj::checkActivityRules(const AnalysisContext &ctx, CheckTally &tally) const
{
    if (m_type->m_id != Activity)
        return;
    const FindingRef ref{0, m_id, 0};
    if (ctx.activityRule) {
        // One incoming relation of type 52 is enough, provided its intermediate object has 2 in
        // attribute 1042; a relation without an intermediate does not qualify.
        const bool responsible = std::any_of(m_incoming.begin(), m_incoming.end(), [](auto *rel) {
            return hasTypeId(rel, 52) && rel->m_intermediate
                   && atrNumber(rel->m_intermediate, 1042) == 2;
        });
        if (!responsible)
            ReportNumbered(ctx, tally, 129, {GetDisplayName(1)}, ref);
    }
    if (!ctx.simulation)
        return;
    // Its own flow diagrams: those hidden from checks count only when there
    // is no other.
    std::vector<CDictVwObj *> shown;
    std::vector<CDictVwObj *> hidden;
    for (CObj *view : rootedViews()) {
        auto *diagram = dynamic_cast<CDictVwObj *>(view);
        if (!diagram || diagram->typeId() != FlowDiagram)
            continue;
        ((diagram->m_flags & HiddenFromChecks) ? hidden : shown).push_back(diagram);
    }
    // With one hidden and two other diagrams, the two are used and finding 143 follows. With
    // hidden ones alone, those are used and finding 142 follows.
    const std::vector<CDictVwObj *> &found = shown.empty() ? hidden : shown;
    if (!found.empty()) {
        if (shown.empty())
            ReportNumbered(ctx, tally, 142, {GetDisplayName(1)}, ref, true);
        else if (shown.size() > 1)
            ReportNumbered(ctx, tally, 143, {GetDisplayName(1)}, ref, true);
        AnalysisServices *services = AnalysisServices::installed();
        // The start symbols matter just for an activity without incoming relations, and only the
        // first diagram is asked. Without an installed service the question is skipped, not
        // answered with 0, which would report every such activity.
        if (m_incoming.empty() && services && services->startSymbolCount(found.front()) != 1)
            ReportNumbered(ctx, tally, 153, {GetDisplayName(1), found.front()->GetDisplayName(1)},
                           FindingRef{found.front()->id(), m_id, 0}, true);
    }
    std::vector<const CDictRel *> performers;
    for (const CDictRel *rel : m_incoming) {
        // The search keeps a relation that is listed twice from counting as two performers, which
        // would wrongly pass the size test below.
        if (hasTypeId(rel, 52) && rel->m_intermediate && atrNumber(rel->m_intermediate, 1042) == 3
            && std::find(performers.begin(), performers.end(), rel) == performers.end())
            performers.push_back(rel);
    }
    if (performers.size() > 1) {
        const bool fractional = std::any_of(performers.begin(), performers.end(), [](auto *rel) {
            // Narrowing to float drops tiny rounding remainders: 2.9999999999 becomes 3 and counts
            // as whole, while 2.5 stays fractional.
            const double v = float(atrNumber(rel->m_source, 1056));
            return v != std::trunc(v);
        });
        if (fractional)
            ReportNumbered(ctx, tally, 152, {GetDisplayName(1)}, ref);
    }
}

// Looks for targets of the same object that carry the same order number. Each object type has its
// own pair of relation type and attribute, the pairs that InitRelOrderNumber numbers; other types
// have nothing to test.
void CDictObj::checkSequenceNumbers(const AnalysisContext &ctx, CheckTally &tally) const
{
    int32_t relTypeId = 0;
    int32_t atrId = 0;
    if (m_type->m_id == OrgUnit) {
        relTypeId = 5;
        atrId = 1101;
    } else if (m_type->m_id == Activity) {
        relTypeId = 7;
        atrId = 1102;
    } else {
        return;
    }
    std::vector<CObj *> targets;
    for (CDictRel *rel : m_outgoing)
        if (hasTypeId(rel, relTypeId) && rel->m_target)
            targets.push_back(rel->m_target);
    // Besides saving the sort, this ensures that targets.front() below exists.
    if (targets.size() < 2 || !mayRepeat(targets, atrId))
        return;
    std::vector<CObj *> sorted;
    SortObjList(targets, sorted, true, ObjAtr(targets.front(), atrId));
    // Sorting puts equal numbers side by side, so comparing neighbours is enough. The numbers 1,
    // 2, 2, 2 give two findings, one for each adjacent equal pair, not three.
    for (size_t i = 1; i < sorted.size(); ++i) {
        const Variant a = atrValue(sorted[i - 1], atrId);
        const Variant b = atrValue(sorted[i], atrId);
        // An object without a sequence number has none to repeat.
        if (a.isEmpty() || b.isEmpty() || !(a == b))
            continue;
        ReportNumbered(ctx, tally, 109,
                       {sorted[i - 1]->GetDisplayName(1), sorted[i]->GetDisplayName(1)},
                       FindingRef{0, m_id, sorted[i]->id()});
    }
}

// Compares the object's own attribute 1056 with the sum of attribute 1122 over the sources of its
// incoming type 8 relations.
void CDictObj::checkTypeOneSums(const AnalysisContext &ctx, CheckTally &tally) const
{
    if (m_type->m_id != TypeOne)
        return;
    const double own = float(atrNumber(this, 1056));
    if (ctx.simulation && own == 0) {
        ReportNumbered(ctx, tally, 140, {GetDisplayName(1)}, FindingRef{0, m_id, 0}, true);
        // Stops here so that a zero value is not reported a second time as a wrong sum. With
        // simulation off, zero is compared like other values.
        return;
    }
    double sum = 0;
    bool any = false;
    for (const CDictRel *rel : m_incoming) {
        if (!hasTypeId(rel, 8))
            continue;
        // Tells "no such relation" from "relations that add up to 0"; only the second can be a
        // mismatch.
        any = true;
        sum += float(atrNumber(rel->m_source, 1122));
    }
    // An own value of exactly 1 is accepted whatever the sum. With 2.5 against sources of 1 and 1,
    // the difference 0.5 is far above the tolerance of 0.0000045, so finding 91 shows 2.5 and 2.
    if (any && own != 1 && !sameNumber(own, sum))
        ReportNumbered(ctx, tally, 91, {GetDisplayName(1), numberText(own), numberText(sum)},
                       FindingRef{0, m_id, 0});
}
