/*
 * Finds an attribute type by id, code or storage kind through one linear search, where the first
 * match in list order wins. The built-in type-code attribute is answered from the model state
 * before a list is searched.
 */
#include "AtrTypeLookup.h"

#include "CAtrType.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeDictionary.h"

static constexpr int32_t TypeCodeAtrId = 1040;

template <class Pred>
static CAtrType *findFirst(const CObjType *type, Pred pred)
{
    if (type) {
        for (CAtrType *atr : type->m_atrTypes) {
            if (atr && pred(*atr))
                return atr;
        }
        // A given type confines the search to its own list; a miss there must not fall through to
        // the dictionary's.
        return nullptr;
    }
    for (const auto &atr : TypeDictionary::current().AtrTypeList) {
        if (pred(*atr))
            return atr.get();
    }
    return nullptr;
}

CAtrType *FindAtrTypeById(int32_t id, const CObjType *type)
{
    if (id == 0)
        return nullptr;
    if (id == TypeCodeAtrId)
        return ModelState::typeCodeAtr();
    return findFirst(type, [id](const CAtrType &atr) { return atr.m_id == id; });
}

CAtrType *FindAtrTypeByCode(const QString &code, const CObjType *type)
{
    if (code.isEmpty())
        return nullptr;
    if (code == QLatin1String("TYPE"))
        return ModelState::typeCodeAtr();
    return findFirst(type, [&code](const CAtrType &atr) { return atr.m_code == code; });
}

CAtrType *FindAtrTypeByKind(int32_t metaType, const CObjType *type)
{
    if (metaType == 0)
        return nullptr;
    return findFirst(type, [metaType](const CAtrType &atr) { return atr.m_metaType == metaType; });
}
