// Whether a diagram shows a change: some symbol's layout template has a text
// line that shows the changed object, or the changed attribute of it, or
// selects related objects by a condition on that attribute.
#include "CDiagObj.h"

#include "CDiagRel.h"
#include "SymbolTexts.h"

#include <CDescriptor.h>
#include <CDict.h>
#include <CDictRel.h>
#include <CLayTempl.h>
#include <CLayTemplObj.h>

#include <Variant.h>

#include <algorithm>

namespace {
bool lineShowsAtr(const CLayTemplObj &line, const CAtrType *atr)
{
    if (line.m_idAttr.get())
        return line.m_idAttr.get() == atr;
    const CDescriptor *desc = line.m_idDesr.get();
    return desc && desc->UsesAttribute(atr);
}

bool contains(const std::vector<CObj *> &list, const CObj *obj)
{
    return std::find(list.begin(), list.end(), obj) != list.end();
}

// A relation the line collected is selected by a condition on the changed
// attribute whose value is the old or the new one.
bool conditionMatches(const CLayTemplObj &line, const CAtrType *atr, const Variant &oldValue,
                      const Variant &newValue)
{
    for (const CLayTemplObj::Step &step : line.m_steps) {
        for (const CLayTemplObj::Condition &cond : step.conds) {
            if (cond.attr.get() == atr && (cond.value == oldValue || cond.value == newValue))
                return true;
        }
    }
    return false;
}

bool relationTouches(const CObj *rel, const CObj *obj)
{
    const auto *r = dynamic_cast<const CDictRel *>(rel);
    return r && (r == obj || r->m_source == obj || r->m_target == obj || r->m_intermediate == obj);
}

// Each text line of each symbol's layout template, with the symbol and the
// element it shows, until visit answers true.
template <class Symbols, class Visit>
bool anyTemplateLine(const Symbols &symbols, Visit visit)
{
    for (CDiagRel *symbol : symbols) {
        CDict *element = symbol ? symbol->m_pDict.get() : nullptr;
        const CLayTempl *templ = symbol ? symbol->layTempl() : nullptr;
        if (!element || !templ)
            continue;
        for (const auto &line : templ->m_objects) {
            if (line && visit(symbol, element, *line))
                return true;
        }
    }
    return false;
}
} // namespace

bool CDiagObj::ShowsChange(CObj *obj, const CAtrType *atr, const Variant &oldValue,
                           const Variant &newValue) const
{
    if (!obj)
        return false;
    return anyTemplateLine(symbols(), [&](CDiagRel *symbol, CDict *element,
                                          const CLayTemplObj &line) {
        if (line.m_type == CLayTemplObj::SourceOwn)
            return element == obj && (!atr || lineShowsAtr(line, atr));
        // A relation made or deleted counts where a step passes it, also
        // when the line shows the objects it reaches: one of them comes or goes.
        std::vector<CDictRel *> passed;
        const std::vector<CObj *> related =
            SymbolTexts::CollectRelatedObjs(line, element, this, symbol, atr ? nullptr : &passed);
        const bool reached =
            contains(related, obj)
            || std::any_of(related.begin(), related.end(),
                           [obj](const CObj *rel) { return relationTouches(rel, obj); })
            || std::find(passed.begin(), passed.end(), obj) != passed.end();
        return reached
               && (!atr || lineShowsAtr(line, atr)
                   || conditionMatches(line, atr, oldValue, newValue));
    });
}

void CDiagObj::CollectShownObjs(std::vector<const CObj *> &shown) const
{
    anyTemplateLine(symbols(), [&](CDiagRel *symbol, CDict *element, const CLayTemplObj &line) {
        if (line.m_type == CLayTemplObj::SourceOwn) {
            shown.push_back(element);
            return false;
        }
        for (const CObj *related : SymbolTexts::CollectRelatedObjs(line, element, this, symbol)) {
            shown.push_back(related);
            if (const auto *rel = dynamic_cast<const CDictRel *>(related)) {
                shown.push_back(rel->m_source);
                shown.push_back(rel->m_target);
                shown.push_back(rel->m_intermediate);
            }
        }
        return false;
    });
}
