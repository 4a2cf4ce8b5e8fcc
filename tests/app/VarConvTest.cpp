/*
 * Checks the conversions between Variant and plain numbers, texts, dates, rectangles, point lists
 * and ValueArray slots, and those from database fields to longs. Most tests run a table of cases
 * through one direction: reading turns a value of some type into the wanted one, while storing
 * converts the new value to the type the Variant already has. A type that a conversion does not
 * handle is reported in a message box, so a ScriptedPrompt stands by in those tests to catch the
 * boxes, and its list shows whether a conversion was accepted silently. Tests that change the
 * default locale restore it.
 */
#include "VarConv.h"

#include "DbVarConv.h"
#include "OdbcDatabase.h"
#include "ValueArray.h"

#include "ScriptedPrompt.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Labels a case in failure output. The type number is included because two variants of different
// types can print the same text.
std::string describe(const Variant &v)
{
    return "type " + std::to_string(v.type()) + " \"" + VarToString(v).toStdString() + "\"";
}

} // namespace

TEST(VarConvTest, ReadsNumbers)
{
    struct Case
    {
        Variant value;
        int32_t asLong;
    };
    // Fractions are cut towards zero, so 2.9 gives 2 and -2.7 gives -2. Numbers outside the range
    // stop at its ends, and NaN gives 0. A text is read as far as it forms a number: leading
    // blanks are skipped, so " \t-42 7" gives -42, and a text without a number at its start gives
    // 0.
    const Case cases[] = {
        {Variant(), 0},
        {Variant::null(), 0},
        {Variant::fromShort(-5), -5},
        {Variant::fromLong(70000), 70000},
        {Variant::fromFloat(2.9f), 2},
        {Variant::fromDouble(-2.7), -2},
        {Variant::fromDouble(1e20), std::numeric_limits<int32_t>::max()},
        {Variant::fromDouble(-1e20), std::numeric_limits<int32_t>::min()},
        {Variant::fromDouble(std::numeric_limits<double>::quiet_NaN()), 0},
        {Variant::fromString(QStringLiteral("12abc")), 12},
        {Variant::fromString(QStringLiteral(" \t-42 7")), -42},
        {Variant::fromString(QStringLiteral("+8")), 8},
        {Variant::fromString(QStringLiteral("abc")), 0},
        {Variant::fromString(QString()), 0},
        {Variant::fromString(QStringLiteral("99999999999")), std::numeric_limits<int32_t>::max()},
        {Variant::fromString(QStringLiteral("-2147483648")), std::numeric_limits<int32_t>::min()},
        {Variant::fromBool(true), 1},
        {Variant::fromBool(false), 0},
        {Variant::fromByte(200), 200},
    };
    ScriptedPrompt prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(describe(c.value));
        // None of the cases expects -99, so a conversion that leaves its output unwritten is
        // noticed.
        int32_t l = -99;
        VarToLong(c.value, l);
        EXPECT_EQ(l, c.asLong);
        int i = -99;
        VarToInt(c.value, i);
        EXPECT_EQ(i, c.asLong);
        uint32_t u = 99;
        VarToUInt(c.value, u);
        // Negative results wrap around modulo 2^32 in the unsigned form: -5 is expected as
        // 4294967291.
        EXPECT_EQ(u, uint32_t(c.asLong));
    }
    // Empty, null and unreadable texts count as ordinary input: they give 0 without a message box.
    EXPECT_TRUE(prompt.boxes.isEmpty());

    struct DoubleCase
    {
        Variant value;
        double asDouble;
    };
    // The exponent belongs to the number, so " 1.5e3xyz" reads 1.5e3 and stops at the x.
    const DoubleCase doubles[] = {
        {Variant(), 0.0},
        {Variant::null(), 0.0},
        {Variant::fromShort(-5), -5.0},
        {Variant::fromLong(70000), 70000.0},
        {Variant::fromFloat(0.5f), 0.5},
        {Variant::fromDouble(-2.7), -2.7},
        {Variant::fromByte(7), 7.0},
        {Variant::fromString(QStringLiteral(" 1.5e3xyz")), 1500.0},
        {Variant::fromString(QStringLiteral("1,5")), 1.0}, // the decimal sign is always "."
        {Variant::fromString(QStringLiteral("-.25")), -0.25},
        {Variant::fromString(QStringLiteral("x1")), 0.0},
        {Variant::fromString(QString()), 0.0},
    };
    for (const DoubleCase &c : doubles) {
        SCOPED_TRACE(describe(c.value));
        double d = -99.0;
        VarToDouble(c.value, d);
        EXPECT_DOUBLE_EQ(d, c.asDouble);
        float f = -99.0f;
        VarToFloat(c.value, f);
        EXPECT_FLOAT_EQ(f, float(c.asDouble));
    }
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST(VarConvTest, WritesTexts)
{
    struct Case
    {
        Variant value;
        const char *text;
    };
    // A float is written with 6 significant digits and a double with 15, so 1234567 stays whole as
    // a double but becomes 1.23457e+06 as a float. Currency is held in ten-thousandths: 123456
    // means 12.3456 and is rounded to 12.35. A byte is written in hexadecimal with two digits.
    const Case cases[] = {
        {Variant(), ""},
        {Variant::null(), ""},
        {Variant::fromShort(-5), "-5"},
        {Variant::fromLong(-70000), "-70000"},
        {Variant::fromDouble(0.1), "0.1"},
        {Variant::fromFloat(1.0f / 3.0f), "0.333333"},
        {Variant::fromDouble(1.0 / 3.0), "0.333333333333333"},
        {Variant::fromDouble(-2.5e20), "-2.5e+20"},
        {Variant::fromDouble(1234567.0), "1234567"},
        {Variant::fromFloat(1234567.0f), "1.23457e+06"},
        {Variant::fromCurrency(123456), "12.35"},
        {Variant::fromCurrency(-50000), "-5.00"},
        {Variant::fromByte(10), "0x0A"},
        {Variant::fromByte(255), "0xFF"},
        {Variant::fromBool(true), "1"},
        {Variant::fromBool(false), "0"},
        {Variant::fromString(QStringLiteral("Grüße")), "Grüße"},
        {Variant::fromString(QString()), ""},
    };
    // The user's locale must not change how numbers are written.
    const QLocale saved;
    // German writes a decimal comma, so a conversion that followed the locale would give "0,1"
    // instead of "0.1".
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ScriptedPrompt prompt;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The old text shows that an empty result really replaces what the string held.
        QString text = QStringLiteral("old");
        VarToStr(c.value, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(VarToString(c.value, true), QString::fromUtf8(c.text));
    }
    // Dates in the user's own format.
    const Variant date = Variant::fromDate(OleDate(2004, 1, 5, 13, 45, 10));
    EXPECT_EQ(VarToString(date), QStringLiteral("05.01.04 13:45:10"));
    // The restore comes after the date check, because that check needs the German format.
    QLocale::setDefault(saved);
    EXPECT_TRUE(prompt.boxes.isEmpty());
}

