/*
 * Builds the submenus for a symbol's relation lines and carries out adding or replacing the object
 * such a line shows. Menu commands carry a line's position among the relation lines, and
 * FindNthEntryOfKind2Or3 turns that position back into the line. AddOrReplaceRelatedObj first
 * follows the line's one or two steps to see what it reaches now, then asks for an object and
 * makes the relations. Its changes lie in one undo transaction, which is rolled back on each
 * refusal or cancelled dialog after it has opened.
 */
#include "RelSubmenus.h"

#include "CDiagRel.h"
#include "SymbolTexts.h"

#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDiagRelType.h"
#include "CDictVwObj.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"

#include "MenuBuilder.h"

#include <QMenu>

#include <algorithm>

namespace RelSubmenus {

namespace {

bool isRelLine(const CLayTemplObj &line)
{
    return line.m_type == CLayTemplObj::SourceOneStep
           || line.m_type == CLayTemplObj::SourceTwoSteps;
}

void keepMsg(uint32_t number, const QString &text = QString())
{
    ShowMsg1(number, Variant::fromString(text), 0, true, true);
}

// The type of the object a step reaches.
CDictObjType *endType(const CDictRelType *relType, int32_t relEnd)
{
    if (!relType)
        return nullptr;
    // End 1 is the referring type and 2 the referred one; other values mean the type of the
    // relation's intermediate object. endCondition picks by the same codes, so the two must be
    // changed together.
    switch (relEnd) {
    case 1:
        return relType->m_ref;
    case 2:
        return relType->m_isRef;
    default:
        return relType->m_sub;
    }
}

// The condition a step puts on the object it reaches.
const CLayTemplObj::Condition &endCondition(const CLayTemplObj::Step &step)
{
    switch (step.relEnd) {
    case 1:
        return step.conds[CLayTemplObj::DCOREF];
    case 2:
        return step.conds[CLayTemplObj::DCOISREF];
    default:
        return step.conds[CLayTemplObj::DCOSUB];
    }
}

// Messages 100 and 101: what the step may not reach from here.
bool stepRefused(const CDiagRel *symbol, const CDictRelType *relType, const CObjType *target)
{
    if (target && target->m_typeCode == 3) {
        keepMsg(100, target->GetTypeName(1));
        return true;
    }
    const CObjType *diagType = symbol->m_pDiagram ? symbol->m_pDiagram->type() : nullptr;
    // This refusal concerns relation types that have an intermediate type and for which the
    // symbol's diagram type has a symbol type of its own. A symbol without a diagram skips it.
    if (relType && relType->m_sub && diagType
        && FindDiagRelType(relType->m_symbolTypes, diagType, relType)) {
        keepMsg(101, relType->GetTypeName(1));
        return true;
    }
    return false;
}

// The user's object for a step: picked or named in the select-or-create
// dialog. Null when cancelled.
CDictObj *askObject(CProjDoc *doc, const CLayTemplObj::Step &step, CObjType *type,
                    const CObjType *intermediateType, const CObjType *replaceType, bool *replace)
{
    SelObjRequest request;
    request.mode = SelObjRequest::NewOrExisting;
    if (type)
        request.allowedTypes.push_back(type);
    request.intermediateType = intermediateType;
    request.replaceRelType = replaceType;
    const CLayTemplObj::Condition &cond = endCondition(step);
    // A condition on the reached object is passed on as a filter, so that the dialog can hold the
    // choice to objects the line would show.
    if (cond.attr.get()) {
        request.filterAtr = cond.attr.get();
        request.filterValue = cond.value;
    }
    int status = SelObjRequest::NewOrExisting;
    CDictObj *chosen = PromptNewDictObj(doc, true, &status, type, &request);
    if (replace)
        *replace = request.replace;
    return chosen;
}

// A new relation of the step from an object to another, with the step's
// condition values on the relation and its intermediate object.
CDictRel *relate(CProjDoc *doc, const CLayTemplObj::Step &step, CDictRelType *relType,
                 CDictObj *from, CDictObj *to)
{
    // When the type resolves to a single relation type, the relation is made with that one;
    // otherwise the step's own type stays.
    if (auto *single = dynamic_cast<CDictRelType *>(relType->GetSingleListItem()))
        relType = single;
    // The step says on which side it starts. With relStart 2, going from A to B creates a relation
    // whose source is B and whose target is A, so that following the step from A leads to B.
    CDictObj *source = step.relStart == 2 ? to : from;
    CDictObj *target = step.relStart == 2 ? from : to;
    auto *rel = new CDictRel(doc, relType, nullptr, source, target);
    // The line follows relations that meet its conditions, so the new one is given the same
    // values. They are set with undo, as part of the caller's transaction.
    if (const CAtrType *atr = step.conds[CLayTemplObj::DCR].attr.get())
        rel->SetAtrValue(CObj::SetUndo, doc, atr, step.conds[CLayTemplObj::DCR].value);
    if (const CAtrType *atr = step.conds[CLayTemplObj::DCOSUB].attr.get();
        atr && rel->m_intermediate)
        rel->m_intermediate->SetAtrValue(CObj::SetUndo, doc, atr,
                                         step.conds[CLayTemplObj::DCOSUB].value);
    return rel;
}

} // namespace

// Counts relation lines from 0 in template order, as AppendRelSubmenus does. In a template of
// text, relation, text, relation, n = 1 gives the fourth line. Null for a negative n, or one past
// the last relation line.
CLayTemplObj *FindNthEntryOfKind2Or3(const CDiagRel *symbol, int n)
{
    const CLayTempl *templ = symbol ? symbol->layTempl() : nullptr;
    if (!templ || n < 0)
        return nullptr;
    for (const auto &line : templ->m_objects) {
        // The count goes down just on relation lines, because the second test does not run for
        // others.
        if (isRelLine(*line) && n-- == 0)
            return line.get();
    }
    return nullptr;
}

void AppendRelSubmenus(const CDiagRel *symbol, QMenu *menu, const MenuBuilder &builder)
{
    const CLayTempl *templ = symbol ? symbol->layTempl() : nullptr;
    if (!templ || !menu)
        return;
    int r = 0;
    for (const auto &line : templ->m_objects) {
        // Lines beyond MaxLines get no submenu, which keeps r below MaxLines in both command
        // ranges. Skipped lines of other kinds do not advance r, so it stays the number
        // FindNthEntryOfKind2Or3 expects.
        if (!isRelLine(*line) || r >= MaxLines)
            continue;
        // The separator comes with the first submenu, so a template without relation lines leaves
        // the menu unchanged.
        if (r == 0)
            menu->addSeparator();
        const CObjType *type = line->GetRefObj(*templ);
        auto *popup = new QMenu(type ? type->GetTypeName(1) : QString(), menu);
        popup->addAction(builder.createCommandAction(
            CmdFirstAddOrReplace + r, QStringLiteral("&Add or Replace Object (new or existing)"),
            popup));
        popup->addAction(builder.createCommandAction(CmdFirstProperties + r,
                                                     QStringLiteral("&Properties..."), popup));
        menu->addMenu(popup);
        ++r;
    }
}

// Returns the chosen object, or null when nothing was changed. The symbol must show a dictionary
// object and lie on a diagram of a writable document.
CDictObj *AddOrReplaceRelatedObj(CDiagRel *symbol, const CLayTemplObj *line)
{
    auto *obj = symbol ? dynamic_cast<CDictObj *>(symbol->GetShownElement()) : nullptr;
    CProjDoc *doc = obj && symbol->m_pDiagram ? symbol->m_pDiagram->document() : nullptr;
    if (!doc || !line || !isRelLine(*line) || doc->IsReadOnly())
        return nullptr;
    const CDictVwObj *diagram = symbol->m_pDiagram;
    const bool twoSteps = line->m_type == CLayTemplObj::SourceTwoSteps;
    const int last = twoSteps ? 1 : 0;
    const CLayTemplObj::Step &finalStep = line->m_steps[size_t(last)];
    auto *finalType = dynamic_cast<CDictRelType *>(finalStep.relType.get());

    // What the line designates now, per step.
    std::vector<CDictObj *> middles;
    std::vector<CDictRel *> finalRels;
    if (twoSteps) {
        for (CDictRel *rel : SymbolTexts::FollowStep(*line, 0, *obj, diagram)) {
            CDictObj *middle = SymbolTexts::StepEnd(*rel, line->m_steps[0].relEnd);
            // Two relations may lead to the same middle object. It is entered once, or it would
            // count as two middles below and its final relations would be collected twice.
            if (middle && std::find(middles.begin(), middles.end(), middle) == middles.end())
                middles.push_back(middle);
        }
        for (CDictObj *middle : middles) {
            for (CDictRel *rel : SymbolTexts::FollowStep(*line, 1, *middle, diagram))
                finalRels.push_back(rel);
        }
    } else {
        finalRels = SymbolTexts::FollowStep(*line, 0, *obj, diagram);
    }
    // A line that reaches nothing now can be filled only if its flag for showing objects is set.
    // This test comes before the transaction opens, so there is nothing to roll back.
    if (finalRels.empty() && !(line->m_bin & CLayTemplObj::FlagShowObjects)) {
        keepMsg(83, finalType ? finalType->GetTypeName(1) : QString());
        return nullptr;
    }

    UndoTransaction trx(doc);
    if (trx.refused())
        return nullptr;
    CDictObj *start = obj;
    if (twoSteps) {
        const CLayTemplObj::Step &first = line->m_steps[0];
        auto *firstType = dynamic_cast<CDictRelType *>(first.relType.get());
        // With several middle objects it is not clear which one the new object should hang on, so
        // nothing is changed and the message gives their number.
        if (middles.size() > 1) {
            trx.rollBack();
            keepMsg(84, QString::number(middles.size()));
            return nullptr;
        }
        if (middles.size() == 1) {
            start = middles.front();
        } else {
            // No middle object exists yet, so the user chooses one first. The type the second step
            // will reach goes along with the request.
            CDictObjType *middleType = endType(firstType, first.relEnd);
            if (!firstType || stepRefused(symbol, firstType, middleType)) {
                trx.rollBack();
                return nullptr;
            }
            start = askObject(doc, first, middleType, endType(finalType, finalStep.relEnd), nullptr,
                              nullptr);
            if (!start) {
                trx.rollBack();
                return nullptr;
            }
            // The first relation exists before the final object is asked for. Cancelling the
            // second dialog must therefore roll back, or a middle object would stay related with
            // nothing behind it.
            relate(doc, first, firstType, obj, start);
        }
    }

    CDictObjType *targetType = endType(finalType, finalStep.relEnd);
    if (!finalType || stepRefused(symbol, finalType, targetType)) {
        trx.rollBack();
        return nullptr;
    }
    bool replace = false;
    // A relation type to replace is named just when the line already reaches something; on an
    // empty line the dialog has nothing to offer for replacement.
    CDictObj *chosen = askObject(doc, finalStep, targetType, nullptr,
                                 finalRels.empty() ? nullptr : finalType, &replace);
    if (!chosen) {
        trx.rollBack();
        return nullptr;
    }
    // An object the line already reaches would get a second, equal relation. Message 64 is shown
    // instead, and this holds for replacing as well as for adding.
    for (const CDictRel *rel : finalRels) {
        if (SymbolTexts::StepEnd(*rel, finalStep.relEnd) == chosen) {
            trx.rollBack();
            keepMsg(64);
            return nullptr;
        }
    }
    // Replacing deletes all final relations the line follows, not a chosen one: a line reaching
    // three objects loses three relations and gains one. In a two-step line the relation to the
    // middle object stays.
    if (replace) {
        for (CDictRel *rel : finalRels)
            rel->Delete(1, doc);
    }
    // The start is the symbol's object for one step and the middle object for two.
    relate(doc, finalStep, finalType, start, chosen);
    return chosen;
}

} // namespace RelSubmenus
