/*
 * Picks the SQL column type for an attribute in two steps. FormatSqlColumnType scans the mapping
 * entries once, remembers the best entry of each sort and then chooses among them by length and
 * precision. FillSqlTypeFormat puts the two numbers into the chosen entry's format. Neither
 * function keeps state between calls.
 */
#include "SqlTypeMapEntry.h"

#include "CAtrType.h"

QString FillSqlTypeFormat(const QString &format, int32_t length, int32_t precision)
{
    const int32_t numbers[2] = {length, precision};
    int used = 0;
    QString out;
    out.reserve(format.size() + 8);
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c != QLatin1Char('%') || i + 1 >= format.size()) {
            out += c;
            continue;
        }
        if (format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        // An optional l is stepped over, and i = j below then passes the whole conversion:
        // "decimal(%d,%ld)" with 10 and 2 gives "decimal(10,2)".
        qsizetype j = i + 1;
        if (format.at(j) == QLatin1Char('l') && j + 1 < format.size())
            ++j;
        const QChar conv = format.at(j);
        const bool isInt =
            conv == QLatin1Char('d') || conv == QLatin1Char('i') || conv == QLatin1Char('u');
        // Just the percent sign is copied here; the characters after it follow as ordinary text in
        // the next rounds.
        if (!isInt || used >= 2) {
            out += c;
            continue;
        }
        out += QString::number(numbers[used++]);
        i = j;
    }
    return out;
}

QString FormatSqlColumnType(const CAtrType *atr, int32_t *lengthOut, int32_t *precisionOut,
                            const QList<SqlTypeMapEntry> &entries)
{
    int32_t key = 1;
    int32_t length = 3;
    int32_t precision = 0;
    if (atr) {
        // A list-of-values attribute is stored as a text column.
        key = CAtrType::persistsValueList(atr->m_lovType) ? 1 : atr->m_dataType;
        length = atr->m_length;
        precision = atr->m_prec;
    }
    if (lengthOut)
        *lengthOut = length;
    if (precisionOut)
        *precisionOut = precision;

    const SqlTypeMapEntry *fixed = nullptr;
    const SqlTypeMapEntry *openLength = nullptr;
    const SqlTypeMapEntry *lengthCandidate = nullptr;
    const SqlTypeMapEntry *openPrecision = nullptr;
    const SqlTypeMapEntry *precisionCandidate = nullptr;
    const SqlTypeMapEntry *lastByLength = nullptr;
    for (const SqlTypeMapEntry &entry : entries) {
        if (entry.dataType != key)
            continue;
        if (entry.noPrecision) {
            lastByLength = &entry;
            // Of several fixed or open entries the last one wins. A limited entry must reach the
            // length, and the tightest limit wins: with length 80 and limits 50, 255 and 100, 50
            // is passed over, 255 is taken and 100 replaces it.
            if (entry.plain)
                fixed = &entry;
            else if (entry.lengthLimit == 0)
                openLength = &entry;
            else if (entry.lengthLimit >= length
                     && (!lengthCandidate || entry.lengthLimit < lengthCandidate->lengthLimit))
                lengthCandidate = &entry;
        } else {
            if (entry.precisionLimit == 0)
                openPrecision = &entry;
            else if (entry.precisionLimit >= precision
                     && (!precisionCandidate
                         || entry.precisionLimit < precisionCandidate->precisionLimit))
                precisionCandidate = &entry;
        }
    }

    const SqlTypeMapEntry *chosen = nullptr;
    // With a precision, the tightest precision limit goes before an open one, and the last entry
    // chosen by length comes after both.
    if (length != 0 && precision != 0) {
        chosen = precisionCandidate ? precisionCandidate
                 : openPrecision    ? openPrecision
                                    : lastByLength;
    }
    if (length != 0 && !chosen)
        chosen = lengthCandidate ? lengthCandidate : openLength;
    // A length of 0 skips both choices above and leaves just a fixed entry.
    if (!chosen)
        chosen = fixed;
    if (!chosen)
        return QString();
    return FillSqlTypeFormat(chosen->format, length, precision);
}
