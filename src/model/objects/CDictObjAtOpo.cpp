/*
 * Gives type 1 objects one stored number, initialised from the default.
 */
#include "CDictObjAtOpo.h"

KALV_IMPLEMENT_SERIAL(CDictObjAtOpo, CDictObjAtObj, 0)

CDictObjAtObj::FieldList CDictObjAtOpo::fields()
{
    return {{1144, NoText, &m_value, true}};
}
