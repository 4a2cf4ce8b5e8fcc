/*
 * Keeps the link between a dictionary element and the diagram symbols that show it, in both
 * directions: the element lists its symbols and each symbol points back. AddDiagRel sets both ends
 * and RemoveDiagRel takes both away, while deleteSymbols empties the list by deleting the symbols.
 * Loading fills the list here only from the oldest files; otherwise Serialize adds nothing to the
 * base record but the old text counts it reads.
 */
#include "CDict.h"

#include "AtrId.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "VarConv.h"

#include "Archive.h"
#include "ObList.h"
#include "Variant.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL(CDict, CObj, 0)

namespace {
// Projects between these versions keep long texts in a side file.
constexpr uint32_t VersionOldTextsFrom = 10100001;
// Exclusive bound: a file of version 10100001 has the text counts, one of version 30000000 does
// not.
constexpr uint32_t VersionOldTextsBelow = 30000000;
} // namespace

// The root is kept as an object id, so it is looked up afresh on each call; id 0 stands for no
// root and skips the search.
CObj *ViewRootObj(CProjDoc *doc, const CObj *view)
{
    if (!doc || !view)
        return nullptr;
    Variant value;
    if (!view->GetAtrValue(ObjAtr(view, AtrId::Root), value))
        return nullptr;
    int32_t id = 0;
    VarToLong(value, id);
    return id ? doc->FindObjInListById(id) : nullptr;
}

CDict::CDict() = default;

CDict::CDict(CProjDoc *doc, CObjType *type) : CObj(doc, type)
{
    InitAtrValues();
}

void CDict::Serialize(Archive &ar)
{
    CObj::Serialize(ar);
    if (ar.isStoring())
        return;

    const uint32_t version = ModelState::projectVersion();
    if (version >= VersionOldTextsFrom && version < VersionOldTextsBelow) {
        // The four counts are read even when no reader is set, since they sit in the stream and
        // the next read must start behind them.
        for (int kind = 0; kind < 4; ++kind) {
            int32_t count = 0;
            ar >> count;
            if (count > 0 && ProjectLoadContext::oldTextReader())
                ProjectLoadContext::oldTextReader()(this, count, kind);
        }
    }
    if (version == 0) {
        // The oldest form kept the symbols with their element; the object
        // list meets them again as references.
        std::vector<CObj *> read;
        std::vector<std::unique_ptr<CObj>> adopted;
        ObList::readRefs(ar, read, &adopted);
        CProjDoc *doc = ProjectLoadContext::document();
        for (auto &obj : adopted) {
            if (doc)
                doc->AddObj(obj.release());
        }
        for (CObj *symbol : read) {
            if (std::find(m_symbols.begin(), m_symbols.end(), symbol) == m_symbols.end())
                m_symbols.push_back(symbol);
        }
    }
}

int CDict::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    return CObj::SetAtrValue(mode, doc, atr, value);
}

// The root relation is made before the link, so a refusal leaves the symbol list and the back
// pointer as they were. For an element that is not a CDictObj, self is null and the symbol is
// linked at once.
int CDict::AddDiagRel(CProjDoc *doc, CObj *symbol)
{
    if (!symbol)
        return 1;
    auto *self = isKindOf(CDictObj::staticClass()) ? static_cast<CDictObj *>(this) : nullptr;
    CObj *view = symbol->GetHoldingView();
    if (self && view && view->IsDiagram()) {
        const int32_t viewType = view->typeId();
        const int32_t ownType = typeId();
        if ((ownType == 2 && viewType == 12) || (ownType == 3 && viewType == 13)) {
            CObj *root = ViewRootObj(doc, view);
            if (root && root->isKindOf(CDictObj::staticClass())) {
                CDictRel *created = nullptr;
                if (!self->CreateRootRel(doc, view, static_cast<CDictObj *>(root), &created))
                    return 0;
            }
        }
    }
    m_symbols.push_back(symbol);
    symbol->SetShownElement(this);
    return 1;
}

void CDict::RemoveDiagRel(CObj *symbol)
{
    m_symbols.erase(std::remove(m_symbols.begin(), m_symbols.end(), symbol), m_symbols.end());
    // The back pointer is cleared only while it still names this element, so a symbol that was
    // linked elsewhere in the meantime keeps its new link.
    if (symbol && symbol->GetShownElement() == this)
        symbol->SetShownElement(nullptr);
}

void CDict::deleteSymbols(int mode, CProjDoc *doc)
{
    while (!m_symbols.empty()) {
        CObj *symbol = m_symbols.front();
        // The symbol leaves the list itself; a symbol class that does not
        // would otherwise keep this loop going for ever.
        m_symbols.erase(m_symbols.begin());
        symbol->Delete(mode, doc, false);
    }
}
