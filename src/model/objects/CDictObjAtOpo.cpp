#include "CDictObjAtOpo.h"

KALV_IMPLEMENT_SERIAL(CDictObjAtOpo, CDictObjAtObj, 0)

std::vector<CDictObjAtObj::Field> CDictObjAtOpo::fields()
{
    return {{1144, nullptr, &m_value, true}};
}
