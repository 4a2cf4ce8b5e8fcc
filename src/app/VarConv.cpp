/*
 * Converts between variants and plain numbers, texts, dates, rectangles, point lists and
 * ValueArray slots. When reading, the variant's type picks the conversion; the int, unsigned and
 * float readers narrow what VarToLong and VarToDouble deliver. When writing, StrToVar and
 * LongToVar look at the type the variant already has and convert to it, so a caller sets the
 * wanted type beforehand, while the SetVar functions replace type and value alike. The switches on
 * the type report one they do not handle in a message box and still deliver a value, so callers
 * get no error back.
 */
#include "VarConv.h"

#include "ValueArray.h"

#include "Prompt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace {

void reportUndefined(const QString &text)
{
    Prompt::current().messageBox(text, MsgBox::Ok, 0);
}

void reportUndefinedType(const char *target, uint16_t type)
{
    reportUndefined(QStringLiteral("Undefined type for VarToX(%1): %2")
                        .arg(QLatin1String(target))
                        .arg(int(type)));
}

// Truncation toward zero that saturates instead of overflowing (NaN gives 0).
int32_t truncateToLong(double v)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    // Both limits are exact as doubles, so only values whose truncation fits in 32 bits reach the
    // cast: 3e9 gives 2147483647, -2.9 gives -2.
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

QString formatDouble(double v, std::chars_format fmt, int precision)
{
    // A caller must keep its result within 64 characters: general notation with 15 digits does,
    // fixed notation of a value such as 1e100 would not.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
    return QString::fromLatin1(buf, res.ptr - buf);
}

bool isSpace(QChar c)
{
    // The blank and the control characters from tab to carriage return, the set that isspace knows
    // in the C locale.
    return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0D);
}

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
}

locale_t cLocale()
{
    // Made once and kept for the life of the process. With it strtod_l expects a decimal point
    // whatever locale the program runs in.
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

// Reads as far as the text makes a number: blanks, one optional sign, then digits up to the first
// other character. "12abc" gives 12; a text without leading digits gives 0.
int32_t TextToLong(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && isSpace(text.at(i)))
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    int64_t value = 0;
    constexpr int64_t limit = int64_t(1) << 31;
    for (; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u < '0' || u > '9')
            break;
        // Capping at every digit keeps a long row of digits from overflowing 64 bits. The cap is
        // 2^31, one above the largest int32_t, so that -2147483648 can still be reached; a
        // positive 2147483648 comes down to 2147483647 in the final clamp.
        value = std::min(value * 10 + (u - '0'), limit);
    }
    if (negative)
        value = -value;
    return int32_t(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}

double TextToDouble(QStringView text)
{
    // Non-ASCII characters become '?', which ends a number as any other letter.
    const QByteArray bytes = text.toLatin1();
    // strtod_l stops at the first character that does not belong to the number and gives 0 when
    // there is none: "1.5kg" gives 1.5, "1,5" gives 1.
    return strtod_l(bytes.constData(), nullptr, cLocale());
}

void VarToLong(const Variant &var, int32_t &value)
{
    switch (var.type()) {
    case VT_EMPTY:
    case VT_NULL:
        value = 0;
        break;
    case VT_I2:
        value = var.shortValue();
        break;
    case VT_I4:
        value = var.longValue();
        break;
    case VT_R4:
        value = truncateToLong(var.floatValue());
        break;
    case VT_R8:
        value = truncateToLong(var.doubleValue());
        break;
    case VT_BSTR:
        value = TextToLong(var.stringValue());
        break;
    case VT_BOOL:
        // True reads as 1, not as the -1 by which a VARIANT_BOOL stores it.
        value = var.boolValue() ? 1 : 0;
        break;
    case VT_UI1:
        value = var.byteValue();
        break;
    default:
        reportUndefinedType("Long", var.type());
        value = 0;
        break;
    }
}

// A boolean has no case of its own here: it is reported and reads as 0, where VarToLong gives 0 or
// 1.
void VarToDouble(const Variant &var, double &value)
{
    switch (var.type()) {
    case VT_EMPTY:
    case VT_NULL:
        value = 0.0;
        break;
    case VT_I2:
        value = var.shortValue();
        break;
    case VT_I4:
        value = var.longValue();
        break;
    case VT_R4:
        value = var.floatValue();
        break;
    case VT_R8:
        value = var.doubleValue();
        break;
    case VT_UI1:
        value = var.byteValue();
        break;
    case VT_BSTR:
        value = TextToDouble(var.stringValue());
        break;
    default:
        reportUndefinedType("Double", var.type());
        value = 0.0;
        break;
    }
}

