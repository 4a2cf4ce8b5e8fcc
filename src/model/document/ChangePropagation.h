#pragma once

class CAtrType;
class CObj;
class CProjDoc;
class Variant;

// Carries a change of an object on to the diagrams that show it: every
// diagram not yet stamped in the open transaction whose content shows the
// change (CDictVwObj::ShowsChange) gets its last-update date stamped with
// undo. Only the diagrams holding symbols of the object or of what lies
// within two relation steps of it are asked, never the whole object list. Nothing unless the
// document stamps dates. atr none: the object itself came or went.
void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj, const CAtrType *atr,
                               const Variant &oldValue, const Variant &newValue);
void PropagateChangeToDiagrams(CProjDoc *doc, CObj *obj);