TEST(VarConvTest, UndefinedTypesAreReportedAndGiveZero)
{
    // Must exist before the first conversion below, since each of the five reports a box that the
    // list at the end expects in call order.
    ScriptedPrompt prompt;
    int32_t l = 5;
    VarToLong(Variant::fromCurrency(10000), l);
    EXPECT_EQ(l, 0);
    double d = 5.0;
    VarToDouble(Variant::fromBool(true), d);
    EXPECT_EQ(d, 0.0);
    QString s = QStringLiteral("old");
    VarToStr(Variant::fromLongArray({1, 2}), s);
    EXPECT_TRUE(s.isEmpty());
    // Currency can be written as text but not stored into: StrToVar reports the type and then
    // replaces the whole value with a string. LongToVar below does the same to a date, leaving a
    // long.
    Variant v = Variant::fromCurrency(1);
    StrToVar(QStringLiteral("5"), v);
    EXPECT_EQ(v, Variant::fromString(QStringLiteral("5")));
    v = Variant::fromDate(2.0);
    LongToVar(7, v);
    EXPECT_EQ(v, Variant::fromLong(7));

    // The number at the end of the first three messages is the type of the value passed in. 8195
    // is 8192, the OLE flag for an array, plus 3, the type of a long.
    const QStringList expected = {
        QStringLiteral("Undefined type for VarToX(Long): 6"),
        QStringLiteral("Undefined type for VarToX(Double): 11"),
        QStringLiteral("Undefined type for VarToX(String): 8195"),
        QStringLiteral("XToVar: Undefined type"),
        QStringLiteral("XToVar - long: Undefined type"),
    };
    // Stops the test on a wrong count, because the loop below reads prompt.boxes by the index of
    // the expected list.
    ASSERT_EQ(prompt.boxes.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(prompt.boxes.at(i).text, expected.at(i));
        EXPECT_EQ(prompt.boxes.at(i).style, unsigned(MsgBox::Ok));
    }
}

