#include "AtrHooks.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ViewHint.h"

#include "VarConv.h"

#include <unordered_map>

namespace {
enum : int32_t {
    AtrDocFolder = 1053,
    AtrDiagWidth = 51,
    AtrDiagHeight = 52,
    AtrDiagScale = 35,
    AtrTypeCounter = 62,
};

// Document folders are kept with "/" whatever the user typed.
bool folderWithSlashes(CProjDoc *, CObj *, const CAtrType *, Variant &value, QString *)
{
    QString text = VarToString(value);
    if (text.contains(QLatin1Char('\\'))) {
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        StrToVar(text, value);
    }
    return true;
}

// The views of a diagram take its new size or scale.
void diagramResized(CProjDoc *doc, CObj *obj, const CAtrType *, const Variant &)
{
    if (doc && obj)
        doc->UpdateAllViews(nullptr, HintDiagramSize, obj);
}

void typeCountersChanged(CProjDoc *doc, CObj *obj, const CAtrType *, const Variant &)
{
    if (doc)
        doc->RecountTypeCounters(obj ? obj->type() : nullptr);
}
} // namespace

namespace {
std::unordered_map<int32_t, AtrValidateFunc> &registeredChecks()
{
    static std::unordered_map<int32_t, AtrValidateFunc> checks;
    return checks;
}
} // namespace

void RegisterAtrValidateFunc(int32_t atrId, AtrValidateFunc func)
{
    if (func)
        registeredChecks()[atrId] = func;
    else
        registeredChecks().erase(atrId);
}

AtrValidateFunc GetAtrValidateFunc(const CObj *, const CAtrType *atr)
{
    if (!atr)
        return nullptr;
    switch (atr->m_id) {
    case AtrDocFolder:
        return folderWithSlashes;
    default: {
        const auto found = registeredChecks().find(atr->m_id);
        return found == registeredChecks().end() ? nullptr : found->second;
    }
    }
}

AtrChangedFunc GetAtrChangedFunc(const CObj *, const CAtrType *atr)
{
    if (!atr)
        return nullptr;
    switch (atr->m_id) {
    case AtrDiagScale:
    case AtrDiagWidth:
    case AtrDiagHeight:
        return diagramResized;
    case AtrTypeCounter:
        return typeCountersChanged;
    default:
        return nullptr;
    }
}

int RemoveObjTypeAtrDefault(CObjType *type, int32_t atrId, int32_t defType)
{
    if (!type)
        return 0;
    auto &defs = type->atrTypeDefs();
    for (auto it = defs.begin(); it != defs.end(); ++it) {
        if ((*it)->attrId() == atrId && (*it)->m_type == defType) {
            defs.erase(it);
            return 1;
        }
    }
    return 0;
}
