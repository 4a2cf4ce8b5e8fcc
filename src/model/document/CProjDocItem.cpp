/*
 * Stores and reloads one embedded item's record.
 */
#include "CProjDocItem.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CProjDocItem, SerialObject, 1)

void CProjDocItem::Serialize(Archive &ar)
{
    // Load order must match store order.
    if (ar.isStoring())
        ar << m_number << m_aspect;
    else
        ar >> m_number >> m_aspect;
}
