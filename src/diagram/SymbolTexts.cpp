/*
 * Turns one text line of a layout template into the text for an element. CollectRelatedObjs picks
 * objects by the line's source type, following relations through followStep, which filters them by
 * type, conditions and diagram; ObjectText makes a string of each object, and LineValue joins the
 * strings. Placeholder works apart from this path, from the line and its template alone.
 * FollowStep and StepEnd open the same filtering and choice of end to other callers, so that their
 * walks agree with the text. No state is kept between calls, and the returned vectors hold the
 * model's own pointers, not copies.
 */
#include "SymbolTexts.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDescriptor.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDict.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CObjType.h"
#include "DescribedObj.h"
#include "DictRelValidation.h"

#include "VarConv.h"

#include "Variant.h"

#include <algorithm>

namespace SymbolTexts {

namespace {

// A condition without an attribute counts as met, and this is tested before the object: a relation
// without an intermediate object still passes unless a condition is set on that object.
bool conditionHolds(const CLayTemplObj::Condition &cond, const CObj *obj)
{
    if (!cond.attr.get())
        return true;
    if (!obj)
        return false;
    Variant value;
    obj->GetAtrValue(cond.attr.get(), value);
    return value == cond.value;
}

// All four conditions must hold: one on the relation itself and one on each object it refers to.
bool stepConditionsHold(const CLayTemplObj::Step &step, const CDictRel &rel)
{
    return conditionHolds(step.conds[CLayTemplObj::DCR], &rel)
           && conditionHolds(step.conds[CLayTemplObj::DCOREF], rel.m_source)
           && conditionHolds(step.conds[CLayTemplObj::DCOISREF], rel.m_target)
           && conditionHolds(step.conds[CLayTemplObj::DCOSUB], rel.m_intermediate);
}

bool shownOn(const CDictRel &rel, const CDictVwObj *diagram)
{
    for (const CObj *symbol : rel.symbols()) {
        if (symbol->GetHoldingView() == diagram)
            return true;
    }
    return false;
}

// The result can be null where the relation lacks that object, so callers must check it or pass it
// through appendOnce.
CDictObj *endOf(const CDictRel &rel, int32_t relEnd)
{
    switch (relEnd) {
    case 1:
        return rel.m_source;
    case 2:
        return rel.m_target;
    default:
        return rel.m_intermediate;
    }
}

// The relations of one step from an object that pass its filters.
std::vector<CDictRel *> followStep(const CLayTemplObj::Step &step, const CDictObj &from,
                                   bool onDiagram, const CDictVwObj *diagram)
{
    // This is a reference to the object's own list, so nothing in the loop may change the object's
    // relations.
    const CompactList<CDictRel *> &list = step.relStart == 1   ? from.m_outgoing
                                          : step.relStart == 2 ? from.m_incoming
                                                               : from.m_carried;
    const CObjType *wanted = step.relType.get();
    // The cast gives null for a type that is not a relation type; such a type is then matched by
    // identity alone. With no type set, relations of every type go on to the conditions.
    const auto *wantedRelType = dynamic_cast<const CDictRelType *>(wanted);
    std::vector<CDictRel *> out;
    for (CDictRel *rel : list) {
        if (!rel)
            continue;
        // A type standing for a generic one reaches the generic relations between its end types.
        if (wanted
            && !(wantedRelType ? RelCountsAsType(rel, wantedRelType) : rel->m_type == wanted))
            continue;
        if (!stepConditionsHold(step, *rel))
            continue;
        if (onDiagram && !shownOn(*rel, diagram))
            continue;
        out.push_back(rel);
    }
    return out;
}

// Keeps the order of first arrival and drops nulls: A, B, null, A gives A, B. LineValue relies on
// this when it dereferences the entries.
void appendOnce(std::vector<CObj *> &list, CObj *obj)
{
    if (obj && std::find(list.begin(), list.end(), obj) == list.end())
        list.push_back(obj);
}

} // namespace

std::vector<CObj *> CollectRelatedObjs(const CLayTemplObj &line, CDict *element,
                                       const CDictVwObj *diagram, const CDiagRel *symbol,
                                       std::vector<CDictRel *> *passed)
{
    std::vector<CObj *> out;
    if (!element)
        return out;
    const bool showObjects = line.m_bin & CLayTemplObj::FlagShowObjects;
    // A product's line listing the flow relations that carry it shows, on a
    // diagram, only those whose flows are drawn against the product's symbol.
    const auto firstStep = [&](const CDictObj &from) {
        const auto &step = line.m_steps[0];
        std::vector<CDictRel *> rels =
            followStep(step, from, line.m_bin & CLayTemplObj::FlagStep1OnDiagram, diagram);
        // Erasing before passed is filled keeps the dropped relations out of the caller's list,
        // and out of the second step too.
        if (symbol && !showObjects && step.relType.id() == CDiagRelLine::AnnotationRelType)
            std::erase_if(rels, [&](const CDictRel *rel) {
                return !symbol->TouchesRelatedSymbol(diagram, rel->m_source);
            });
        // Appends, so whatever the caller already had in the list stays.
        if (passed)
            passed->insert(passed->end(), rels.begin(), rels.end());
        return rels;
    };
    // Null for an element that has no relation lists to walk; the one-step and two-step sources
    // then yield nothing, while SourceOwn still returns the element.
    auto *obj =
        element->isKindOf(CDictObj::staticClass()) ? static_cast<CDictObj *>(element) : nullptr;
    switch (line.m_type) {
    case CLayTemplObj::SourceOwn:
        out.push_back(element);
        break;
    case CLayTemplObj::SourceIntermediate:
        if (element->isKindOf(CDictRel::staticClass()))
            appendOnce(out, static_cast<CDictRel *>(element)->m_intermediate);
        break;
    case CLayTemplObj::SourceOneStep: {
        if (!obj)
            break;
        const auto &step = line.m_steps[0];
        // The cast gives both branches of the conditional the common type CObj *.
        for (CDictRel *rel : firstStep(*obj))
            appendOnce(out, showObjects ? static_cast<CObj *>(endOf(*rel, step.relEnd)) : rel);
        break;
    }
    case CLayTemplObj::SourceTwoSteps: {
        if (!obj)
            break;
        const auto &first = line.m_steps[0];
        const auto &second = line.m_steps[1];
        for (CDictRel *rel : firstStep(*obj)) {
            const CDictObj *middle = endOf(*rel, first.relEnd);
            if (!middle)
                continue;
            // Nothing excludes the starting element here, so a second step that leads back to it
            // lists it as well.
            for (CDictRel *rel2 : followStep(
                     second, *middle, line.m_bin & CLayTemplObj::FlagStep2OnDiagram, diagram)) {
                appendOnce(out,
                           showObjects ? static_cast<CObj *>(endOf(*rel2, second.relEnd)) : rel2);
                // Unlike out, this list may repeat a relation: when two first-step relations reach
                // the same middle object, its second-step relations are entered twice.
                if (passed)
                    passed->push_back(rel2);
            }
        }
        break;
    }
    default:
        break;
    }
    return out;
}

// Applies only the step's own filters; the narrowing by symbol that CollectRelatedObjs makes for
// its first step is not part of it. The step number indexes m_steps directly, so it must be valid.
std::vector<CDictRel *> FollowStep(const CLayTemplObj &line, int step, const CDictObj &from,
                                   const CDictVwObj *diagram)
{
    const uint32_t onDiagram =
        step == 0 ? CLayTemplObj::FlagStep1OnDiagram : CLayTemplObj::FlagStep2OnDiagram;
    return followStep(line.m_steps[size_t(step)], from, (line.m_bin & onDiagram) != 0, diagram);
}

CDictObj *StepEnd(const CDictRel &rel, int32_t relEnd)
{
    return endOf(rel, relEnd);
}

QString ObjectText(const CLayTemplObj &line, const CObj &obj)
{
    // A set attribute decides alone: if its value gives an empty text, neither the descriptor nor
    // the name is tried.
    if (const CAtrType *atr = line.m_idAttr.get()) {
        Variant value;
        obj.GetAtrValue(atr, value);
        return VarToString(value);
    }
    if (const CDescriptor *desc = line.m_idDesr.get())
        return desc->composeText(DescribedObj(obj), nullptr);
    return obj.GetName();
}

QString LineValue(const CLayTemplObj &line, CDict *element, const CDictVwObj *diagram,
                  const CDiagRel *symbol)
{
    QStringList pieces;
    // An object with an empty text still takes its place: "A", "" and "B" give A, an empty line
    // and B.
    for (const CObj *obj : CollectRelatedObjs(line, element, diagram, symbol))
        pieces.append(ObjectText(line, *obj));
    return pieces.join(QLatin1Char('\n'));
}

QString Placeholder(const CLayTemplObj &line, const CLayTempl &templ)
{
    const CObjType *type = line.GetRefObj(templ);
    const CAtrType *atr = line.m_idAttr.get();
    if (!atr)
        return QLatin1Char('<') + (type ? type->GetTypeName(1) : QString()) + QLatin1Char('>');
    Variant value;
    int32_t defType = 0;
    // The default is used only if the type is known, the lookup succeeds and the text is not
    // empty; otherwise the attribute's own heading stands in. defType is only filled by the call
    // and not read here.
    if (type && GetObjTypeAtrDefault(type, atr, value, defType)) {
        const QString text = VarToString(value);
        if (!text.isEmpty())
            return QLatin1Char('<') + text + QLatin1Char('>');
    }
    return QLatin1Char('<') + atr->m_rowHead + QLatin1Char('>');
}

} // namespace SymbolTexts
