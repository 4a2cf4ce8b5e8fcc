#include "CDiagObj.h"

#include "SymbolLinks.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDiagObjType.h"
#include "CDrawTech.h"
#include "ProjectLoadContext.h"

#include "UnitConv.h"
#include "VarConv.h"

#include "Archive.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagObj, CDictVwObj, 2)

CDiagObj::CDiagObj() = default;

CDiagObj::CDiagObj(CProjDoc *doc, CObjType *type, const QString &name, int viewHint)
    : CDictVwObj(doc, type, name, nullptr, viewHint)
{
    m_doc = doc;
    if (type && type->isKindOf(CDiagObjType::staticClass()))
        setDrawTech(static_cast<CDiagObjType *>(type)->GetPropObject(112));
    m_pen1.color = SwapRgb(uint32_t(TypeDefaultLong(type, 110)));
    m_pen2.color = SwapRgb(uint32_t(TypeDefaultLong(type, 111)));
    m_colour109 = SwapRgb(uint32_t(TypeDefaultLong(type, 109)));
    Size size;
    for (int32_t id : {51, 52}) {
        const CAtrType *atr = type ? FindAtrTypeById(id, type) : nullptr;
        Variant value;
        int32_t defType = 0;
        double length = 0;
        if (atr && GetObjTypeAtrDefault(type, atr, value, defType) && !value.isEmpty())
            VarToDouble(value, length);
        const int units = int(LengthToUnits(length, m_unit) + 0.5);
        (id == 51 ? size.cx : size.cy) = units;
    }
    SetSize(size);
    m_setting34 = TypeDefaultLong(type, 34);
    m_setting50 = TypeDefaultLong(type, 50);
    m_setting36 = TypeDefaultLong(type, 36);
    m_setting38 = TypeDefaultLong(type, 38);
    m_setting39 = TypeDefaultLong(type, 39);
    m_setting53 = TypeDefaultLong(type, 53);
}

CDiagObj::~CDiagObj() = default;

void CDiagObj::setRoot(CDictObj *root)
{
    if (m_root && m_root != root) {
        auto &list = m_root->m_rootedViews;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    m_root = root;
    m_rootId = root ? root->id() : 0;
    if (root && std::find(root->m_rootedViews.begin(), root->m_rootedViews.end(), this)
                    == root->m_rootedViews.end())
        root->m_rootedViews.push_back(this);
}

void CDiagObj::setDrawTech(CDrawTech *tech)
{
    m_drawTech = tech;
    m_drawTechId = tech ? tech->m_id : 0;
}

int32_t CDiagObj::drawTechId() const
{
    return m_drawTech ? m_drawTech->m_id : m_drawTechId;
}

void CDiagObj::serializeFields(Archive &ar, bool versioned, uint32_t schema)
{
    if (ar.isStoring()) {
        ar << m_setting36 << m_setting39 << m_setting50 << m_setting34 << m_setting53
           << m_colour109;
        m_pen1.write(ar);
        m_pen2.write(ar);
        ar << m_unit << m_setting38 << m_zoom << (m_root ? m_root->id() : m_rootId)
           << drawTechId() << int32_t(m_size.cx) << int32_t(m_size.cy);
        return;
    }
    ar >> m_setting36 >> m_setting39 >> m_setting50 >> m_setting34 >> m_setting53 >> m_colour109;
    m_pen1.read(ar);
    if (!versioned || schema > 1)
        m_pen2.read(ar);
    ar >> m_unit >> m_setting38 >> m_zoom >> m_rootId;
    m_root = nullptr;
    if (!versioned || schema > 1)
        ar >> m_drawTechId;
    else
        m_drawTechId = 1;
    m_drawTech = FindDrawTechById(m_drawTechId);
    int32_t cx = 0;
    int32_t cy = 0;
    ar >> cx >> cy;
    SetSize(Size(cx, cy));
}

void CDiagObj::Serialize(Archive &ar)
{
    const uint32_t schema = ar.isLoading() ? ar.objectSchema() : 2;
    if (ar.isLoading() && schema == 0)
        CObj::Serialize(ar);
    else
        CDictVwObj::Serialize(ar);
    serializeFields(ar, true, schema);
    if (ar.isLoading())
        m_doc = ProjectLoadContext::document();
}

void CDiagObj::SerializeBody(Archive &ar)
{
    CDictVwObj::SerializeBody(ar);
    serializeFields(ar, false, 2);
}

void CDiagObj::linkRoot(CProjDoc *doc)
{
    if (m_root || m_rootId == 0)
        return;
    CObj *root = SymbolLinks::FindObject(doc, m_rootId);
    if (root && root->isKindOf(CDictObj::staticClass()))
        setRoot(static_cast<CDictObj *>(root));
}

void CDiagObj::LinkAfterLoad(CProjDoc *doc)
{
    CDictVwObj::LinkAfterLoad(doc);
    linkRoot(doc);
}

void CDiagObj::RelinkOnRestore(CProjDoc *doc)
{
    CDictVwObj::RelinkOnRestore(doc);
    m_doc = doc;
    linkRoot(doc);
}

void CDiagObj::Delete(int mode, CProjDoc *doc, bool cascade)
{
    if (mode != DeleteCleanUp) {
        // A snapshot: each symbol leaves the list as it goes, and a damaged
        // list must not make this loop forever.
        const std::vector<CObj *> elements = m_elements;
        for (CObj *element : elements) {
            if (IndexOfElement(element) >= 0)
                element->Delete(mode, doc);
        }
        if (mode == DeleteDetach || mode == DeleteDetachViews)
            m_elements.clear();
    }
    CDictVwObj::Delete(mode, doc, cascade); // may destroy this object
}

bool CDiagObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    switch (atr ? atr->m_id : 0) {
    case 34:
        value = Variant::fromLong(m_setting34);
        return true;
    case 36:
        value = Variant::fromLong(m_setting36);
        return true;
    case 38:
        value = Variant::fromLong(m_setting38);
        return true;
    case 39:
        value = Variant::fromLong(m_setting39);
        return true;
    case 50:
        value = Variant::fromLong(m_setting50);
        return true;
    case 53:
        value = Variant::fromLong(m_setting53);
        return true;
    case 51:
        value = Variant::fromFloat(float(UnitsToLength(m_size.cx, m_unit)));
        return true;
    case 52:
        value = Variant::fromFloat(float(UnitsToLength(m_size.cy, m_unit)));
        return true;
    case 86: // references travel as ids
        value = Variant::fromLong(m_root ? m_root->id() : m_rootId);
        return true;
    case 112:
        value = Variant::fromLong(drawTechId());
        return true;
    case 109:
        value = Variant::fromLong(int32_t(SwapRgb(m_colour109)));
        return true;
    case 110:
        value = Variant::fromLong(int32_t(SwapRgb(m_pen1.color)));
        return true;
    case 111:
        value = Variant::fromLong(int32_t(SwapRgb(m_pen2.color)));
        return true;
    default:
        return CDictVwObj::GetAtrValue(atr, value);
    }
}

