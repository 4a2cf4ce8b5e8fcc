#pragma once

class CDictRel;
class CProjDoc;

// What a new relation of one of the types the program knows does once its
// ends are linked: 139 accepts, 56 labels a decision's outcomes, 7 and 5
// number their targets. Answers 1 (every other type: nothing, 1).
int RunRelCreatedAction(CProjDoc *doc, CDictRel *rel);

// The actions by themselves.
int AcceptNewRelation(CProjDoc *doc, CDictRel *rel);
// Names a decision's outcome relations (type 56 from an object of type 20)
// through attribute 1046: "Yes", "No", then "Other". Nothing while reading.
int LabelDecisionOutcome(CProjDoc *doc, CDictRel *rel);
// Gives the target of a new relation of type 7 or 5 its order number (1102
// or 1101): one more than the highest among the source's other targets of
// that type, when it has none yet.
void InitRelOrderNumber(CProjDoc *doc, CDictRel *rel);
