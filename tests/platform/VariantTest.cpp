/*
 * Pins how Variant is stored, compared and converted. store() writes one value through an Archive
 * into a byte array, load() reads one back and checks that no byte is left over, and loadCause()
 * turns a failed read into the cause of its exception. With these three the tests can work from
 * either side: from a value to its hex text, or from hand-written bytes to a value or an error. A
 * record is a little-endian 16-bit type code, followed by a payload whose size depends on the
 * type.
 */
#include "Variant.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Win1252.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray store(const Variant &value)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    ar << value;
    // Flushed by hand because the archive's destructor runs only after the return value has been
    // formed, too late for anything still held back.
    ar.flush();
    return bytes;
}

// Reads one value and checks that the record was consumed exactly.
Variant load(QByteArray bytes)
{
    // QBuffer works on the array it is pointed at, so the by-value parameter serves as a private,
    // writable copy that outlives the buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    Variant value;
    ar >> value;
    // Bytes left over are reported but do not stop the read: the value is still returned, and the
    // caller's own checks run as well.
    EXPECT_EQ(ar.remaining(), 0);
    return value;
}

// None means the record loaded without an exception. Other exception types are not caught here and
// fail the test.
int loadCause(const QByteArray &bytes)
{
    try {
        load(bytes);
    } catch (const ArchiveException &e) {
        return e.cause();
    }
    return ArchiveException::None;
}

} // namespace

TEST(VariantTest, EveryTypeRoundTripsThroughTheArchive)
{
    // The first text mixes Latin-1, Chinese and a character outside the 16-bit range, so a
    // surrogate pair has to survive the trip.
    const Variant values[] = {
        Variant(),
        Variant::null(),
        Variant::fromShort(-2),
        Variant::fromLong(-123456789),
        Variant::fromFloat(1.0f / 3.0f),
        Variant::fromDouble(-2.7),
        Variant::fromCurrency(123456),
        Variant::fromDate(37991.5),
        Variant::fromDate(-1.25),
        Variant::fromString(QStringLiteral("Grüße, 中文 \U0001F600")),
        Variant::fromString(QString()),
        Variant::fromError(int32_t(0x80020004)),
        Variant::fromBool(true),
        Variant::fromBool(false),
        Variant::fromByte(200),
    };
    for (const Variant &v : values) {
        SCOPED_TRACE(v.type());
        const Variant back = load(store(v));
        EXPECT_EQ(back.type(), v.type());
        EXPECT_EQ(back, v);
    }
}

TEST(VariantTest, RecordBytes)
{
    // Type code first, then payload, both low byte first: -2 is 0xFFFE and appears as feff. A
    // text's length counts bytes, not characters, so the two characters of "aü" give 04000000.
    struct Case
    {
        Variant value;
        const char *hex;
    };
    const Case cases[] = {
        {Variant(), "0000"},
        {Variant::null(), "0100"},
        {Variant::fromShort(-2), "0200"
                                 "feff"},
        {Variant::fromLong(0x01020304), "0300"
                                        "04030201"},
        {Variant::fromFloat(1.0f), "0400"
                                   "0000803f"},
        {Variant::fromDouble(-2.5), "0500"
                                    "00000000000004c0"},
        {Variant::fromCurrency(123456), "0600"
                                        "40e2010000000000"},
        {Variant::fromDate(2.0), "0700"
                                 "0000000000000040"},
        {Variant::fromString(QStringLiteral("aü")), "0800"
                                                    "04000000"
                                                    "6100fc00"},
        {Variant::fromError(-1), "0a00"
                                 "ffffffff"},
        {Variant::fromBool(true), "0b00"
                                  "ffff"},
        {Variant::fromBool(false), "0b00"
                                   "0000"},
        {Variant::fromByte(10), "1100"
                                "0a"},
        // Arrays and references are stored as their type code alone.
        {Variant::fromLongArray({1, 2, 3, 4}), "0320"},
        {Variant::ofType(VT_BYREF | VT_BSTR), "0840"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(store(c.value).toHex(), QByteArray(c.hex));
    }
}

TEST(VariantTest, ArrayAndReferenceCodesReadBackAsBareCodes)
{
    // 0x2003 is VT_ARRAY with VT_I4. The elements were never stored, so the array comes back
    // empty, and load() confirms that no payload is expected.
    const Variant back = load(QByteArray::fromHex("0320"));
    EXPECT_EQ(back.type(), VT_ARRAY | VT_I4);
    EXPECT_TRUE(back.longArray().isEmpty());
    EXPECT_EQ(load(QByteArray::fromHex("0840")).type(), VT_BYREF | VT_BSTR);
}

TEST(VariantTest, EightBitTextsReadAsWindows1252)
{
    // An odd byte length cannot be UTF-16.
    EXPECT_EQ(load(QByteArray::fromHex("0800"
                                       "03000000"
                                       "47fc65"))
                  .stringValue(),
              QStringLiteral("Güe"));
    // Even, but an unpaired surrogate: not UTF-16 either.
    const QByteArray bytes = QByteArray::fromHex("00d84100");
    // The first unit is 0xD800, a high surrogate, and the 0x0041 after it is no low surrogate. All
    // four bytes then decode singly, zeros included.
    EXPECT_EQ(load(QByteArray::fromHex("0800"
                                       "04000000")
                   + bytes)
                  .stringValue(),
              Win1252::decode(bytes));
    // 0xDC00 is a low surrogate with nothing before it.
    EXPECT_EQ(load(QByteArray::fromHex("0800"
                                       "02000000"
                                       "00dc"))
                  .stringValue(),
              Win1252::decode(QByteArray::fromHex("00dc")));
}

TEST(VariantTest, AnyNonZeroBoolReadsAsTrue)
{
    // The payload 1 is not what store() writes for true. Loading normalises it, so storing it
    // again gives ffff and not the original bytes.
    const Variant v = load(QByteArray::fromHex("0b00"
                                               "0100"));
    EXPECT_TRUE(v.boolValue());
    EXPECT_EQ(v, Variant::fromBool(true));
    EXPECT_EQ(store(v).toHex(), QByteArray("0b00ffff"));
}

TEST(VariantTest, TruncatedOrUnknownRecordsRaise)
{
    const Variant values[] = {
        Variant::fromShort(1),
        Variant::fromLong(1),
        Variant::fromDouble(1.0),
        Variant::fromCurrency(1),
        Variant::fromByte(1),
        Variant::fromBool(true),
        Variant::fromString(QStringLiteral("abc")),
    };
    for (const Variant &v : values) {
        const QByteArray bytes = store(v);
        // Tries each proper prefix, from no bytes at all, through half a type code, to a payload
        // one byte short.
        for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
            SCOPED_TRACE(bytes.left(cut).toHex().toStdString());
            EXPECT_EQ(loadCause(bytes.left(cut)), ArchiveException::EndOfFile);
        }
    }
    // A length far beyond the input is refused before anything is allocated.
    EXPECT_EQ(loadCause(QByteArray::fromHex("0800"
                                            "f0ffffff"
                                            "6100")),
              ArchiveException::EndOfFile);
    // A type whose payload we cannot know.
    for (const char *hex : {"0900", "0c00", "1000", "1400"}) {
        SCOPED_TRACE(hex);
        // The eight zero bytes leave plenty to read, so the cause has to be the type code and not
        // the end of the input.
        EXPECT_EQ(loadCause(QByteArray::fromHex(hex) + QByteArray(8, '\0')),
                  ArchiveException::BadIndex);
    }
}

