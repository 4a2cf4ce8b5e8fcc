#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// One line of a database definition's type-mapping block: which attributes
// (by data type code, length and precision) take which SQL type.
struct SqlTypeMapEntry
{
    int32_t dataType = 0;       // the condition's first character as a digit, else 0
    int32_t lengthLimit = 0;    // 0: any length
    bool plain = true;          // no length condition ("%" not given)
    int32_t precisionLimit = 0; // 0: any precision
    bool noPrecision = true;    // no precision condition
    QString format;             // "%d" takes the length, then the precision

    // Decodes "<condition>=<format>": "4", "1%d", "1%255", "2%d,%d", "2%10,2".
    // A line without "=" is all format, of data type 0.
    static SqlTypeMapEntry parse(const QString &line);
};

// The SQL type of an attribute of the data type code, length and precision:
// the entry the mapping rules choose, its format filled; empty when no entry
// of the code fits.
QString ChooseSqlType(const std::vector<SqlTypeMapEntry> &entries, int32_t dataType, int32_t length,
                      int32_t precision);

// A number of the definition format: leading blanks skipped, the digits up to
// the first other character; 0 without digits.
int32_t DefinitionNumber(const QString &text);
