/*
 * Builds, converts, compares and stores a tagged value. The makers set a type code through
 * ofType() and then fill one payload: the shared 64-bit field for numbers, the text, or the array.
 * The readers do not check the code, so toDate(), the comparison and the writer switch on the type
 * first and pick the reader that fits. The two archive operators mirror each other, a type code
 * and then a payload whose form follows from it, so a change to a case in one needs the same
 * change in the other.
 */
#include "Variant.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Win1252.h"

#include <QtEndian>

#include <cmath>
#include <cstring>

namespace {

// As a signed 16-bit number this is -1, which is what shortValue() gives for TRUE.
constexpr uint16_t BoolTrue = 0xFFFF;

template <class T>
uint64_t bitsOf(T v)
{
    static_assert(sizeof(T) <= sizeof(uint64_t));
    // Starts at zero so that the bytes a narrow type does not cover stay clear: int16_t -2 gives
    // 0xFFFE, not a sign-extended 64-bit value, and longValue() would read it as 65534.
    uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof v); // low bytes first, as the union on little-endian
    return bits;
}

// Decides which codes the reader accepts once the array and by-reference bits are ruled out. A
// scalar type added to the reader's switch must be added here too, or its records are refused
// before the switch is reached.
bool isKnownScalar(uint16_t type)
{
    switch (type) {
    case VT_EMPTY:
    case VT_NULL:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
    case VT_BSTR:
    case VT_ERROR:
    case VT_BOOL:
    case VT_UI1:
        return true;
    default:
        return false;
    }
}

// UTF-16LE bytes as text, or a null QString when they are not well-formed
// UTF-16 (an unpaired surrogate).
QString decodeUtf16le(const QByteArray &bytes)
{
    const qsizetype n = bytes.size() / 2;
    QString text(n, Qt::Uninitialized);
    QChar *out = text.data();
    const auto *in = reinterpret_cast<const uchar *>(bytes.constData());
    for (qsizetype i = 0; i < n; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(in + 2 * i));
    // Checks the pairing over the finished units: a high surrogate must be followed at once by a
    // low one, and the pair is then stepped over together. D83D DE00 passes; D83D 0041, or DE00
    // alone, gives the null result.
    for (qsizetype i = 0; i < n; ++i) {
        if (out[i].isHighSurrogate()) {
            if (i + 1 >= n || !out[i + 1].isLowSurrogate())
                return QString();
            ++i;
        } else if (out[i].isLowSurrogate()) {
            return QString();
        }
    }
    return text;
}

} // namespace

Variant Variant::null()
{
    return ofType(VT_NULL);
}

Variant Variant::fromShort(int16_t v)
{
    Variant var = ofType(VT_I2);
    var.setBits(bitsOf(v));
    return var;
}

Variant Variant::fromLong(int32_t v)
{
    Variant var = ofType(VT_I4);
    var.setBits(bitsOf(v));
    return var;
}

Variant Variant::fromFloat(float v)
{
    Variant var = ofType(VT_R4);
    var.setBits(bitsOf(v));
    return var;
}

Variant Variant::fromDouble(double v)
{
    Variant var = ofType(VT_R8);
    var.setBits(bitsOf(v));
    return var;
}

Variant Variant::fromCurrency(int64_t tenThousandths)
{
    // The amount comes already scaled, so 2.5 is passed as 25000.
    Variant var = ofType(VT_CY);
    var.setBits(bitsOf(tenThousandths));
    return var;
}

Variant Variant::fromDate(double days)
{
    // The range is not checked here; toDate() does that when the value is used.
    Variant var = ofType(VT_DATE);
    var.setBits(bitsOf(days));
    return var;
}

Variant Variant::fromString(const QString &text)
{
    Variant var = ofType(VT_BSTR);
    var.m_text = text;
    return var;
}

Variant Variant::fromError(int32_t scode)
{
    // Same bits as an I4 of that number; only the type code keeps the two apart, so they never
    // compare equal.
    Variant var = ofType(VT_ERROR);
    var.setBits(bitsOf(scode));
    return var;
}