void VarToInt(const Variant &var, int &value)
{
    // VarToLong assigns on every path, the default case included, so v needs no start value.
    int32_t v;
    VarToLong(var, v);
    value = v;
}

void VarToFloat(const Variant &var, float &value)
{
    double v;
    VarToDouble(var, v);
    // A VT_R4 value comes back unchanged from its way through double; a VT_R8 is rounded to float
    // precision.
    value = float(v);
}

void VarToUInt(const Variant &var, uint32_t &value)
{
    int32_t v;
    VarToLong(var, v);
    // A negative number wraps: -1 gives 4294967295. Text and floating values have been limited to
    // the signed range by then, so "3000000000" gives 2147483647.
    value = uint32_t(v);
}

int16_t GetVarShort(const Variant &var)
{
    // Asks for the short directly, with no switch on the type and no report, unlike the VarTo
    // functions.
    return var.shortValue();
}

void VarToStr(const Variant &var, QString &text, bool /*ansi*/)
{
    switch (var.type()) {
    case VT_EMPTY:
    case VT_NULL:
        text.clear();
        break;
    case VT_I2:
        text = QString::number(var.shortValue());
        break;
    case VT_I4:
        text = QString::number(var.longValue());
        break;
    case VT_R4:
        // Six significant digits hide the noise of a float: 0.1f gives "0.1". Larger numbers lose
        // digits and turn to an exponent: 1234567 gives "1.23457e+06".
        text = formatDouble(var.floatValue(), std::chars_format::general, 6);
        break;
    case VT_R8:
        // With 15 digits the sum 0.1 + 0.2 gives "0.3"; the text need not read back as exactly the
        // same double.
        text = formatDouble(var.doubleValue(), std::chars_format::general, 15);
        break;
    case VT_CY:
        // The currency value counts ten-thousandths: 12345 stands for 1.2345 and gives "1.23".
        text = formatDouble(double(var.currencyValue()) * 0.0001, std::chars_format::fixed, 2);
        break;
    case VT_DATE:
        text = OleDate(var.dateValue()).toLocaleText();
        break;
    case VT_BSTR:
        text = var.stringValue();
        // A string variant never yields a null text, whereas clear() in the cases for VT_EMPTY and
        // VT_NULL leaves one, so isNull() on the result tells them apart.
        if (text.isNull())
            text = QLatin1String("");
        break;
    case VT_BOOL:
        text = var.boolValue() ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case VT_UI1:
        // Only the digits are put in upper case, so the prefix keeps its small x: 10 gives "0x0A".
        text = QStringLiteral("0x")
               + QString::number(var.byteValue(), 16).toUpper().rightJustified(2, QLatin1Char('0'));
        break;
    default:
        reportUndefinedType("String", var.type());
        text.clear();
        break;
    }
}

QString VarToString(const Variant &var, bool ansi)
{
    QString text;
    VarToStr(var, text, ansi);
    return text;
}

OleDate VarToDateTime(const Variant &var)
{
    double days = 0.0;
    if (var.type() == VT_DATE)
        return OleDate(var.dateValue());
    if (var.toDate(&days))
        return OleDate(days);
    // What cannot be converted comes back with the status Invalid, so callers have to test the
    // date before using it.
    OleDate date;
    date.setStatus(OleDate::Invalid);
    return date;
}

bool VarToRect(const Variant &var, Rect &rect)
{
    const QList<int32_t> &a = var.longArray();
    // Elements after the fourth are ignored. On false rect keeps the value it had.
    if (var.type() != (VT_ARRAY | VT_I4) || a.size() < 4)
        return false;
    rect = Rect(a.at(0), a.at(1), a.at(2), a.at(3));
    return true;
}