TEST(VarConvTest, DatabaseFieldsGiveLongsOnlyFromIntegerColumns)
{
    ScriptedPrompt prompt;
    struct Case
    {
        DbVariant::Type type;
        int32_t number;
        const char *text;
        int32_t expected;
    };
    // A null field gives 0 without a message. The Double and String fields give 0 too, although
    // their texts hold numbers, but each of them also reports a box.
    const Case cases[] = {
        {DbVariant::Short, -7, "-7", -7}, {DbVariant::Long, 2000000000, "2000000000", 2000000000},
        {DbVariant::Null, 0, "", 0},      {DbVariant::Double, 0, "12.5", 0},
        {DbVariant::String, 0, "12", 0},
    };
    for (const Case &c : cases) {
        DbVariant field;
        field.type = c.type;
        field.number = c.number;
        field.text = QString::fromLatin1(c.text);
        // Set to 99 so that the expected zeros prove that the output was written, also for the
        // refused types.
        int32_t value = 99;
        DbVarToLong(field, value);
        EXPECT_EQ(value, c.expected) << c.text;
    }
    // The type numbers follow DbVariant, not Variant: 6 is a Double here, whereas the 6 reported
    // for a Variant above is currency. The two boxes appear in the order of the cases.
    EXPECT_EQ(prompt.boxTexts(), QStringLiteral("Undefined type for VarToX(long): 6 | "
                                                "Undefined type for VarToX(long): 8"));
}

TEST(VarConvTest, StoringKeepsTheType)
{
    struct Case
    {
        Variant before;
        const char *text;
        Variant after;
    };
    // For a bool only the exact text "0" is false, so both "" and "00" store true. Numbers too
    // large for the type keep their low bits: 70000 as a short is 70000 - 65536 = 4464, and 300 as
    // a byte is 300 - 256 = 44. An empty or null variant has no type to keep and becomes a string.
    const Case fromText[] = {
        {Variant::fromBool(false), "", Variant::fromBool(true)},
        {Variant::fromBool(true), "0", Variant::fromBool(false)},
        {Variant::fromBool(false), "00", Variant::fromBool(true)},
        {Variant::fromShort(0), "70000", Variant::fromShort(int16_t(70000))},
        {Variant::fromLong(0), "12abc", Variant::fromLong(12)},
        {Variant::fromFloat(0), "0.5x", Variant::fromFloat(0.5f)},
        {Variant::fromDouble(0), "-2.7", Variant::fromDouble(-2.7)},
        {Variant::fromByte(0), "300", Variant::fromByte(44)},
        {Variant::fromString(QStringLiteral("a")), "b", Variant::fromString(QStringLiteral("b"))},
        {Variant(), "x", Variant::fromString(QStringLiteral("x"))},
        {Variant::null(), "", Variant::fromString(QString())},
    };
    for (const Case &c : fromText) {
        SCOPED_TRACE(describe(c.before) + " <- " + c.text);
        Variant v = c.before;
        StrToVar(QString::fromUtf8(c.text), v);
        // Checked apart from the value, so that a failure shows whether the type was lost or only
        // the number is wrong.
        EXPECT_EQ(v.type(), c.after.type());
        EXPECT_EQ(v, c.after);
    }

    struct LongCase
    {
        Variant before;
        int32_t value;
        Variant after;
    };
    // A bool is compared with zero before it is narrowed, while a short and a byte are cut to
    // their low bits. An empty or null variant takes the type of the source and becomes a long.
    const LongCase fromLong[] = {
        // Not the low 16 bits: 65536 is true.
        {Variant::fromBool(false), 65536, Variant::fromBool(true)},
        {Variant::fromBool(true), 0, Variant::fromBool(false)},
        {Variant::fromBool(false), -3, Variant::fromBool(true)},
        {Variant::fromShort(0), 70000, Variant::fromShort(4464)},
        {Variant::fromLong(0), -9, Variant::fromLong(-9)},
        {Variant::fromFloat(0), 3, Variant::fromFloat(3.0f)},
        {Variant::fromDouble(0), -4, Variant::fromDouble(-4.0)},
        {Variant::fromString(QString()), -7, Variant::fromString(QStringLiteral("-7"))},
        {Variant::fromByte(0), 300, Variant::fromByte(44)},
        {Variant(), 5, Variant::fromLong(5)},
        {Variant::null(), 5, Variant::fromLong(5)},
    };
    for (const LongCase &c : fromLong) {
        SCOPED_TRACE(describe(c.before) + " <- " + std::to_string(c.value));
        Variant v = c.before;
        LongToVar(c.value, v);
        EXPECT_EQ(v.type(), c.after.type());
        EXPECT_EQ(v, c.after);
    }

    // Unlike StrToVar and LongToVar, the SetVar functions replace the type as well, so one variant
    // passes through five types here.
    Variant v = Variant::fromString(QStringLiteral("x"));
    SetVarBool(v, true);
    EXPECT_EQ(v, Variant::fromBool(true));
    SetVarDouble(v, 1.5);
    EXPECT_EQ(v, Variant::fromDouble(1.5));
    SetVarFloat(v, 1.5f);
    EXPECT_EQ(v, Variant::fromFloat(1.5f));
    SetVarLong(v, 3);
    EXPECT_EQ(v, Variant::fromLong(3));
    SetVarDate(v, OleDate(1900, 1, 1));
    // OLE dates count days from 30 December 1899, which makes 1 January 1900 day 2.
    EXPECT_EQ(v, Variant::fromDate(2.0));
    // Only the low 16 bits are kept: 0x10002 is 65536 + 2 and gives 2.
    EXPECT_EQ(GetVarShort(Variant::fromLong(0x10002)), 2);
}

