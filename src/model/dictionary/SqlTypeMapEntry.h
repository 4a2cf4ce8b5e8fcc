#pragma once

#include <QList>
#include <QString>

#include <cstdint>

class CAtrType;

// One entry of a database-definition file's type mapping: which SQL column
// type an attribute of a data type gets, by its length and precision.
struct SqlTypeMapEntry
{
    int32_t dataType = 0;       // the key: an attribute data type (1 for lists of values)
    int32_t lengthLimit = 0;    // 0 any length, else lengths up to it
    bool plain = true;          // no length condition at all (a fixed type)
    int32_t precisionLimit = 0; // 0 any precision, else precisions up to it
    bool noPrecision = true;    // the entry is chosen by length, not by precision
    QString format;             // "%d" conversions take the length, then the precision
};

// The SQL column type of an attribute (or, without one, of a key column:
// data type 1, length 3, precision 0). The length and precision used are
// handed back. An empty text when no entry fits.
QString FormatSqlColumnType(const CAtrType *atr, int32_t *length, int32_t *precision,
                            const QList<SqlTypeMapEntry> &entries);

// Fills a format's integer conversions (%d, %i, %u, with an optional l) with
// the two numbers in order; "%%" is a percent sign; any other "%" sequence,
// and conversions beyond the second, stay as written.
QString FillSqlTypeFormat(const QString &format, int32_t length, int32_t precision);