int CDiagObj::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    int32_t *field = nullptr;
    uint32_t *colour = nullptr;
    switch (atr ? atr->m_id : 0) {
    case 34: field = &m_setting34; break;
    case 36: field = &m_setting36; break;
    case 38: field = &m_setting38; break;
    case 39: field = &m_setting39; break;
    case 50: field = &m_setting50; break;
    case 53: field = &m_setting53; break;
    case 109: colour = &m_colour109; break;
    case 110: colour = &m_pen1.color; break;
    case 111: colour = &m_pen2.color; break;
    case 51:
    case 52:
        return setOwnValue(mode, doc, atr, value, [&] {
            double length = 0;
            VarToDouble(value, length);
            const int units = int(LengthToUnits(length, m_unit) + 0.5);
            Size size = m_size;
            (atr->m_id == 51 ? size.cx : size.cy) = units;
            SetSize(size);
        });
    case 86:
        return setOwnValue(mode, doc, atr, value, [&] {
            int32_t id = 0;
            VarToLong(value, id);
            CObj *root = SymbolLinks::FindObject(doc ? doc : m_doc, id);
            setRoot(root && root->isKindOf(CDictObj::staticClass()) ? static_cast<CDictObj *>(root)
                                                                    : nullptr);
        });
    case 112:
        return setOwnValue(mode, doc, atr, value, [&] {
            int32_t id = 0;
            VarToLong(value, id);
            setDrawTech(FindDrawTechById(id));
        });
    default:
        return CDictVwObj::SetAtrValue(mode, doc, atr, value);
    }
    if (colour)
        return setOwnValue(mode, doc, atr, value, [&] {
            int32_t rgb = 0;
            VarToLong(value, rgb);
            *colour = SwapRgb(uint32_t(rgb));
        });
    return setOwnValue(mode, doc, atr, value, [&] { VarToLong(value, *field); });
}

void CDiagObj::ResetValues()
{
    CDictVwObj::ResetValues();
    m_root = nullptr;
    m_rootId = 0;
    m_drawTech = nullptr;
    m_drawTechId = 0;
    m_runtimeWord = 0;
    m_pen2.color = 0xC0C0C0;
}
