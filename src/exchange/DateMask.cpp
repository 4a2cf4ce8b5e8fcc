/*
 * Walks the mask and the text side by side with one shared position in the text: a literal
 * character must match exactly, and a conversion takes the digits it finds there. A mismatch, or
 * text left over at the end, gives an invalid date.
 */
#include "DateMask.h"

namespace {
// Reads up to maxDigits digits at pos; false when there is none.
bool readNumber(const QString &text, qsizetype &pos, int maxDigits, int *value)
{
    int digits = 0;
    int number = 0;
    // The digit limit parts fields that have no literal between them: with "%d%m" the text "0503"
    // gives day 5, then month 3.
    while (pos < text.size() && digits < maxDigits && text.at(pos).isDigit()) {
        number = number * 10 + text.at(pos).digitValue();
        ++pos;
        ++digits;
    }
    *value = number;
    return digits > 0;
}

OleDate invalidDate()
{
    OleDate date;
    date.setStatus(OleDate::Invalid);
    return date;
}
} // namespace

OleDate ParseDateByMask(const QString &input, const QString &mask)
{
    const QString text = input.trimmed();
    // Fields the mask does not name keep these values, the zero day of OLE dates, so a mask with
    // only times gives a plain time of day.
    int year = 1899, month = 12, day = 30, hour = 0, minute = 0, second = 0;
    qsizetype pos = 0;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c != QLatin1Char('%') || i + 1 >= mask.size()) {
            if (pos >= text.size() || text.at(pos) != c)
                return invalidDate();
            ++pos;
            continue;
        }
        const char conv = mask.at(++i).toLatin1();
        bool ok = false;
        switch (conv) {
        case 'd':
            ok = readNumber(text, pos, 2, &day);
            break;
        case 'm':
            ok = readNumber(text, pos, 2, &month);
            break;
        case 'Y':
            ok = readNumber(text, pos, 4, &year);
            break;
        case 'y':
            ok = readNumber(text, pos, 2, &year);
            year += year < 69 ? 2000 : 1900;
            break;
        case 'H':
            ok = readNumber(text, pos, 2, &hour);
            break;
        case 'M':
            ok = readNumber(text, pos, 2, &minute);
            break;
        case 'S':
            ok = readNumber(text, pos, 2, &second);
            break;
        case '%':
            ok = pos < text.size() && text.at(pos++) == QLatin1Char('%');
            break;
        default:
            ok = false;
            break;
        }
        if (!ok)
            return invalidDate();
    }
    if (pos != text.size())
        return invalidDate();
    // Ranges are not checked above: "31.02.2020" fits its mask, and it is left to OleDate to find
    // that there is no such day.
    return OleDate(year, month, day, hour, minute, second);
}
