#pragma once

#include <QString>

#include <vector>

class CDict;
class CDictObj;
class CDictRel;
class CDiagRel;
class CDictVwObj;
class CLayTempl;
class CLayTemplObj;
class CObj;

// The texts a layout template's text line shows for a symbol: the objects it
// designates (the element itself, what one or two relation steps reach, or
// the shown relation's intermediate object), the text each of them gives,
// and the placeholder in angle brackets when there is nothing to show.
namespace SymbolTexts {

// The objects (or relations) the line designates for the element shown on
// diagram, in the order of the element's relation lists. symbol is the
// element's symbol: a line listing the flows that carry a product takes only
// the flows whose symbols touch it there (none given: every flow). passed,
// when given, receives every relation a step passed, of either step, where
// the line shows the objects they reach.
std::vector<CObj *> CollectRelatedObjs(const CLayTemplObj &line, CDict *element,
                                       const CDictVwObj *diagram, const CDiagRel *symbol = nullptr,
                                       std::vector<CDictRel *> *passed = nullptr);

// One object's text: its value of the line's attribute as text, or without
// one the line's descriptor text (the object's name when it has none).
QString ObjectText(const CLayTemplObj &line, const CObj &obj);

// The pieces of every designated object joined by line feeds; empty when
// there are none or all are empty.
QString LineValue(const CLayTemplObj &line, CDict *element, const CDictVwObj *diagram,
                  const CDiagRel *symbol = nullptr);

// What an empty line shows: "<type name>" without attribute; with one, the
// type's default of the attribute in angle brackets, else "<attribute name>".
QString Placeholder(const CLayTemplObj &line, const CLayTempl &templ);

// The relations one step of a text line follows from an object (its type,
// direction and conditions; with onDiagram only those shown on the diagram).
std::vector<CDictRel *> FollowStep(const CLayTemplObj &line, int step, const CDictObj &from,
                                   const CDictVwObj *diagram);
// The object at the end of a relation a step designates: 1 the source,
// 2 the target, else the intermediate object.
CDictObj *StepEnd(const CDictRel &rel, int32_t relEnd);
} // namespace SymbolTexts