TEST(VarConvTest, RectanglesAndPointLists)
{
    Variant v;
    // The array holds the four numbers in the order of the Rect constructor.
    RectToVar(Rect(1, -2, 300, 40), v);
    EXPECT_EQ(v, Variant::fromLongArray({1, -2, 300, 40}));
    Rect r;
    ASSERT_TRUE(VarToRect(v, r));
    EXPECT_EQ(r, Rect(1, -2, 300, 40));

    // A rectangle needs an array of exactly four longs here: three are refused, and so is a single
    // long. On refusal the output keeps its old value.
    Rect kept(9, 9, 9, 9);
    EXPECT_FALSE(VarToRect(Variant::fromLongArray({1, 2, 3}), kept));
    EXPECT_FALSE(VarToRect(Variant::fromLong(1), kept));
    EXPECT_EQ(kept, Rect(9, 9, 9, 9));

    // The stored form is the lead, the number of points, and then x and y for each point. Without
    // points the two leading numbers remain.
    PointList empty;
    empty.lead = 77;
    PointsToVar(empty, v);
    EXPECT_EQ(v, Variant::fromLongArray({77, 0}));

    const PointList list{5, {Point(1, 2), Point(-3, 4), Point(5, -6)}};
    PointsToVar(list, v);
    EXPECT_EQ(v, Variant::fromLongArray({5, 3, 1, 2, -3, 4, 5, -6}));
    // Starts with other contents, so the comparison shows that reading replaces the list instead
    // of adding to it.
    PointList back{1, {Point(8, 8)}};
    ASSERT_TRUE(VarToPoints(v, back));
    EXPECT_EQ(back, list);

    // A count that the array does not hold is refused, not read past the end.
    for (const QList<int32_t> &bad : {QList<int32_t>{5, 3, 1, 2, 3, 4, 5}, QList<int32_t>{5, -1},
                                      QList<int32_t>{5}, QList<int32_t>{5, 0x7FFFFFFF, 1, 2}}) {
        // With a count of 3 the array needs 2 + 3 * 2 = 8 numbers, but the first case holds 7. The
        // others have a negative count, no count, and one whose double does not fit in 32 bits.
        // Unlike VarToRect, a refusal empties the output list.
        PointList l{1, {Point(8, 8)}};
        EXPECT_FALSE(VarToPoints(Variant::fromLongArray(bad), l));
        EXPECT_EQ(l, PointList());
    }
}