bool VarToPoints(const Variant &var, PointList &list)
{
    // Emptied before the checks, so a failed read leaves no points of an earlier one behind.
    list = PointList();
    const QList<int32_t> &a = var.longArray();
    if (var.type() != (VT_ARRAY | VT_I4) || a.size() < 2)
        return false;
    // The array holds the lead, the number of points, then an x and a y for each: {7, 2, 1, 2, 3,
    // 4} gives lead 7 and the points (1, 2) and (3, 4). The count is taken as 64 bits so that
    // doubling a huge one in the check below cannot overflow.
    const int64_t count = a.at(1);
    if (count < 0 || 2 + 2 * count > a.size())
        return false;
    list.lead = a.at(0);
    list.points.reserve(count);
    for (int64_t i = 0; i < count; ++i)
        list.points.append(Point(a.at(2 + 2 * i), a.at(3 + 2 * i)));
    return true;
}

bool ArrayItemToVar(int kind, bool isFloat, int index, const ValueArray &array, Variant &var)
{
    // Kinds 5 and 6 are refused, as is an index outside the array; var is then left alone. Kinds 3
    // and 4 are numbers, and the remaining ones are handled as text.
    if (kind == 5 || kind == 6 || !array.isValidIndex(index))
        return false;
    if (kind == 3 || kind == 4) {
        // A float makes the variant a VT_R4 whatever it was, while the long and text branches
        // convert to the type var already has.
        if (isFloat)
            var = Variant::fromFloat(array.floatAt(index));
        else
            LongToVar(array.longAt(index), var);
    } else {
        StrToVar(array.textAt(index), var);
    }
    return true;
}

void StrToVar(const QString &text, Variant &var)
{
    switch (var.type()) {
    case VT_I2:
        // The cast keeps the low 16 bits: "70000" gives 70000 - 65536 = 4464.
        var = Variant::fromShort(int16_t(TextToLong(text)));
        break;
    case VT_I4:
        var = Variant::fromLong(TextToLong(text));
        break;
    case VT_R4:
        var = Variant::fromFloat(float(TextToDouble(text)));
        break;
    case VT_R8:
        var = Variant::fromDouble(TextToDouble(text));
        break;
    case VT_BOOL:
        // Only the exact text "0" is false; "00" and "false" both count as true.
        var = Variant::fromBool(text != QLatin1String("0"));
        break;
    case VT_UI1:
        var = Variant::fromByte(uint8_t(TextToLong(text)));
        break;
    case VT_BSTR:
    case VT_EMPTY:
    case VT_NULL:
        var = Variant::fromString(text);
        break;
    default:
        // After the report the variant changes type and becomes a string, so the text itself is
        // not lost.
        reportUndefined(QStringLiteral("XToVar: Undefined type"));
        var = Variant::fromString(text);
        break;
    }
}

void LongToVar(int32_t value, Variant &var)
{
    switch (var.type()) {
    case VT_I2:
        var = Variant::fromShort(int16_t(value));
        break;
    // Any non-zero value is true; the low 16 bits alone would make 65536 false.
    case VT_BOOL:
        var = Variant::fromBool(value != 0);
        break;
    case VT_R4:
        // A float holds whole numbers exactly only up to 2^24: 16777217 becomes 16777216.
        var = Variant::fromFloat(float(value));
        break;
    case VT_R8:
        var = Variant::fromDouble(value);
        break;
    case VT_BSTR:
        var = Variant::fromString(QString::number(value));
        break;
    case VT_UI1:
        // Keeps the low 8 bits: 300 gives 44.
        var = Variant::fromByte(uint8_t(value));
        break;
    case VT_I4:
    case VT_EMPTY:
    case VT_NULL:
        var = Variant::fromLong(value);
        break;
    default:
        reportUndefined(QStringLiteral("XToVar - long: Undefined type"));
        var = Variant::fromLong(value);
        break;
    }
}

void SetVarBool(Variant &var, bool value)
{
    var = Variant::fromBool(value);
}

void SetVarDouble(Variant &var, double value)
{
    var = Variant::fromDouble(value);
}

void SetVarDate(Variant &var, const OleDate &value)
{
    var = Variant::fromDate(value);
}

void SetVarFloat(Variant &var, float value)
{
    var = Variant::fromFloat(value);
}

void SetVarLong(Variant &var, int32_t value)
{
    var = Variant::fromLong(value);
}

void RectToVar(const Rect &rect, Variant &var)
{
    // VarToRect reads the four numbers back by position, so this order and its indices must change
    // together.
    var = Variant::fromLongArray({rect.left, rect.top, rect.right, rect.bottom});
}

