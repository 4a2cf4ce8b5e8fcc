/*
 * Picks the SQL type for an attribute by matching its length and precision against conditional
 * entries. SqlTypeMapEntry::parse turns a definition line into an entry; ChooseSqlType narrows the
 * entries to one data type, selects by which of length and precision are positive, and lets fill
 * write the numbers into the format. The helpers pass pointers into the caller's vector, which
 * must not change while a choice is being made.
 */
#include "SqlTypeMap.h"

namespace {
// The format with its "%d" conversions taking the length, then the precision.
QString fill(const QString &format, int32_t length, int32_t precision)
{
    QString out;
    const int32_t values[] = {length, precision};
    int next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        // With length 10 and precision 2, "X(%d,%d)" becomes "X(10,2)", and a third "%d" would
        // give 0. A "%" at the end or before another character is copied as it stands.
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar c = format.at(i + 1);
            if (c == QLatin1Char('d')) {
                out += QString::number(next < 2 ? values[next] : 0);
                ++next;
                ++i;
                continue;
            }
            if (c == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        out += format.at(i);
    }
    return out;
}

// Of the entries that pass, the one with the smallest limit at least `value`
// (the first of equal limits); else the last with limit 0.
const SqlTypeMapEntry *bestLimit(const std::vector<const SqlTypeMapEntry *> &entries,
                                 int32_t SqlTypeMapEntry::*limit, int32_t value)
{
    // With limits 0, 50 and 255, the value 40 or 50 takes 50, 51 takes 255, and 300 falls back to
    // the open entry with limit 0. Without an open entry the result is null.
    const SqlTypeMapEntry *best = nullptr;
    const SqlTypeMapEntry *open = nullptr;
    for (const SqlTypeMapEntry *e : entries) {
        const int32_t l = e->*limit;
        if (l == 0)
            open = e;
        else if (l >= value && (!best || l < best->*limit))
            best = e;
    }
    return best ? best : open;
}

// Keeps the order of the entries, on which lastOf and the handling of equal limits depend.
template <class Pred>
std::vector<const SqlTypeMapEntry *> select(const std::vector<const SqlTypeMapEntry *> &entries,
                                            Pred pred)
{
    std::vector<const SqlTypeMapEntry *> out;
    for (const SqlTypeMapEntry *e : entries) {
        if (pred(*e))
            out.push_back(e);
    }
    return out;
}

const SqlTypeMapEntry *lastOf(const std::vector<const SqlTypeMapEntry *> &entries)
{
    return entries.empty() ? nullptr : entries.back();
}

const SqlTypeMapEntry *byLength(const std::vector<const SqlTypeMapEntry *> &ofType, int32_t length)
{
    // Entries with a length condition come first; a plain one serves when their limits are all too
    // small and none is open.
    const auto lengths =
        select(ofType, [](const SqlTypeMapEntry &e) { return e.noPrecision && !e.plain; });
    if (const SqlTypeMapEntry *e = bestLimit(lengths, &SqlTypeMapEntry::lengthLimit, length))
        return e;
    return lastOf(select(ofType, [](const SqlTypeMapEntry &e) { return e.plain; }));
}
} // namespace

int32_t DefinitionNumber(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    int64_t value = 0;
    // isDigit also accepts digits of other scripts; the bound of 128 keeps to 0 to 9, where
    // subtracting '0' gives the value.
    for (; i < text.size() && text.at(i).isDigit() && text.at(i).unicode() < 128; ++i) {
        value = value * 10 + (text.at(i).unicode() - '0');
        // Capping at each step keeps the 64-bit value from overflowing: 9999999999 gives
        // 2147483647.
        if (value > INT32_MAX)
            return INT32_MAX;
    }
    return int32_t(value);
}

SqlTypeMapEntry SqlTypeMapEntry::parse(const QString &line)
{
    SqlTypeMapEntry entry;
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0) {
        entry.format = line;
        return entry;
    }
    // The first "=" divides the line, so the format may itself contain more of them.
    const QString condition = line.left(eq);
    entry.format = line.mid(eq + 1);
    // Only one character is read: "12%d" gives data type 1 and stays plain, as its second
    // character is not "%".
    if (!condition.isEmpty() && condition.at(0).isDigit() && condition.at(0).unicode() < 128)
        entry.dataType = condition.at(0).unicode() - '0';
    if (condition.size() < 2 || condition.at(1) != QLatin1Char('%'))
        return entry;
    entry.plain = false;
    const qsizetype comma = condition.indexOf(QLatin1Char(','), 1);
    // In "2%10,2" the comma is at 4, so the two characters from 2 give length limit 10 and the
    // text after the comma gives precision limit 2. A "d" leaves the limit at 0.
    if (condition.mid(2, 1) != QLatin1String("d"))
        entry.lengthLimit = DefinitionNumber(condition.mid(2, comma < 0 ? -1 : comma - 2));
    if (comma >= 0) {
        entry.noPrecision = false;
        if (condition.mid(comma + 1, 2) != QLatin1String("%d"))
            entry.precisionLimit = DefinitionNumber(condition.mid(comma + 1));
    }
    return entry;
}

QString ChooseSqlType(const std::vector<SqlTypeMapEntry> &entries, int32_t dataType, int32_t length,
                      int32_t precision)
{
    std::vector<const SqlTypeMapEntry *> ofType;
    for (const SqlTypeMapEntry &e : entries) {
        if (e.dataType == dataType)
            ofType.push_back(&e);
    }
    const SqlTypeMapEntry *chosen = nullptr;
    // Without a positive length, entries with a length or precision condition are out, and the
    // last unconditional one wins.
    if (length <= 0) {
        chosen = lastOf(
            select(ofType, [](const SqlTypeMapEntry &e) { return e.plain && e.noPrecision; }));
    } else if (precision <= 0) {
        chosen = byLength(ofType, length);
    } else {
        const auto precise =
            select(ofType, [](const SqlTypeMapEntry &e) { return !e.noPrecision; });
        // Among entries with a precision condition the precision alone decides; their length
        // limits are not consulted.
        chosen = bestLimit(precise, &SqlTypeMapEntry::precisionLimit, precision);
        // When no precision limit is large enough and none is open, the last entry without a
        // precision condition is taken, whatever its length limit.
        if (!chosen)
            chosen = lastOf(select(ofType, [](const SqlTypeMapEntry &e) { return e.noPrecision; }));
        if (!chosen)
            chosen = byLength(ofType, length);
    }
    return chosen ? fill(chosen->format, length, precision) : QString();
}
