// The consistency checks of the model objects' common parts: the root's
// integrity in the internal-data scope, the links between an element and the
// symbols that show it, and a view's links with its elements.
#include "CObj.h"

#include "AnalysisContext.h"
#include "AnalysisIndex.h"
#include "AnalysisReport.h"

#include "CDict.h"
#include "CDiagRelType.h"
#include "CDictType.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include <algorithm>

CheckTally CObj::CheckConsistency(const AnalysisContext &ctx) const
{
    CheckTally tally;
    if (ctx.mode != AnalysisContext::ModeInternal)
        return tally;
    const QString name = GetDisplayName(1);
    const FindingRef ref{0, m_id, 0};
    // Id 0 is reported once and skips the search for duplicates.
    if (m_id == 0) {
        ReportText(ctx, tally, QStringLiteral("Obj '%1', has m_nObjId nul!").arg(name), ref);
    } else if (ctx.doc) {
        const AnalysisIndex &index = AnalysisIndex::of(ctx);
        // A caller walking the whole list passes the position, which also tells apart two entries
        // of the same object; otherwise the index looks it up.
        const int own = ctx.position >= 0 ? ctx.position : index.positionOf(this);
        const CProjDoc::ObjList &list = ctx.doc->GetObjList();
        for (int pos : index.positionsOfId(m_id)) {
            // Only later positions count, so each pair is reported once. With one id at positions
            // 3, 7 and 9, the object at 3 reports two findings, the one at 7 reports one and the
            // one at 9 none.
            if (pos <= own)
                continue;
            // OBJ means the same object is in the list twice, ID that another object carries the
            // same id.
            const bool same = list[size_t(pos)].get() == this;
            ReportText(ctx, tally,
                       QStringLiteral("Obj '%1', id %2, %3 komt dubbel voor!")
                           .arg(name)
                           .arg(m_id)
                           .arg(same ? QStringLiteral("OBJ") : QStringLiteral("ID")),
                       ref);
        }
    }
    if (!m_type) {
        ReportText(ctx, tally, QStringLiteral("ERROR - Obj '%1', has m_pObjType null!").arg(name),
                   ref);
        // The class comparison below needs the type. Only this level stops:
        // CDict::CheckConsistency still goes on to the symbols.
        return tally;
    }
    // The classes pair by name: an object of class CDictRel must have a type of class
    // CDictRelType.
    const QString expected = QLatin1String(runtimeClass()->className) + QStringLiteral("Type");
    const QString actual = QLatin1String(m_type->runtimeClass()->className);
    if (actual != expected)
        ReportText(
            ctx, tally,
            QStringLiteral("Obj '%1', has type %2, should be %3").arg(name, actual, expected), ref);
    return tally;
}

CheckTally CDict::CheckConsistency(const AnalysisContext &ctx) const
{
    CheckTally tally = CObj::CheckConsistency(ctx);
    if (ctx.mode != AnalysisContext::ModeInternal)
        return tally;
    const QString label = QStringLiteral("DictId: %1").arg(m_id);
    // Null when the type is missing or of another class; each symbol that reaches the type test is
    // then reported.
    const auto *dictType = dynamic_cast<const CDictType *>(m_type.get());
    for (const CObj *symbol : m_symbols) {
        if (!symbol)
            continue;
        const FindingRef ref{0, m_id, symbol->id()};
        if (symbol->GetShownElement() != this) {
            ReportText(
                ctx, tally,
                QStringLiteral("%1; DaR with id %2 not consistent!").arg(label).arg(symbol->id()),
                ref);
            // A symbol that shows another element gets no type finding as well, so each entry
            // yields at most one.
            continue;
        }
        // Matrix columns and rows stand for any object.
        if (symbol->IsMatrixHeader())
            continue;
        // Compares type pointers, so the symbol's type must itself be in the list; a type derived
        // from a listed one does not count.
        const bool listed =
            dictType
            && std::any_of(dictType->m_symbolTypes.begin(), dictType->m_symbolTypes.end(),
                           [symbol](const auto *t) { return t == symbol->type(); });
        if (!listed)
            ReportText(
                ctx, tally,
                QStringLiteral("%1, DaR with id %2: error Types").arg(label).arg(symbol->id()),
                ref);
    }
    return tally;
}

CheckTally CDictVwObj::CheckConsistency(const AnalysisContext &ctx) const
{
    CheckTally tally = CDictObj::CheckConsistency(ctx);
    if (ctx.mode != AnalysisContext::ModeInternal)
        return tally;
    const QString label = QStringLiteral("DictVwObjId: %1").arg(m_id);
    for (const CObj *element : m_elements) {
        // The element must name this view as its holder. A null entry is reported too, with
        // element id 0, unlike in the symbol loop of CDict, which skips it.
        if (element && element->GetHoldingView() == this)
            continue;
        const int32_t elementId = element ? element->id() : 0;
        // The view fills the diagram field as well as the object field, since it is itself the
        // diagram the finding belongs to.
        ReportText(ctx, tally,
                   QStringLiteral("%1; DaR with id %2 not consistent!").arg(label).arg(elementId),
                   FindingRef{m_id, m_id, elementId});
    }
    return tally;
}