TEST(VariantTest, EqualityIsTypeAndValue)
{
    EXPECT_NE(Variant::fromShort(1), Variant::fromLong(1));
    EXPECT_NE(Variant(), Variant::null());
    // Doubles compare as numbers, not as bit patterns: the two zeros are equal although their sign
    // bits differ, and NaN is unequal even to itself.
    EXPECT_EQ(Variant::fromDouble(0.0), Variant::fromDouble(-0.0));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(Variant::fromDouble(nan), Variant::fromDouble(nan));
    // Both hold the double 2.0; the type code alone separates them.
    EXPECT_NE(Variant::fromDate(2.0), Variant::fromDouble(2.0));
    EXPECT_EQ(Variant::fromString(QString()), Variant::fromString(QStringLiteral("")));
    EXPECT_NE(Variant::fromString(QStringLiteral("a")), Variant::fromString(QStringLiteral("A")));
    EXPECT_EQ(Variant::fromLongArray({1, 2}), Variant::fromLongArray({1, 2}));
    EXPECT_NE(Variant::fromLongArray({1, 2}), Variant::fromLongArray({1, 2, 0}));
    // A value made from a bare type code has a zero payload, which for a bool is false.
    EXPECT_EQ(Variant::ofType(VT_BOOL), Variant::fromBool(false));
}

TEST(VariantTest, ShortValueIsTheLow16BitsOfThePayload)
{
    // Nothing is converted: 0x12345 keeps 0x2345, true is stored as 0xFFFF and reads as -1, and
    // the text "7" is not parsed but gives 0.
    EXPECT_EQ(Variant::fromLong(0x12345).shortValue(), 0x2345);
    EXPECT_EQ(Variant::fromLong(-1).shortValue(), -1);
    EXPECT_EQ(Variant::fromBool(true).shortValue(), -1);
    EXPECT_EQ(Variant::fromByte(0xAB).shortValue(), 0xAB);
    EXPECT_EQ(Variant::fromCurrency(0x7FFF0001).shortValue(), 1);
    EXPECT_EQ(Variant::fromDouble(1.0).shortValue(), 0); // 0x3FF0000000000000
    EXPECT_EQ(Variant::fromString(QStringLiteral("7")).shortValue(), 0);
}

TEST(VariantTest, ChangesToDate)
{
    struct Case
    {
        Variant value;
        bool ok;
        double days;
    };
    // Dates count days, with 1900-01-01 as day 2. Currency holds ten-thousandths, so 25000 becomes
    // 2.5, and true counts as -1. Empty, null, error and array values are refused, as are
    // unreadable texts and numbers out of range.
    const Case cases[] = {
        {Variant::fromShort(2), true, 2.0},
        {Variant::fromLong(37991), true, 37991.0},
        {Variant::fromFloat(0.5f), true, 0.5},
        {Variant::fromDouble(-1.25), true, -1.25},
        {Variant::fromCurrency(25000), true, 2.5},
        {Variant::fromBool(true), true, -1.0},
        {Variant::fromByte(3), true, 3.0},
        {Variant::fromString(QStringLiteral("1900-01-01")), true, 2.0},
        {Variant::fromDouble(1e9), false, 0},
        {Variant::fromString(QStringLiteral("tomorrow")), false, 0},
        {Variant(), false, 0},
        {Variant::null(), false, 0},
        {Variant::fromError(0), false, 0},
        {Variant::fromLongArray({1}), false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.type());
        // No case expects -99, so a conversion that reports success without setting the result is
        // noticed.
        double days = -99.0;
        EXPECT_EQ(c.value.toDate(&days), c.ok);
        if (c.ok) {
            EXPECT_DOUBLE_EQ(days, c.days);
        }
    }
}
