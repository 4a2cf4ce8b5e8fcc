#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class Variant;

// The vocabulary shared by the reader and the writer of the dictionary source:
// how texts, numbers, values and flag words are spelled, and the keywords that
// name the type classes and the small code tables.
namespace DictTextSyntax {

// A text in double quotes; backslash escapes for the quote, the backslash and
// control characters (\n, \t, \r, \u{hex} for the rest).
QString quote(const QString &text);
// A signed number, or "0x..." for flag words.
QString number(int64_t value);
QString hex(uint32_t value);

// One entry of a table of names for small codes or flag bits.
struct Name
{
    const char *name;
    uint32_t value;
};
struct NameTable
{
    const Name *entries;
    int count;
};

// Code tables (a name, or a plain number for a code outside the table).
extern const NameTable DataTypes;    // string, number, boolean, datetime, currency, pointer
extern const NameTable ListKinds;    // none, numbers, texts, descriptions, boolean, custom, dialog
extern const NameTable StorageKinds; // builtin, name, number, slot
// Flag tables (names of single bits; other bits as a hex number).
extern const NameTable AtrFlags;
extern const NameTable TypeFlags;
extern const NameTable RelTypeFlags;
extern const NameTable ListedFlags; // values, descriptors, symbols, templates: user, show
extern const NameTable LineFlags;   // text lines of layout templates
extern const NameTable UnitFlags;   // descriptor units

QString codeName(const NameTable &table, int64_t value);
std::optional<int64_t> codeValue(const NameTable &table, const QString &word);
// Words for a flag word: the names of the named bits that are set, then the
// remaining bits as one hex number; "0" for none.
QStringList flagWords(const NameTable &table, uint32_t value);
std::optional<uint32_t> flagBit(const NameTable &table, const QString &word);

// Keywords of the type classes, and the runtime class each stands for.
struct TypeClass
{
    const char *keyword;
    const char *className;
};
extern const TypeClass TypeClasses[];
extern const int TypeClassCount;
const char *typeKeyword(const char *className);    // null for an unknown class
const char *typeClassName(const QString &keyword); // null for an unknown keyword

// A value as its kind's word and its payload: "empty", "null", "i2 5",
// "i4 -1", "r4 1.5", "r8 2.25", "cy 12500" (ten-thousandths), "date 45000.5",
// "str \"text\"", "error 7", "bool 1", "ui1 200", or "vt 8195" for a bare type
// code. Floats that are not finite are written by their bits ("r4 bits 0x...").
QString formatVariant(const Variant &value);

} // namespace DictTextSyntax
