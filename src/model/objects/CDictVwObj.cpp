/*
 * Carries the values of a dictionary object with its own view through creation, storing, copying
 * and attribute access, and answers questions about its elements and extent. Number attributes
 * start from the type's defaults. Reads come straight from the fields, while writes pass through
 * setOwnValue, which fetches the old value with GetAtrValue and hands the store step to
 * SetWithUndo. Attributes not handled here fall through to CDictObj. The Contains tests compare
 * with the extent that SetSize derives from the size.
 */
#include "CDictVwObj.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"

#include "VarConv.h"

#include "Archive.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDictVwObj, CDictObj, 1)

CDictVwObj::CDictVwObj() = default;

CDictVwObj::CDictVwObj(CProjDoc *doc, CObjType *type, const QString &name, CObj *symbol,
                       int viewHint)
    : CDictObj(doc, type, name, symbol, viewHint)
{
    m_zoom = TypeDefaultLong(type, AtrId::Scale);
    m_unit = TypeDefaultLong(type, AtrId::Unit);
    m_viewSetting1 = TypeDefaultLong(type, AtrId::ViewSetting1);
    m_viewSetting2 = TypeDefaultLong(type, AtrId::ViewSetting2);
}

CDictVwObj::~CDictVwObj() = default;

// No type, no such attribute, no default and an empty default all end in 0, so the constructor can
// pass its type on unchecked.
int32_t CDictVwObj::TypeDefaultLong(const CObjType *type, int32_t atrId)
{
    const CAtrType *atr = type ? FindAtrTypeById(atrId, type) : nullptr;
    Variant value;
    int32_t defType = 0;
    if (!atr || !GetObjTypeAtrDefault(type, atr, value, defType) || value.isEmpty())
        return 0;
    int32_t result = 0;
    VarToLong(value, result);
    return result;
}

// The order setting 1, setting 2, caption is the stored layout and must stay the same on both
// sides. SerializeBody passes versioned as false, so it reads all three values whatever the
// project version is.
void CDictVwObj::serializeOwn(Archive &ar, bool versioned)
{
    if (ar.isStoring()) {
        ar << m_viewSetting1 << m_viewSetting2 << m_caption;
    } else if (versioned && ModelState::projectVersion() < 30100000) {
        // Projects before 30100000 hold none of the three values. Reading them here would consume
        // bytes of whatever follows, so the settings become 1 and the caption stays as it was.
        m_viewSetting1 = 1;
        m_viewSetting2 = 1;
    } else {
        ar >> m_viewSetting1 >> m_viewSetting2 >> m_caption;
    }
}

void CDictVwObj::Serialize(Archive &ar)
{
    CDictObj::Serialize(ar);
    serializeOwn(ar, true);
}

void CDictVwObj::SerializeBody(Archive &ar)
{
    CDictObj::SerializeBody(ar);
    serializeOwn(ar, false);
}

CObj *CDictVwObj::CopyTo(CProjDoc *doc, CObj *target)
{
    CObj *copy = CDictObj::CopyTo(doc, target);
    // The target may be of another class, so the cast needs this check. The element list,
    // m_auxObject and the document pointer are not carried over here.
    if (copy && copy->isKindOf(CDictVwObj::staticClass())) {
        auto *view = static_cast<CDictVwObj *>(copy);
        view->m_zoom = m_zoom;
        view->m_size = m_size;
        view->m_extent = m_extent;
        view->m_unit = m_unit;
        view->m_viewSetting1 = m_viewSetting1;
        view->m_viewSetting2 = m_viewSetting2;
        view->m_caption = m_caption;
    }
    return copy;
}

bool CDictVwObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    switch (atr ? atr->m_id : 0) {
    case AtrId::Scale:
        value = Variant::fromLong(m_zoom);
        return true;
    case AtrId::Unit:
        value = Variant::fromLong(m_unit);
        return true;
    case AtrId::ViewSetting1:
        value = Variant::fromLong(m_viewSetting1);
        return true;
    case AtrId::ViewSetting2:
        value = Variant::fromLong(m_viewSetting2);
        return true;
    case AtrId::ViewText:
        value = Variant::fromString(m_caption);
        return true;
    default:
        return CDictObj::GetAtrValue(atr, value);
    }
}

