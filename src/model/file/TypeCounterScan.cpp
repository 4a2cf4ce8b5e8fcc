/*
 * Gathers the highest number per type and the first site over many add() calls, then hands both to
 * the document in one apply(). Until then the document is untouched.
 */
#include "TypeCounterScan.h"

#include "CDictObj.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"
#include "TypeId.h"

#include <algorithm>

void TypeCounterScan::add(CObj *obj)
{
    const CObjType *t = obj->type();
    if (!t || (m_only && t != m_only))
        return;
    // Classes follow each other as types do: the last one's answer serves.
    const RuntimeClass *cls = obj->runtimeClass();
    if (cls != m_lastClass) {
        m_lastClass = cls;
        m_lastClassCounts = cls->isDerivedFrom(CDictObj::staticClass());
    }
    if (m_lastClassCounts) {
        if (t != m_lastType) {
            m_lastType = t;
            // A new entry starts at 0, so numbers 3, 7, 5 leave 7 and negative ones leave 0.
            m_lastHighest = &m_highest[t->m_id];
        }
        *m_lastHighest = std::max(*m_lastHighest, static_cast<const CDictObj *>(obj)->m_number);
    }
    // Stands after the type filter: a scan limited to another type finds no site.
    if (!m_firstSite && t->m_id == TypeId::Site)
        m_firstSite = obj;
}

void TypeCounterScan::apply(CProjDoc &doc) const
{
    const auto highestOf = [this](int32_t typeId) {
        const auto found = m_highest.find(typeId);
        // A type without counted objects gets 0.
        return found == m_highest.end() ? 0 : found->second;
    };
    if (m_only) {
        doc.RaiseTypeCounter(m_only, highestOf(m_only->m_id), true);
    } else {
        for (const auto &t : TypeDictionary::current().ObjTypeList)
            doc.RaiseTypeCounter(t.get(), highestOf(t->m_id), true);
    }
    if (!doc.GetSite() && m_firstSite)
        doc.SetSite(m_firstSite);
}
