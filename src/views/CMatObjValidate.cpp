// The rules of the matrix's five lengths, for the property grid, the matrix
// graphic page and the type-properties dialog.

#include "CMatObj.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CMatObjType.h"
#include "CObjType.h"

#include "UnitConv.h"
#include "VarConv.h"

namespace {
enum : int32_t {
    MaxLength = 2000,
};

// The display unit and the current internal value of a length: the matrix's
// own, or for a matrix type its defaults (which are stored in the display
// unit of the type's default unit).
int displayUnit(const SerialObject *obj)
{
    if (const auto *mat = dynamic_cast<const CMatObj *>(obj))
        return mat->m_unit;
    return CDictVwObj::TypeDefaultLong(dynamic_cast<const CObjType *>(obj), AtrId::Unit);
}

int32_t toUnits(const Variant &value, int unit)
{
    double length = 0;
    VarToDouble(value, length);
    return int32_t(LengthToUnits(length, unit) + (length < 0 ? -0.5 : 0.5));
}

QString rangeMessage(const char *format, double units)
{
    return QString::asprintf(format, UnitsToLength(units, 1), UnitsToLength(units, 2));
}

// 0 < v <= 2000 in internal units.
bool validateMatrixLength(int32_t v, QString *message)
{
    if (v > MaxLength) {
        if (message)
            *message = rangeMessage("Value exceeds maximum (%.2f cm or %.2f inch)", MaxLength);
        return false;
    }
    if (v <= 0) {
        if (message)
            *message = rangeMessage("Value is equal or below minimum (%.2f cm or %.2f inch)", 0);
        return false;
    }
    return true;
}
} // namespace

bool CMatObj::ValidateLength(const SerialObject *obj, int32_t atrId, const Variant &value,
                             QString *message)
{
    if (atrId < AtrId::ColStart || atrId > AtrId::ColWidth)
        return true;
    const auto *mat = dynamic_cast<const CMatObj *>(obj);
    const auto *type = mat ? nullptr : dynamic_cast<const CObjType *>(obj);
    const int unit = displayUnit(obj);
    const int32_t v = toUnits(value, unit);
    // The other field of the pair, in internal units.
    const auto current = [mat, type](int32_t id) -> int32_t {
        if (mat)
            return id == AtrId::ColStart ? mat->m_startFirstCol : mat->m_widthFirstCol;
        // A type keeps its default lengths in internal units.
        return CDictVwObj::TypeDefaultLong(type, id);
    };
    switch (atrId) {
    case AtrId::ColStart:
        if (v < 0) {
            if (message)
                *message = QStringLiteral("Value should not be less than zero!");
            return false;
        }
        if (v > current(AtrId::FirstColWidth)) {
            if (message)
                *message = QStringLiteral("Value should be less than or equal to the value of "
                                          "field 'Width first Column'!");
            return false;
        }
        return true;
    case AtrId::FirstColWidth:
        if (!validateMatrixLength(v, message))
            return false;
        if (v < current(AtrId::ColStart)) {
            if (message)
                *message =
                    QStringLiteral("Value should exceed the value of field 'Start first Column'!");
            return false;
        }
        return true;
    default:
        return validateMatrixLength(v, message);
    }
}
