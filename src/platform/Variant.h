#pragma once

#include "OleDate.h"

#include <QList>
#include <QString>

#include <cstdint>

class Archive;

// Type codes of Variant, with the framework's values (they are stored in files).
enum VarType : uint16_t {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_DATE = 7,
    VT_BSTR = 8,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_UI1 = 17,
    VT_ARRAY = 0x2000,
    VT_BYREF = 0x4000,
};

// The value that attribute values travel in: one of the type codes above with
// its payload.
//
// Numbers share one 64-bit payload laid out as the framework lays out its value
// union on a little-endian machine (I2 and BOOL in the low 16 bits, I4, ERROR
// and R4 in the low 32, R8, DATE and CY in all 64, UI1 in the low byte; unused
// bits zero), so that shortValue() reads "the 16-bit field" of any type.
//
// BOOL is stored as the framework's TRUE (-1, 0xFFFF) or FALSE (0): every
// non-zero value given or read becomes TRUE.
//
// A BSTR holds its text; the null BSTR is a null QString and reads everywhere as
// an empty text. An array of I4 (VT_ARRAY | VT_I4) holds its elements. Any
// other code (with the array or by-reference bit, or one read from a file) is
// kept as a bare type code with no payload.
class Variant
{
public:
    Variant() = default; // VT_EMPTY

    static Variant null();
    static Variant fromShort(int16_t v);
    static Variant fromLong(int32_t v);
    static Variant fromFloat(float v);
    static Variant fromDouble(double v);
    static Variant fromCurrency(int64_t tenThousandths);
    static Variant fromDate(double days);
    static Variant fromDate(const OleDate &date) { return fromDate(date.days()); }
    static Variant fromString(const QString &text);
    static Variant fromError(int32_t scode);
    static Variant fromBool(bool v);
    static Variant fromByte(uint8_t v);
    static Variant fromLongArray(const QList<int32_t> &elements);
    // A value of the given type with a zero payload (an empty text, no elements).
    static Variant ofType(uint16_t type);

    uint16_t type() const { return m_type; }
    bool isEmpty() const { return m_type == VT_EMPTY; }
    bool isArray() const { return (m_type & VT_ARRAY) != 0; }
    void clear(); // back to VT_EMPTY

    // The payload read as the given type, without a type check (as a union would).
    int16_t shortValue() const { return int16_t(m_bits & 0xFFFF); }
    int32_t longValue() const { return int32_t(uint32_t(m_bits)); }
    float floatValue() const;
    double doubleValue() const;
    int64_t currencyValue() const { return int64_t(m_bits); }
    double dateValue() const { return doubleValue(); }
    int32_t errorValue() const { return longValue(); }
    bool boolValue() const { return shortValue() != 0; }
    uint8_t byteValue() const { return uint8_t(m_bits & 0xFF); }
    const QString &stringValue() const { return m_text; }
    const QList<int32_t> &longArray() const { return m_array; }

    // Converts to a DATE as the framework's type change does: numbers (I2, I4,
    // R4, R8, CY, BOOL, UI1) are days, a BSTR is read in the user's date formats
    // (then ISO 8601). Answers false for the other types and for dates out of range.
    bool toDate(double *days) const;

    // Same type and same value. BOOLs compare by truth; R4, R8 and DATE by
    // numeric value (so 0.0 equals -0.0 and NaN equals nothing); a null BSTR
    // equals an empty one; bare codes are equal when the codes are.
    friend bool operator==(const Variant &a, const Variant &b);

private:
    void setBits(uint64_t bits) { m_bits = bits; }

    uint16_t m_type = VT_EMPTY;
    uint64_t m_bits = 0;
    QString m_text;
    QList<int32_t> m_array;
};

// The framework's record: WORD type code, then the value (see Variant.cpp).
// Reading checks every length against what is left and raises ArchiveException
// on a truncated record or an unknown type code.
Archive &operator<<(Archive &ar, const Variant &value);
Archive &operator>>(Archive &ar, Variant &value);
