/*
 * Finds the flow behind a diagram element, lists the products joined to it and adds new ones. A
 * flow hangs on a relation as its intermediate object, while its products are reached through its
 * own outgoing relations. The type numbers in the header decide what counts as flow or product.
 */
#include "FlowProducts.h"

#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "SelObjRequest.h"
#include "UndoTransaction.h"

namespace FlowProducts {

bool IsFlow(const CObj *obj)
{
    const int32_t type = obj ? obj->typeId() : 0;
    return type == FlowType || type == CommunicationType;
}

CDictObj *FlowOf(const CObj *element)
{
    // A relation is used directly; anything else is first replaced by the element it shows. The
    // second kind check covers null and is what makes the static_cast below valid.
    if (element && !element->isKindOf(CDictRel::staticClass()))
        element = element->GetShownElement();
    if (!element || !element->isKindOf(CDictRel::staticClass()))
        return nullptr;
    CDictObj *third = static_cast<const CDictRel *>(element)->m_intermediate;
    return IsFlow(third) ? third : nullptr;
}

std::vector<CDictRel *> ProductRelations(const CDictObj *flow)
{
    std::vector<CDictRel *> found;
    if (!flow)
        return found;
    for (CDictRel *rel : flow->m_outgoing) {
        if (rel->m_target && rel->m_target->typeId() == ProductType)
            found.push_back(rel);
    }
    return found;
}

CDictRel *AddProduct(CProjDoc *doc, CDictObj *flow)
{
    if (!doc || doc->IsReadOnly() || !IsFlow(flow))
        return nullptr;
    auto *flowType = dynamic_cast<CDictObjType *>(flow->type());
    CObjType *productType = FindObjTypeById(ProductType);
    CDictRelType *relType = flowType ? flowType->FindRelType(1, productType, 0) : nullptr;
    if (!relType)
        return nullptr;
    // Opened before the dialog, so that the product made there and the relation belong to the same
    // step, and undoOwn takes back both.
    UndoTransaction trx(doc);
    if (trx.refused())
        return nullptr;
    CDictRel *rel = nullptr;
    if (CDictObj *product = PromptRelatedDictObj(doc, productType, nullptr)) {
        if (ValidateNewRel(doc, flow, 1, product, relType))
            rel = new CDictRel(doc, relType, nullptr, flow, product);
    }
    if (!rel) {
        // A product made for a refused relation goes again.
        trx.undoOwn();
        return nullptr;
    }
    return rel;
}

} // namespace FlowProducts
