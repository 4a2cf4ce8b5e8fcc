// The layout of text records: fields cut, joined, qualified and padded so
// that every value reads back as written, and dates read by their mask.
#include "DateMask.h"
#include "TextRecord.h"

#include <CAtrType.h>
#include <CIEFileSpec.h>

#include <gtest/gtest.h>

namespace {
// Checks how text records are laid out and read: variable fields cut at a separator with an
// optional qualifier, fixed columns placed by position and length, and dates read by a mask. A
// CIEFileSpec drives both directions, so JoinFields and SplitFields must be given the same one for
// a record to read back. variableSpec builds the separator-based kind and sets only the number of
// its columns, leaving the columns themselves at their defaults.
CIEFileSpec variableSpec(int columns, const QString &separator, const QString &qualifier)
{
    CIEFileSpec spec;
    spec.m_columnWidth = CIEFileSpec::VariableWidth;
    spec.m_fieldSep = separator;
    spec.m_textSep = qualifier;
    spec.m_columns.resize(size_t(columns));
    return spec;
}

TEST(TextRecordTest, VariableFieldsLoseOneQualifierEach)
{
    const CIEFileSpec spec = variableSpec(3, QStringLiteral(";"), QStringLiteral("\""));
    // A qualifier is taken off whichever side has one, so the last field needs no closing quote to
    // read as c.
    EXPECT_EQ(TextRecord::SplitFields(spec, QStringLiteral("\"a\";b;\"c")),
              (QStringList{"a", "b", "c"}));
    // Missing fields at the end are empty; a qualified separator is no separator.
    EXPECT_EQ(TextRecord::SplitFields(spec, QStringLiteral("\"x;y\"")),
              (QStringList{"x;y", "", ""}));
}

TEST(TextRecordTest, EveryValueReadsBackAsWritten)
{
    // The values hold what could mislead a reader: the separator, qualifiers inside and around a
    // value, both kinds of line break, outer blanks and nothing at all.
    const QStringList values{QStringLiteral("plain"),       QString(),
                             QStringLiteral("semi;colon"),  QStringLiteral("say \"hi\""),
                             QStringLiteral("\"quoted\""),  QStringLiteral("two\nlines"),
                             QStringLiteral("crlf\r\nend"), QStringLiteral("  blanks  ")};
    struct Case
    {
        const char *separator;
        const char *qualifier;
    };
    // With "tab" and "none" no qualifier encloses a value, yet its line breaks must still read
    // back and a cut record must still count as open.
    for (const Case &c : {Case{";", "\""}, Case{",", "'"}, Case{"tab", "none"}, Case{";", ""}}) {
        // The column count decides how many fields a split returns, so it has to equal the number
        // of values.
        const CIEFileSpec spec = variableSpec(int(values.size()), QString::fromLatin1(c.separator),
                                              QString::fromLatin1(c.qualifier));
        const QString record = TextRecord::JoinFields(spec, values);
        EXPECT_EQ(TextRecord::SplitFields(spec, record), values) << c.separator << c.qualifier;
        EXPECT_FALSE(TextRecord::EndsInsideValue(spec, record));
        // Cut at its first line break, the record is still open.
        EXPECT_TRUE(
            TextRecord::EndsInsideValue(spec, record.left(record.indexOf(QLatin1Char('\n')))));
    }
    // "tab" and "space" stand for the characters, "none" for no qualifier.
    const CIEFileSpec tabs = variableSpec(2, QStringLiteral("tab"), QStringLiteral("none"));
    EXPECT_EQ(TextRecord::JoinFields(tabs, {QStringLiteral("a"), QStringLiteral("b")}),
              QStringLiteral("a\tb"));
    // With a qualifier every value is qualified, its qualifiers doubled.
    const CIEFileSpec quoted = variableSpec(2, QStringLiteral(";"), QStringLiteral("\""));
    EXPECT_EQ(TextRecord::JoinFields(quoted, {QStringLiteral("a\"b"), QString()}),
              QStringLiteral("\"a\"\"b\";\"\""));
}

TEST(TextRecordTest, FixedColumnsArePaddedToTheirWidthAndTrimmedOnReading)
{
    CAtrType text;
    text.m_dataType = CAtrType::DtString;
    CAtrType number;
    number.m_dataType = CAtrType::DtNumber;
    CIEFileSpec spec;
    spec.m_columnWidth = CIEFileSpec::FixedWidth;
    spec.m_columns.resize(3);
    // The columns touch, covering 0 to 5, 6 to 9 and 10 to 14, with no separator between them.
    const int starts[3] = {0, 6, 10};
    const int lengths[3] = {6, 4, 5};
    CAtrType *atrs[3] = {&number, &text, &text};
    for (size_t i = 0; i < 3; ++i) {
        spec.m_columns[i].m_position = starts[i];
        spec.m_columns[i].m_maxLength = lengths[i];
        spec.m_columns[i].m_attr.set(atrs[i]);
    }
    const QString record = TextRecord::JoinFields(
        spec, {QStringLiteral("42"), QStringLiteral("ab"), QStringLiteral("toolong")});
    // The number is padded on the left to six characters, the text "ab" on the right to four, and
    // "toolong" is cut to its column's five.
    EXPECT_EQ(record, QStringLiteral("    42ab  toolo"));
    EXPECT_EQ(TextRecord::SplitFields(spec, record), (QStringList{"42", "ab", "toolo"}));
    // A column that starts beyond the end of the line is empty.
    EXPECT_EQ(TextRecord::SplitFields(spec, QStringLiteral("  7")), (QStringList{"7", "", ""}));
}

TEST(TextRecordTest, DatesReadByTheirMask)
{
    struct Case
    {
        const char *text;
        const char *mask;
        int year, month, day, hour, minute, second;
        bool valid;
    };
    // The two-digit year 07 is read as 2007 and 85 as 1985; time parts the mask lacks are zero. An
    // impossible day, a missing part, text left over after the mask and an empty text all give an
    // invalid date.
    const Case cases[] = {
        {"31-12-2024 23:59:58", "%d-%m-%Y %H:%M:%S", 2024, 12, 31, 23, 59, 58, true},
        {"05-06-07", "%d-%m-%y", 2007, 6, 5, 0, 0, 0, true},
        {"05-06-85", "%d-%m-%y", 1985, 6, 5, 0, 0, 0, true},
        {"2024/02/29", "%Y/%m/%d", 2024, 2, 29, 0, 0, 0, true},
        {"31-02-2024", "%d-%m-%Y", 0, 0, 0, 0, 0, 0, false},
        {"12-2024", "%d-%m-%Y", 0, 0, 0, 0, 0, 0, false},
        {"1-1-2024x", "%d-%m-%Y", 0, 0, 0, 0, 0, 0, false},
        {"", "%d-%m-%Y", 0, 0, 0, 0, 0, 0, false},
    };
    for (const Case &c : cases) {
        const OleDate date =
            ParseDateByMask(QString::fromLatin1(c.text), QString::fromLatin1(c.mask));
        EXPECT_EQ(date.isValid(), c.valid) << c.text;
        // The numbers in an invalid case are only fillers and must not be compared.
        if (!c.valid)
            continue;
        EXPECT_EQ(date.year(), c.year) << c.text;
        EXPECT_EQ(date.month(), c.month) << c.text;
        EXPECT_EQ(date.day(), c.day) << c.text;
        EXPECT_EQ(date.hour(), c.hour) << c.text;
        EXPECT_EQ(date.minute(), c.minute) << c.text;
        EXPECT_EQ(date.second(), c.second) << c.text;
        // What the mask writes reads back to the same moment.
        EXPECT_EQ(
            ParseDateByMask(date.format(QString::fromLatin1(c.mask)), QString::fromLatin1(c.mask)),
            date)
            << c.text;
    }
}
} // namespace
