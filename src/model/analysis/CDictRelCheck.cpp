// The consistency checks of a relation: its links with the objects it joins
// in the internal-data scope, and in the model analysis the flows that lack
// an end.
#include "CDictRel.h"

#include "AnalysisContext.h"
#include "AnalysisReport.h"

#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"

#include <algorithm>

namespace {
constexpr int32_t ParticipationRel = 52; // "INOACT": a performer's link to an activity
// Type id that checkLinks requires of the intermediate object of a ParticipationRel relation.
constexpr int32_t ParticipationObj = 48;
constexpr int32_t ProductRel = 39;

// Looks only at the relations leaving the object. A null object gives false and null entries are
// passed over, so callers may hand in an end that is not set.
bool isSourceOfType(const CDictObj *obj, int32_t relTypeId)
{
    return obj
           && std::any_of(obj->m_outgoing.begin(), obj->m_outgoing.end(),
                          [relTypeId](const CDictRel *r) { return r && r->typeId() == relTypeId; });
}
} // namespace

CheckTally CDictRel::CheckConsistency(const AnalysisContext &ctx) const
{
    // In model mode the base checks shown here return an empty tally, so the findings there come
    // from checkEnds; in internal mode the link findings add to those of the base.
    CheckTally tally = CDict::CheckConsistency(ctx);
    if (ctx.mode == AnalysisContext::ModeInternal)
        checkLinks(ctx, tally);
    else if (ctx.mode == AnalysisContext::ModeModel && !ctx.flowRule)
        checkEnds(ctx, tally);
    return tally;
}

void CDictRel::checkLinks(const AnalysisContext &ctx, CheckTally &tally) const
{
    const QString label = QStringLiteral("DcRId: %1").arg(m_id);
    const CDictRelType *type = relType();
    // A relation whose type has exactly one super type is reported, with the ids of both types. No
    // super type, or two or more, gives no finding here.
    if (m_type && m_type->m_superTypes.size() == 1 && m_type->m_superTypes.front())
        ReportText(
            ctx, tally,
            QStringLiteral("Fout DictRelType type: te laag ObjType: %1; beschikbare super: %2")
                .arg(m_type->m_id)
                .arg(m_type->m_superTypes.front()->m_id),
            FindingRef{0, m_id, 0});
    // One row per end, so that the same two tests serve all three: the object, the list on it that
    // must hold this relation, the type the relation type prescribes, and the name used in the
    // message.
    struct End
    {
        const CDictObj *obj;
        const CompactList<CDictRel *> CDictObj::*list;
        const CObjType *expected;
        const char *name;
    };
    // Without a relation type each expected type is null, which switches off the type test below
    // but leaves the back-link test working.
    const End ends[] = {
        {m_source, &CDictObj::m_outgoing, type ? type->m_ref : nullptr, "DcORef"},
        {m_target, &CDictObj::m_incoming, type ? type->m_isRef : nullptr, "DcOIsRef"},
        {m_intermediate, &CDictObj::m_carried, type ? type->m_sub : nullptr, "DcOSub"},
    };
    for (const End &end : ends) {
        // An end that is not set is no finding here; checkEnds reports a missing source or target
        // in the model analysis.
        if (!end.obj)
            continue;
        const FindingRef ref{0, m_id, end.obj->id()};
        const auto &list = end.obj->*end.list;
        // The link must hold both ways: the relation points at the object, and the object's
        // matching list must contain this relation.
        if (std::find(list.begin(), list.end(), this) == list.end())
            ReportText(ctx, tally,
                       QStringLiteral("%1; %2 with id %3 not consistent!")
                           .arg(label, QLatin1String(end.name))
                           .arg(end.obj->id()),
                       ref);
        const CObjType *actual = end.obj->type();
        // The exact type passes, and so does one that includes it. An object without a type fails
        // as soon as a type is expected.
        if (end.expected && actual != end.expected
            && !(actual && actual->IncludesType(end.expected)))
            ReportText(ctx, tally,
                       QStringLiteral("%1, %2 with id %3: error Types")
                           .arg(label, QLatin1String(end.name))
                           .arg(end.obj->id()),
                       ref);
    }
    // A missing source gives 0, which matches neither 1 nor 3 and so skips the block.
    const int32_t sourceType = m_source ? m_source->typeId() : 0;
    if ((sourceType == 1 || sourceType == 3) && m_target && m_target->typeId() == 2) {
        const FindingRef ref{0, m_id, 0};
        // The tests run from general to specific and yield at most one finding. From a source of
        // type 1 to a target of type 2, a relation of type 39 is reported as such and its
        // intermediate is not looked at.
        if (typeId() != ParticipationRel)
            ReportText(ctx, tally,
                       QStringLiteral("Fout DictRelType type: geen INOACT, maar %1").arg(typeId()),
                       ref);
        else if (!m_intermediate)
            ReportText(ctx, tally, QStringLiteral("DictRelType INOACT heeft geen Sub!"), ref);
        else if (m_intermediate->typeId() != ParticipationObj)
            ReportText(
                ctx, tally,
                QStringLiteral("DictRelType INOACT heeft wel Sub maar van verkeerde type: %1")
                    .arg(m_intermediate->typeId()),
                ref);
    }
}

void CDictRel::checkEnds(const AnalysisContext &ctx, CheckTally &tally) const
{
    if (m_source && m_target)
        return;
    // A flow of a sub-process whose products go on: it refers to the level above.
    if ((typeId() == 56 || typeId() == 139) && isSourceOfType(m_intermediate, ProductRel))
        return;
    // Stays 0 when there is no first symbol or that symbol has no holding view; later symbols are
    // not tried.
    int32_t diagramId = 0;
    if (!m_symbols.empty() && m_symbols.front())
        if (const CObj *view = m_symbols.front()->GetHoldingView())
            diagramId = view->id();
    const CDictRelType *type = relType();
    const QString relName = type ? type->m_relName : QString();
    // Does not test its argument for null, so callers must do that first.
    const auto typeName = [](const CDictObj *o) {
        return o->type() ? o->type()->m_name : QString();
    };
    // With both ends missing only message 26 appears, with empty target texts and object id 0.
    // Message 28 therefore implies that the source exists.
    if (!m_source) {
        const QString targetType = m_target ? typeName(m_target) : QString();
        const QString targetName = m_target ? m_target->GetDisplayName(1) : QString();
        ReportNumbered(ctx, tally, 26, {relName, targetType, targetName},
                       FindingRef{diagramId, m_id, m_target ? m_target->id() : 0});
    } else {
        ReportNumbered(ctx, tally, 28, {typeName(m_source), m_source->GetDisplayName(1), relName},
                       FindingRef{diagramId, m_id, m_source->id()});
    }
}