TEST(VarConvTest, ValueArraySlotsByAttributeKind)
{
    // One slot of each kind. 65536 has its low 16 bits clear, so it would turn into false if it
    // were narrowed on the way to the bool.
    ValueArray array(3);
    array.setLong(0, 65536);
    array.setFloat(1, 2.5f);
    array.setText(2, QStringLiteral("12abc"));

    Variant v = Variant::fromBool(false);
    ASSERT_TRUE(ArrayItemToVar(4, false, 0, array, v));
    EXPECT_EQ(v, Variant::fromBool(true)); // through LongToVar, keeping the type
    // An empty variant has no type to keep, so the float from slot 1 arrives as a float.
    v = Variant();
    ASSERT_TRUE(ArrayItemToVar(3, true, 1, array, v));
    EXPECT_EQ(v, Variant::fromFloat(2.5f));
    v = Variant::fromLong(0);
    ASSERT_TRUE(ArrayItemToVar(1, false, 2, array, v));
    EXPECT_EQ(v, Variant::fromLong(12)); // through StrToVar
    v = Variant::fromLong(1);
    // Kind 5 is refused although slot 0 holds a value. The next two calls use a known kind with an
    // index just past the end and one below zero. The check after them shows that v was left alone
    // by all three.
    EXPECT_FALSE(ArrayItemToVar(5, false, 0, array, v));
    EXPECT_FALSE(ArrayItemToVar(1, false, 3, array, v));
    EXPECT_FALSE(ArrayItemToVar(1, false, -1, array, v));
    EXPECT_EQ(v, Variant::fromLong(1));

    ValueArray out(3);
    // The same double goes into three slots under different kinds: stored as a float it stays
    // -2.7, as a long it is cut to -2, and as a text it is written out.
    const Variant r8 = Variant::fromDouble(-2.7);
    ASSERT_TRUE(VarToArrayItem(r8, 3, true, 0, out));
    ASSERT_TRUE(VarToArrayItem(r8, 4, false, 1, out));
    ASSERT_TRUE(VarToArrayItem(r8, 7, false, 2, out));
    EXPECT_FLOAT_EQ(out.floatAt(0), -2.7f);
    EXPECT_EQ(out.longAt(1), -2);
    EXPECT_EQ(out.textAt(2), QStringLiteral("-2.7"));
    // A full copy, so that the comparison at the end covers the three slots and not just the one a
    // refused call was aimed at.
    const ValueArray before = out;
    EXPECT_FALSE(VarToArrayItem(r8, 6, false, 0, out));
    EXPECT_FALSE(VarToArrayItem(r8, 1, false, 3, out));
    EXPECT_EQ(out, before);
}

TEST(VarConvTest, ParsesDatesInAUserFormat)
{
    struct Case
    {
        const char *text;
        const char *format;
        bool valid;
        int y, mo, d, h, mi, s;
    };
    // The two-digit cases are counted from the year 2004 passed below: 14 means 2014, exactly ten
    // years ahead, while 15 would be eleven ahead and falls back to 1915. Parts missing from the
    // format are zero, so a format without a time gives midnight. Other characters in the format
    // must match the text, and even a percent sign is an ordinary separator.
    const Case cases[] = {
        // Two-digit years: the current century unless more than ten years ahead.
        {"01-01-14", "DD-MM-YY", true, 2014, 1, 1, 0, 0, 0},
        {"01-01-15", "DD-MM-YY", true, 1915, 1, 1, 0, 0, 0},
        {"05-03-2004", "DD-MM-YYYY", true, 2004, 3, 5, 0, 0, 0},
        {"2004/03/05 13:45:10", "YYYY/MM/DD HH:MI:SS", true, 2004, 3, 5, 13, 45, 10},
        {"20040305", "YYYYMMDD", true, 2004, 3, 5, 0, 0, 0},
        {"05%03%2004", "DD%MM%YYYY", true, 2004, 3, 5, 0, 0, 0},
        {"31-02-2004", "DD-MM-YYYY", false, 0, 0, 0, 0, 0, 0}, // no such date
        {"5-3-2004", "DD-MM-YYYY", false, 0, 0, 0, 0, 0, 0},   // lengths differ
        {"5a-03-2004", "DD-MM-YYYY", false, 0, 0, 0, 0, 0, 0}, // 5 prints as 05
        {"05-03-04", "dd-mm-yy", false, 0, 0, 0, 0, 0, 0},     // tokens are upper case
        {"05-03-2004", "DD-MM-YYYX", false, 0, 0, 0, 0, 0, 0}, // no token "YX"
        {"05-03-2004 25:00", "DD-MM-YYYY HH:MI", false, 0, 0, 0, 0, 0, 0},
        {"", "", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as " + c.format);
        const OleDate date =
            ParseDateText(QString::fromUtf8(c.text), QString::fromUtf8(c.format), 2004);
        // Ends the test at the first case with the wrong validity, before the date is compared.
        ASSERT_EQ(date.isValid(), c.valid);
        if (c.valid) {
            EXPECT_EQ(date, OleDate(c.y, c.mo, c.d, c.h, c.mi, c.s));
        }
    }

    // Without a year given, the clock's.
    const int year = OleDate::now().year();
    // Builds the year with two digits and a leading zero, as YY needs: 2007 would give "01-01-07".
    // The current year is never ahead of the clock, so it must come back in its own century.
    const QString text = QStringLiteral("01-01-%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(ParseDateText(text, QStringLiteral("DD-MM-YY")).year(), year);
}