Variant Variant::fromBool(bool v)
{
    Variant var = ofType(VT_BOOL);
    var.setBits(v ? BoolTrue : 0);
    return var;
}

Variant Variant::fromByte(uint8_t v)
{
    Variant var = ofType(VT_UI1);
    var.setBits(v);
    return var;
}

Variant Variant::fromLongArray(const QList<int32_t> &elements)
{
    Variant var = ofType(VT_ARRAY | VT_I4);
    var.m_array = elements;
    return var;
}

Variant Variant::ofType(uint16_t type)
{
    Variant var;
    // Any code is taken as it is, known or not; the archive reader relies on this for codes with
    // the array or by-reference bit.
    var.m_type = type;
    if (type == VT_BSTR)
        var.m_text = QLatin1String(""); // an empty text, not the null BSTR
    return var;
}

void Variant::clear()
{
    *this = Variant();
}

float Variant::floatValue() const
{
    float v;
    // The float lies in the low 32 bits. Copying the bytes, rather than casting a pointer, keeps
    // clear of the aliasing rules.
    const uint32_t low = uint32_t(m_bits);
    std::memcpy(&v, &low, sizeof v);
    return v;
}

double Variant::doubleValue() const
{
    double v;
    std::memcpy(&v, &m_bits, sizeof v);
    return v;
}

bool Variant::toDate(double *days) const
{
    double v = 0.0;
    switch (m_type) {
    case VT_I2:
        v = shortValue();
        break;
    case VT_I4:
        v = longValue();
        break;
    case VT_R4:
        v = floatValue();
        break;
    case VT_R8:
    case VT_DATE:
        v = doubleValue();
        break;
    case VT_CY:
        // Ten-thousandths become days: 25000 gives 2.5, that is two days and twelve hours.
        v = double(currencyValue()) / 10000.0;
        break;
    case VT_BOOL:
        // TRUE counts as -1, as its stored 0xFFFF does, so it means the day before day zero.
        v = boolValue() ? -1.0 : 0.0;
        break;
    case VT_UI1:
        v = byteValue();
        break;
    case VT_BSTR: {
        const OleDate date = OleDate::fromLocaleText(m_text);
        if (!date.isValid())
            return false;
        v = date.days();
        break;
    }
    default:
        return false;
    }
    // One range check serves all the source types. On a false answer *days is left untouched, and
    // a caller who only wants to know whether the value converts may pass null.
    if (!OleDate(v).isValid())
        return false;
    if (days)
        *days = v;
    return true;
}

bool operator==(const Variant &a, const Variant &b)
{
    if (a.m_type != b.m_type)
        return false;
    // Compares through the typed readers because equal m_bits is a different test: it would part
    // 0.0 from -0.0 and make a NaN equal to itself.
    switch (a.m_type) {
    case VT_EMPTY:
    case VT_NULL:
        return true;
    case VT_I2:
        return a.shortValue() == b.shortValue();
    case VT_I4:
    case VT_ERROR:
        return a.longValue() == b.longValue();
    case VT_R4:
        return a.floatValue() == b.floatValue();
    case VT_R8:
    case VT_DATE:
        return a.doubleValue() == b.doubleValue();
    case VT_CY:
        return a.currencyValue() == b.currencyValue();
    case VT_BOOL:
        return a.boolValue() == b.boolValue();
    case VT_UI1:
        return a.byteValue() == b.byteValue();
    case VT_BSTR:
        return a.m_text == b.m_text; // QString() == QString("")
    case VT_ARRAY | VT_I4:
        return a.m_array == b.m_array;
    default:
        return true; // bare codes carry nothing
    }
}