void PointsToVar(const PointList &list, Variant &var)
{
    QList<int32_t> a;
    a.reserve(2 + 2 * list.points.size());
    // The same layout that VarToPoints checks: a count that disagrees with the pairs following it
    // could make the array unreadable there.
    a << list.lead << list.count();
    for (const Point &p : list.points)
        a << p.x << p.y;
    var = Variant::fromLongArray(a);
}

bool VarToArrayItem(const Variant &var, int kind, bool isFloat, int index, ValueArray &array)
{
    // False means only that the kind or the index was refused. A variant of an unhandled type is
    // reported, stored as zero or an empty text, and still answers true.
    if (kind == 5 || kind == 6 || !array.isValidIndex(index))
        return false;
    if (kind == 3 || kind == 4) {
        if (isFloat) {
            float v = array.floatAt(index);
            VarToFloat(var, v);
            array.setFloat(index, v);
        } else {
            int32_t v;
            VarToLong(var, v);
            array.setLong(index, v);
        }
    } else {
        QString text;
        VarToStr(var, text, false);
        array.setText(index, text);
    }
    return true;
}

OleDate ParseDateText(const QString &text, const QString &format)
{
    // The clock's year matters only for formats with a two-digit year.
    return ParseDateText(text, format, OleDate::now().year());
}

OleDate ParseDateText(const QString &text, const QString &format, int currentYear)
{
    OleDate invalid;
    invalid.setStatus(OleDate::Invalid);
    // Fields are found by their position in the format, so both texts must have the same length.
    if (text.size() != format.size())
        return invalid;

    // The first year of the current century: 2024 gives 2000.
    const int century = currentYear - currentYear % 100;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    QString rebuilt;
    bool badToken = false;
    QStringView fmt(format);
    QStringView rest(text);
    // A single letter left at the end stops the loop unread; the rebuilt format then comes out
    // shorter than the text and the final comparison fails.
    while (fmt.size() > 1) {
        qsizetype taken = 2;
        // Tested before the two-letter tokens, since "YYYY" also starts with "YY".
        if (fmt.startsWith(QLatin1String("YYYY"))) {
            year = TextToLong(rest.left(4));
            rebuilt += QLatin1String("%Y");
            taken = 4;
        } else {
            const QStringView token = fmt.left(2);
            const int value = TextToLong(rest.left(2));
            if (token == QLatin1String("YY")) {
                year = value + century;
                // A two-digit year may lie at most ten years ahead: in 2024, "34" gives 2034, but
                // "35" gives 2035 and so becomes 1935.
                if (year > currentYear + 10)
                    year -= 100;
                rebuilt += QLatin1String("%y");
            } else if (token == QLatin1String("MM")) {
                month = value;
                rebuilt += QLatin1String("%m");
            } else if (token == QLatin1String("DD")) {
                day = value;
                rebuilt += QLatin1String("%d");
            } else if (token == QLatin1String("HH")) {
                hour = value;
                rebuilt += QLatin1String("%H");
            } else if (token == QLatin1String("MI")) {
                minute = value;
                rebuilt += QLatin1String("%M");
            } else if (token == QLatin1String("SS")) {
                second = value;
                rebuilt += QLatin1String("%S");
            } else {
                // Separators are skipped only after a token, so a format that begins with one ends
                // here too.
                badToken = true;
                break;
            }
        }
        fmt = fmt.mid(taken);
        rest = rest.mid(taken);
        while (!fmt.isEmpty() && !isAsciiLetter(fmt.front())) {
            // A "%" separator must stand for itself in the rebuilt format.
            if (fmt.front() == QLatin1Char('%'))
                rebuilt += QLatin1Char('%');
            rebuilt += fmt.front();
            fmt = fmt.mid(1);
            // The text's own separator is passed over unseen; a wrong one shows up in the
            // comparison at the end.
            rest = rest.mid(1);
        }
    }
    if (badToken)
        return invalid;
    OleDate date(year, month, day, hour, minute, second);
    // Formatting the date again catches what the lenient number reading lets through: for
    // YYYY-MM-DD, "2024-1a-05" reads as month 1, but is rebuilt as "2024-01-05" and so is invalid.
    if (!date.isValid() || date.format(rebuilt) != text)
        date.setStatus(OleDate::Invalid);
    return date;
}
