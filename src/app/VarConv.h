#pragma once

#include "Geom.h"
#include "OleDate.h"
#include "Variant.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <cstdint>

class ValueArray;

// Conversions between Variant and plain values. A type a conversion does not
// handle is reported in a message box and gives 0, 0.0 or an empty text;
// nothing is thrown. Number texts are read and written independently of the
// locale.

// A list of points with the value that leads it in its Variant form.
struct PointList
{
    int32_t lead = 0;
    QList<Point> points; // the count is points.size()

    int32_t count() const { return int32_t(points.size()); }
    friend bool operator==(const PointList &, const PointList &) = default;
};

// C's atol and atof: leading white space, a sign, then digits up to the first
// character that cannot continue the number ("12abc" is 12, "abc" is 0). The
// integer saturates at the 32-bit limits instead of overflowing.
int32_t TextToLong(QStringView text);
double TextToDouble(QStringView text);

// Reading.
void VarToLong(const Variant &var, int32_t &value);
void VarToDouble(const Variant &var, double &value);
void VarToInt(const Variant &var, int &value);
void VarToFloat(const Variant &var, float &value);
void VarToUInt(const Variant &var, uint32_t &value);
int16_t GetVarShort(const Variant &var); // the 16-bit field, whatever the type
// `ansi` asks for a text stored as 8-bit characters; ours are always decoded
// when they are read, so both give the same text.
void VarToStr(const Variant &var, QString &text, bool ansi = false);
QString VarToString(const Variant &var, bool ansi = false);
// A DATE as it is; other types converted (numbers are days, texts are read in
// the user's date formats); anything else, EMPTY and NULL included, gives a
// date whose status is invalid, which callers take as "no date".
OleDate VarToDateTime(const Variant &var);
// False, leaving the rectangle unchanged, unless the value is an I4 array of at
// least four elements.
bool VarToRect(const Variant &var, Rect &rect);
// Replaces the list's points. False (and an empty list) unless the value is an
// I4 array that holds the count of points it announces.
bool VarToPoints(const Variant &var, PointList &list);
// The slot `index` of `array` into `var` by the attribute's data type `kind`:
// 3 and 4 numbers (float or long by `isFloat`), 5 and 6 nothing, others text.
// False when the kind holds nothing or the index is outside the array.
bool ArrayItemToVar(int kind, bool isFloat, int index, const ValueArray &array, Variant &var);

// Writing. StrToVar and LongToVar keep the value's type where they can.
void StrToVar(const QString &text, Variant &var);
void LongToVar(int32_t value, Variant &var);
void SetVarBool(Variant &var, bool value);
void SetVarDouble(Variant &var, double value);
void SetVarDate(Variant &var, const OleDate &value);
void SetVarFloat(Variant &var, float value);
void SetVarLong(Variant &var, int32_t value);
void RectToVar(const Rect &rect, Variant &var);
void PointsToVar(const PointList &list, Variant &var);
// The inverse of ArrayItemToVar.
bool VarToArrayItem(const Variant &var, int kind, bool isFloat, int index, ValueArray &array);

// A date typed as `format` lays it out: the tokens "YYYY", "YY", "MM", "DD",
// "HH", "MI", "SS" and separators. The result is invalid unless the text fits
// the format exactly and names a real date. Two-digit years fall in the current
// century unless that puts them more than ten years ahead of `currentYear`.
OleDate ParseDateText(const QString &text, const QString &format);
OleDate ParseDateText(const QString &text, const QString &format, int currentYear);
