#include "CDiagRelOle.h"

#include "CDiagRelOleType.h"
#include "CDictVwObjType.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDiagRelOle, CDiagRel, 0)

CDiagRelOle::CDiagRelOle() = default;

CDiagRelOle::~CDiagRelOle()
{
    dropItem();
}

void CDiagRelOle::dropItem()
{
    if (m_ownsItem)
        delete m_item;
    m_item = nullptr;
    m_ownsItem = false;
}

void CDiagRelOle::setItem(SerialObject *item, bool owned)
{
    if (item == m_item) {
        m_ownsItem = owned;
        return;
    }
    dropItem();
    m_item = item;
    m_ownsItem = owned;
}

void CDiagRelOle::serializeOwn(Archive &ar)
{
    if (ar.isStoring()) {
        ar << m_extentX << m_extentY;
        ar.writeObject(m_item);
        return;
    }
    ar >> m_extentX >> m_extentY;
    bool isNew = false;
    SerialObject *item = ar.readObject(nullptr, &isNew);
    setItem(item, isNew);
}

void CDiagRelOle::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    serializeOwn(ar);
}

void CDiagRelOle::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    serializeOwn(ar);
}

void CDiagRelOle::LinkAfterLoad(CProjDoc *doc)
{
    CDiagRel::LinkAfterLoad(doc);
    if (m_type || !m_pDiagram || !m_pDiagram->type()
        || !m_pDiagram->type()->isKindOf(CDictVwObjType::staticClass()))
        return;
    const auto *diagType = static_cast<const CDictVwObjType *>(m_pDiagram->type());
    for (CDiagRelType *symbolType : diagType->m_diagSymbolTypes) {
        if (symbolType && symbolType->isKindOf(CDiagRelOleType::staticClass())
            && !symbolType->m_dictType) {
            m_type = symbolType;
            break;
        }
    }
}

void CDiagRelOle::Delete(int mode, CProjDoc *doc, bool cascade)
{
    // Only a deletion that undo may reverse keeps the item.
    if (mode != DeleteUndo)
        dropItem();
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
}

void CDiagRelOle::ResetValues()
{
    CDiagRel::ResetValues();
    m_extentX = 0;
    m_extentY = 0;
}
