#include "SqlTypeMapEntry.h"

#include "CAtrType.h"

#include <gtest/gtest.h>

namespace {

SqlTypeMapEntry entry(int32_t dataType, bool plain, int32_t lengthLimit, bool noPrecision,
                      int32_t precisionLimit, const char *format)
{
    SqlTypeMapEntry e;
    e.dataType = dataType;
    e.plain = plain;
    e.lengthLimit = lengthLimit;
    e.noPrecision = noPrecision;
    e.precisionLimit = precisionLimit;
    e.format = QString::fromLatin1(format);
    return e;
}

TEST(SqlTypeMapEntryTest, ColumnTypeChoice)
{
    // As a definition file would give them: 1%255, 1%2000, 1%d, 1, 3, 3%d,
    // 3%d,%d, 3%10,2, 3%10,4, 4.
    const QList<SqlTypeMapEntry> entries = {
        entry(1, false, 255, true, 0, "VARCHAR(%d)"),
        entry(1, false, 2000, true, 0, "VARCHAR2(%d)"),
        entry(1, false, 0, true, 0, "CLOB"),
        entry(1, true, 0, true, 0, "TEXT"),
        entry(3, true, 0, true, 0, "INTEGER"),
        entry(3, false, 0, true, 0, "NUMERIC(%d)"),
        entry(3, false, 0, false, 0, "NUMERIC(%d,%d)"),
        entry(3, false, 10, false, 2, "DEC2(%d,%d)"),
        entry(3, false, 10, false, 4, "DEC4(%d,%d)"),
        entry(4, true, 0, true, 0, "BOOLEAN"),
        entry(6, false, 0, false, 0, "MONEY(%d,%d)"),
    };
    struct Case
    {
        int32_t dataType, lovType, length, prec;
        const char *expected;
    };
    const Case cases[] = {
        {1, 1, 300, 0, "VARCHAR2(300)"}, // the smallest bound that holds the length
        {1, 1, 100, 0, "VARCHAR(100)"},
        {1, 1, 255, 0, "VARCHAR(255)"},
        {1, 1, 5000, 0, "CLOB"}, // no bound holds it: the open entry
        {1, 1, 0, 0, "TEXT"},    // no length: the fixed entry
        {3, 1, 8, 0, "NUMERIC(8)"},
        {3, 1, 0, 0, "INTEGER"},
        {3, 1, 8, 2, "DEC2(8,2)"},
        {3, 1, 8, 3, "DEC4(8,3)"},
        {3, 1, 8, 5, "NUMERIC(8,5)"}, // no precision bound holds it: the open one
        {4, 1, 1, 0, "BOOLEAN"},      // nothing by length: the fixed entry
        {5, 1, 8, 0, ""},             // no entry for the key
        {6, 1, 12, 2, "MONEY(12,2)"},
        {6, 1, 12, 0, ""},            // no length entry and no fixed entry
        {3, 3, 40, 0, "VARCHAR(40)"}, // a list of values is a text column
        {3, 6, 8, 0, "NUMERIC(8)"},   // a custom list keeps its data type
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        CAtrType atr;
        atr.m_dataType = c.dataType;
        atr.m_lovType = c.lovType;
        atr.m_length = c.length;
        atr.m_prec = c.prec;
        int32_t length = -1;
        int32_t prec = -1;
        EXPECT_EQ(FormatSqlColumnType(&atr, &length, &prec, entries),
                  QString::fromLatin1(c.expected));
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(prec, c.prec);
    }

    // Without an attribute: a text column of length 3.
    int32_t length = 0;
    int32_t prec = -1;
    EXPECT_EQ(FormatSqlColumnType(nullptr, &length, &prec, entries), QStringLiteral("VARCHAR(3)"));
    EXPECT_EQ(length, 3);
    EXPECT_EQ(prec, 0);
}

TEST(SqlTypeMapEntryTest, FormatFillsOnlyIntegerConversions)
{
    struct Case
    {
        const char *format, *expected;
    };
    const Case cases[] = {
        {"DECIMAL(%d,%d)", "DECIMAL(12,2)"}, {"CHAR(%ld) %i", "CHAR(12) 2"},
        {"X(%d) %d %d", "X(12) 2 %d"}, // a third conversion has no number
        {"100%% %s %n %", "100% %s %n %"},   {"PLAIN", "PLAIN"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FillSqlTypeFormat(QString::fromLatin1(c.format), 12, 2),
                  QString::fromLatin1(c.expected));
}

} // namespace
