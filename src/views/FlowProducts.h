#pragma once

#include <vector>

class CDictObj;
class CDictRel;
class CObj;
class CProjDoc;

// Flows and communications (objects of types 34 and 41) carry products: the
// relations that leave such an object for a product are its product relations.
namespace FlowProducts {
enum : int {
    FlowType = 34,
    CommunicationType = 41,
    ProductType = 35
};

// The flow or communication object an element stands for: a relation's (or
// a line symbol's relation's) third reference of type 34 or 41; else null.
CDictObj *FlowOf(const CObj *element);
// Whether the object is a flow or communication object.
bool IsFlow(const CObj *obj);
// The object's product relations, in the order of its outgoing list.
std::vector<CDictRel *> ProductRelations(const CDictObj *flow);
// Adds a new product to the flow in one undo step: the user names it in the
// document's new-object dialog; the relation from the flow's type to the
// product type joins them. Nothing for a read-only or busy document; a
// cancel or a refused relation leaves no step. The relation, or null.
CDictRel *AddProduct(CProjDoc *doc, CDictObj *flow);
} // namespace FlowProducts
