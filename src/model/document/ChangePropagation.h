#pragma once

class CAtrType;
class CObj;
class CProjDoc;
class Variant;

// Carries a change of an object on to the diagrams that show it: every
// diagram of the document not yet stamped in the open transaction whose
// content shows the change (CDictVwObj::ShowsChange)
// gets its last-update date stamped with undo. Nothing unless the document
// stamps dates. atr none: the object itself came or went.
void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj, const CAtrType *atr,
                               const Variant &oldValue, const Variant &newValue);
void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj);