// Record layout, little-endian:
//   WORD type code, then by type:
//   I2, BOOL: WORD (TRUE 0xFFFF) | I4, ERROR: DWORD | R4: float | R8, DATE: double
//   CY: 64-bit integer of ten-thousandths | UI1: byte
//   BSTR: DWORD byte length, then the bytes (UTF-16LE)
//   EMPTY, NULL, and every code with the array or by-reference bit: nothing.
Archive &operator<<(Archive &ar, const Variant &value)
{
    const uint16_t type = value.type();
    ar << type;
    // Must come before the switch: an I4 array is written as its code alone, so it reads back
    // without its elements.
    if (type & (VT_ARRAY | VT_BYREF))
        return ar;
    switch (type) {
    case VT_I2:
        ar << value.shortValue();
        break;
    case VT_BOOL:
        ar << uint16_t(value.boolValue() ? BoolTrue : 0);
        break;
    case VT_I4:
    case VT_ERROR:
        ar << value.longValue();
        break;
    case VT_R4:
        ar << value.floatValue();
        break;
    case VT_R8:
    case VT_DATE:
        ar << value.doubleValue();
        break;
    case VT_CY:
        ar << value.currencyValue();
        break;
    case VT_UI1:
        ar << value.byteValue();
        break;
    case VT_BSTR: {
        const QString &text = value.stringValue();
        QByteArray bytes(text.size() * 2, Qt::Uninitialized);
        auto *out = reinterpret_cast<uchar *>(bytes.data());
        for (qsizetype i = 0; i < text.size(); ++i)
            qToLittleEndian<quint16>(text.at(i).unicode(), out + 2 * i);
        // The length counts bytes, not characters, and no terminator is written: "A" is stored as
        // 2, then 41 00.
        ar << uint32_t(bytes.size());
        ar.writeBytes(bytes.constData(), bytes.size());
        break;
    }
    default:
        break; // EMPTY, NULL, and codes we hold no payload for
    }
    return ar;
}

Archive &operator>>(Archive &ar, Variant &value)
{
    uint16_t type = 0;
    ar >> type;
    if (type & (VT_ARRAY | VT_BYREF)) {
        value = Variant::ofType(type);
        return ar;
    }
    // The size of an unknown type's payload cannot be told, so the rest of the archive could not
    // be read in step; reading stops here.
    if (!isKnownScalar(type))
        throw ArchiveException(ArchiveException::BadIndex);
    // Each case reads its payload completely before it assigns, so a read that throws leaves the
    // caller's value as it was.
    switch (type) {
    case VT_I2: {
        int16_t v;
        ar >> v;
        value = Variant::fromShort(v);
        break;
    }
    case VT_BOOL: {
        uint16_t v;
        ar >> v;
        // Any non-zero word counts as TRUE: a stored 1 is held as 0xFFFF and is written back as
        // that.
        value = Variant::fromBool(v != 0);
        break;
    }
    case VT_I4:
    case VT_ERROR: {
        int32_t v;
        ar >> v;
        value = type == VT_I4 ? Variant::fromLong(v) : Variant::fromError(v);
        break;
    }
    case VT_R4: {
        float v;
        ar >> v;
        value = Variant::fromFloat(v);
        break;
    }
    case VT_R8:
    case VT_DATE: {
        double v;
        ar >> v;
        value = type == VT_R8 ? Variant::fromDouble(v) : Variant::fromDate(v);
        break;
    }
    case VT_CY: {
        int64_t v;
        ar >> v;
        value = Variant::fromCurrency(v);
        break;
    }
    case VT_UI1: {
        uint8_t v;
        ar >> v;
        value = Variant::fromByte(v);
        break;
    }
    case VT_BSTR: {
        uint32_t length;
        ar >> length;
        const QByteArray bytes = ar.readBytes(qint64(length)); // checked against what is left
        // Stays null unless the bytes prove to be UTF-16. An odd length, such as 3 bytes, or an
        // unpaired surrogate leaves it null, and the bytes are then read as Windows-1252, which
        // accepts any byte.
        QString text;
        if (bytes.size() % 2 == 0)
            text = decodeUtf16le(bytes);
        // Text written by a program that stored 8-bit characters.
        if (text.isNull())
            text = Win1252::decode(bytes);
        value = Variant::fromString(text);
        break;
    }
    default:
        value = Variant::ofType(type); // EMPTY, NULL
        break;
    }
    return ar;
}