int CDictVwObj::setOwnValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value,
                            const std::function<void()> &store)
{
    // Must be read before the store step runs, because that step overwrites the field. The call is
    // virtual, so the answer of a derived class counts as the old value.
    Variant old;
    GetAtrValue(atr, old);
    return SetWithUndo(mode, doc, atr, old, value, store);
}

int CDictVwObj::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    // The number attributes differ only in their field, so the switch picks the field and one
    // store step at the end serves them all. The caption needs a text conversion and returns from
    // its own case.
    int32_t *field = nullptr;
    switch (atr ? atr->m_id : 0) {
    case AtrId::Scale:
        field = &m_zoom;
        break;
    case AtrId::Unit:
        field = &m_unit;
        break;
    case AtrId::ViewSetting1:
        field = &m_viewSetting1;
        break;
    case AtrId::ViewSetting2:
        field = &m_viewSetting2;
        break;
    case AtrId::ViewText:
        return setOwnValue(mode, doc, atr, value, [&] { VarToStr(value, m_caption); });
    default:
        return CDictObj::SetAtrValue(mode, doc, atr, value);
    }
    // The lambda refers to locals and parameters of this call, so it must not be kept beyond it.
    return setOwnValue(mode, doc, atr, value, [&] { VarToLong(value, *field); });
}

void CDictVwObj::ResetValues()
{
    CDictObj::ResetValues();
    m_runtime = nullptr;
    m_doc = nullptr;
    // The auxiliary object is owned and destroyed here, while the document and runtime pointers
    // are merely dropped.
    m_auxObject.reset();
    m_viewSetting1 = 0;
    m_viewSetting2 = 0;
}

int CDictVwObj::IndexOfElement(const CObj *element) const
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    return it == m_elements.end() ? -1 : int(it - m_elements.begin());
}

void CDictVwObj::InsertElement(CObj *element, int index)
{
    // With three elements, index -2 becomes 0 (the bottom) and index 9 becomes 3 (on top of all).
    // Without the clamp the iterator below would leave the list.
    index = std::clamp(index, 0, int(m_elements.size()));
    m_elements.insert(m_elements.begin() + index, element);
}

bool CDictVwObj::RemoveElement(CObj *element)
{
    const auto it = std::find(m_elements.begin(), m_elements.end(), element);
    if (it == m_elements.end())
        return false;
    // Takes out the first match only and does not delete the element, which the list does not own.
    m_elements.erase(it);
    return true;
}

bool CDictVwObj::ShowsObjOfType(const CObjType *type) const
{
    for (const CObj *element : m_elements) {
        // Elements are asked without a null check, so the list must not hold null. One that shows
        // nothing is passed over.
        const CDict *shown = element->GetShownElement();
        const CObjType *t = shown ? shown->type() : nullptr;
        if (t && type && (t == type || t->IncludesType(type) || type->IncludesType(t)))
            return true;
    }
    return false;
}

void CDictVwObj::SetSize(const Size &size)
{
    // A size of 400 by 200 gives left -100, top 50, right 300 and bottom -150. Divisions cut
    // toward zero: a width of 10 gives -2 and 7.
    m_size = size;
    // Three quarters of any int is an int again; three times it may not be.
    m_extent = Rect(-size.cx / 4, size.cy / 4, int(3LL * size.cx / 4), int(-3LL * size.cy / 4));
}

bool CDictVwObj::ContainsPoint(const Point &p) const
{
    // Points on the edges count as inside. With y up, bottom is the smaller number.
    return m_extent.bottom <= p.y && p.y <= m_extent.top && m_extent.left <= p.x
           && p.x <= m_extent.right;
}

bool CDictVwObj::ContainsRect(const Rect &r) const
{
    return r.top <= m_extent.top && r.bottom >= m_extent.bottom && r.left >= m_extent.left
           && r.right <= m_extent.right;
}

bool CDictVwObj::ContainsPoints(const Point *points, int n) const
{
    for (int i = 0; i < n; ++i) {
        if (!ContainsPoint(points[i]))
            return false;
    }
    return true;
}

void CDictVwObj::CollectShownObjs(std::vector<const CObj *> &) const {}

bool CDictVwObj::ShowsChange(CObj *, const CAtrType *, const Variant &, const Variant &) const
{
    return false;
}
