/*
 * Takes the default size of a rectangle type as property values and otherwise follows its base.
 * The size is not part of the stored record, so the only extra work on loading is to step over one
 * word of the older layout.
 */
#include "CDiagRelRectType.h"

#include "CAtrType.h"
#include "DictVersions.h"
#include "ModelState.h"

#include "VarConv.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDiagRelRectType, CDiagRelType, 0)

void CDiagRelRectType::Serialize(Archive &ar)
{
    CDiagRelType::Serialize(ar);
    if (ar.isLoading() && ModelState::dictFileVersion() < DictVersions::DrawTechs)
        DictVersions::skipDwords(ar, 1);
}

bool CDiagRelRectType::SetPropValue(const CAtrType *atr, const Variant &value, int mode)
{
    // A null attribute also goes to the base, which refuses it.
    if (!atr || (atr->m_id != 48 && atr->m_id != 49))
        return CDiagRelType::SetPropValue(atr, value, mode);
    int32_t units = 0;
    // In mode 0 the value already counts internal units; in other modes it is a length, converted
    // with the unit that applies to this type and attribute.
    if (mode == 0) {
        VarToLong(value, units);
    } else {
        double length = 0;
        VarToDouble(value, length);
        units = LengthToInternal(length, LengthUnitForType(this, atr->m_id));
    }
    (atr->m_id == 48 ? m_defaultWidth : m_defaultHeight) = units;
    return true;
}

CheckTally CDiagRelRectType::CheckConsistency(const CheckLineSink &addLine) const
{
    CheckTally counts = CDiagRelType::CheckConsistency(addLine);
    writeCheckLine(addLine, "CDiagRelRectType");
    return counts;
}
