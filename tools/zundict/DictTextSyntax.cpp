/*
 * Turns texts, numbers, flag words and Variant values into the words of the dictionary source, and
 * looks names up again to get their codes, bits or classes. Constant tables pair names with
 * values: codeName and codeValue treat an entry as a whole code, flagWords and flagBit as a single
 * bit. A code or bit without a name is still written, as a plain number or in hex, so it is not
 * lost. formatVariant builds on quote, number, hex and shortest. The functions keep no state
 * between calls, so their order does not matter.
 */
#include "DictTextSyntax.h"

#include "Variant.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <iterator>

namespace DictTextSyntax {

QString quote(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            out += QStringLiteral("\\\"");
            break;
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.isSurrogate())
                out += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                out += c;
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString number(int64_t value)
{
    return QString::number(value);
}

QString hex(uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

static const Name dataTypeNames[] = {{"string", 1},   {"number", 3},   {"boolean", 4},
                                     {"datetime", 5}, {"currency", 6}, {"pointer", 7}};
static const Name listKindNames[] = {{"none", 1},         {"numbers", 2}, {"texts", 3},
                                     {"descriptions", 4}, {"boolean", 5}, {"custom", 6},
                                     {"dialog", 7}};
// Zero is a real code here ("builtin"), which is why codeValue reports an unknown word with
// nullopt and not with 0.
static const Name storageNames[] = {{"builtin", 0}, {"name", 1}, {"number", 2}, {"slot", 3}};
static const Name atrFlagNames[] = {{"mandatory", 0x02},
                                    {"importable", 0x08},
                                    {"user", 0x40},
                                    {"show", 0x80},
                                    {"type-property", 0x100}};
// The same word can stand for different bits in different tables: "user" is 0x01 here but 0x40 for
// attribute types. A word therefore has to be looked up in the table it was written with.
static const Name typeFlagNames[] = {
    {"user", 0x01}, {"show", 0x02}, {"object", 0x10}, {"key-number", 0x20}, {"key-text", 0x40}};
static const Name listedFlagNames[] = {{"user", 0x01}, {"show", 0x02}};
static const Name lineFlagNames[] = {{"step1-on-diagram", 0x01}, {"step2-on-diagram", 0x02},
                                     {"show-objects", 0x04},     {"italic", 0x08},
                                     {"underline", 0x10},        {"strike-out", 0x20}};
static const Name unitFlagNames[] = {{"before-always", 0x01}, {"after-always", 0x02}};

// Takes the count from the array itself, so a new entry needs no second edit. The argument must be
// a real array, since std::size does not accept a pointer.
#define KALV_TABLE(array)            \
    NameTable                        \
    {                                \
        array, int(std::size(array)) \
    }
// The extern declarations in the header give these const objects external linkage; without them
// they would be private to this source file.
const NameTable DataTypes = KALV_TABLE(dataTypeNames);
const NameTable ListKinds = KALV_TABLE(listKindNames);
const NameTable StorageKinds = KALV_TABLE(storageNames);
const NameTable AtrFlags = KALV_TABLE(atrFlagNames);
const NameTable TypeFlags = KALV_TABLE(typeFlagNames);
// A relation type's own rules (several relations, no cycles) are its third role
// word, not flags.
const NameTable RelTypeFlags = KALV_TABLE(listedFlagNames);
const NameTable ListedFlags = KALV_TABLE(listedFlagNames);
const NameTable LineFlags = KALV_TABLE(lineFlagNames);
const NameTable UnitFlags = KALV_TABLE(unitFlagNames);
#undef KALV_TABLE

QString codeName(const NameTable &table, int64_t value)
{
    // Compares as 64-bit signed numbers, so a negative code cannot match a large unsigned entry.
    // With DataTypes, 3 gives "number" and 9, which has no entry, gives "9".
    for (int i = 0; i < table.count; ++i) {
        if (int64_t(table.entries[i].value) == value)
            return QLatin1String(table.entries[i].name);
    }
    return number(value);
}

std::optional<int64_t> codeValue(const NameTable &table, const QString &word)
{
    for (int i = 0; i < table.count; ++i) {
        if (word == QLatin1String(table.entries[i].name))
            return table.entries[i].value;
    }
    return std::nullopt;
}

QStringList flagWords(const NameTable &table, uint32_t value)
{
    QStringList words;
    // Collects the bits that no name has covered yet. With AtrFlags, 0x06 gives "mandatory" and
    // leaves 0x4, so the words are "mandatory" and "0x4". A value of 0 has no names and gives the
    // single word "0x0".
    uint32_t rest = value;
    for (int i = 0; i < table.count; ++i) {
        if (value & table.entries[i].value) {
            words.append(QLatin1String(table.entries[i].name));
            rest &= ~table.entries[i].value;
        }
    }
    if (rest != 0 || words.isEmpty())
        words.append(hex(rest));
    return words;
}

std::optional<uint32_t> flagBit(const NameTable &table, const QString &word)
{
    // Matches names only. A hex word such as the "0x4" that flagWords can produce gives nullopt
    // here.
    for (int i = 0; i < table.count; ++i) {
        if (word == QLatin1String(table.entries[i].name))
            return table.entries[i].value;
    }
    return std::nullopt;
}

const TypeClass TypeClasses[] = {
    {"base-type", "CObjType"},
    {"symbol-type", "CDiagRelType"},
    {"rect-symbol-type", "CDiagRelRectType"},
    {"ole-symbol-type", "CDiagRelOleType"},
    {"sim-symbol-type", "CDiagRelSimType"},
    {"column-symbol-type", "CDiagRelColType"},
    {"line-symbol-type", "CDiagRelLineType"},
    {"dict-type", "CDictType"},
    {"object-type", "CDictObjType"},
    {"view-type", "CDictVwObjType"},
    {"diagram-type", "CDiagObjType"},
    {"matrix-type", "CMatObjType"},
    {"relation-type", "CDictRelType"},
};
const int TypeClassCount = int(std::size(TypeClasses));

const char *typeKeyword(const char *className)
{
    // Needs the exact class name: a class derived from a listed one does not get its base's
    // keyword.
    for (const TypeClass &c : TypeClasses) {
        if (qstrcmp(c.className, className) == 0)
            return c.keyword;
    }
    return nullptr;
}

const char *typeClassName(const QString &keyword)
{
    for (const TypeClass &c : TypeClasses) {
        if (keyword == QLatin1String(c.keyword))
            return c.className;
    }
    return nullptr;
}

template <class F>
static QString shortest(F value)
{
    // Without a format argument, to_chars gives the shortest digits that read back to the same
    // value, and 64 characters are ample for that. F keeps the value's own type: the float 0.1
    // prints as "0.1", while widened to double it would need many more digits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, int(result.ptr - buffer));
}

QString formatVariant(const Variant &value)
{
    const uint16_t type = value.type();
    switch (type) {
    case VT_EMPTY:
        return QStringLiteral("empty");
    case VT_NULL:
        return QStringLiteral("null");
    case VT_I2:
        return QStringLiteral("i2 ") + number(value.shortValue());
    case VT_I4:
        return QStringLiteral("i4 ") + number(value.longValue());
    case VT_R4: {
        const float f = value.floatValue();
        // Infinities and NaNs go out as their bit pattern, which also keeps the NaN payload that a
        // word such as "nan" would drop.
        if (!std::isfinite(f))
            return QStringLiteral("r4 bits ") + hex(std::bit_cast<uint32_t>(f));
        return QStringLiteral("r4 ") + shortest(f);
    }
    case VT_R8:
    case VT_DATE: {
        const double d = value.doubleValue();
        const QString word = type == VT_R8 ? QStringLiteral("r8 ") : QStringLiteral("date ");
        if (!std::isfinite(d)) {
            // hex takes only 32 bits, so the 64-bit pattern is formatted here directly.
            return word + QStringLiteral("bits 0x")
                   + QString::number(std::bit_cast<uint64_t>(d), 16);
        }
        return word + shortest(d);
    }
    case VT_CY:
        return QStringLiteral("cy ") + QString::number(value.currencyValue());
    case VT_BSTR:
        return QStringLiteral("str ") + quote(value.stringValue());
    case VT_ERROR:
        return QStringLiteral("error ") + number(value.errorValue());
    case VT_BOOL:
        return QStringLiteral("bool ")
               + (value.boolValue() ? QStringLiteral("1") : QStringLiteral("0"));
    case VT_UI1:
        return QStringLiteral("ui1 ") + number(value.byteValue());
    default:
        // Only the type code is written for other kinds; the payload does not appear in the text.
        return QStringLiteral("vt ") + number(type);
    }
}

} // namespace DictTextSyntax
