#pragma once

#include <cstdint>
#include <functional>

class CAtrType;
class CDictRel;
class CObj;
class CProjDoc;
class Variant;

// What the model calls in the layers above it. The higher layers register
// their functions at start-up; a hook left empty does nothing (tests build a
// model without views or diagrams). reset() empties every hook.
namespace ModelHooks {

// Relation-created hook of a relation type: called with the document and the
// new relation once its ends are linked; answers 1.
using RelCreatedHook = std::function<int(CProjDoc *doc, CDictRel *rel)>;
void setRelCreatedHook(int32_t relTypeId, RelCreatedHook hook);
const RelCreatedHook *relCreatedHook(int32_t relTypeId); // null when none

// Binds the hooks of the four relation types the program knows: 139 accepts,
// 56 labels a decision's outcomes, 7 and 5 number their targets.
void bindStartupTypeHooks();

// The views of a document: an object put in (with the view hint) or taken
// out, and a change told to every view but the sender.
using InsertInViewsHook = std::function<void(CProjDoc *doc, CObj *obj, int hint)>;
using RemoveFromViewsHook = std::function<void(CProjDoc *doc, CObj *obj)>;
void setInsertInViews(InsertInViewsHook hook);
void setRemoveFromViews(RemoveFromViewsHook hook);
void insertObjectInViews(CProjDoc *doc, CObj *obj, int hint);
void removeObjectFromViews(CProjDoc *doc, CObj *obj);

// Whether a diagram shows a change of an object's attribute (none: the object
// itself changed); false for objects that are not diagrams.
using ShowsChangeHook = std::function<bool(CObj *diagram, CObj *obj, const CAtrType *atr,
                                           const Variant &oldValue, const Variant &newValue)>;
void setShowsChange(ShowsChangeHook hook);
bool diagramShowsChange(CObj *diagram, CObj *obj, const CAtrType *atr,
                        const Variant &oldValue, const Variant &newValue);

void reset();

} // namespace ModelHooks

// The relation-created hooks bound at start-up.
int AcceptNewRelation(CProjDoc *doc, CDictRel *rel);
// Names a decision's outcome relations (type 56 from an object of type 20)
// through attribute 1046: "Yes", "No", then "Other". Nothing while reading.
int LabelDecisionOutcome(CProjDoc *doc, CDictRel *rel);
// Gives the target of a new relation of type 7 or 5 its order number (1102
// or 1101): one more than the highest among the source's other targets of
// that type, when it has none yet.
void InitRelOrderNumber(CProjDoc *doc, CDictRel *rel);
