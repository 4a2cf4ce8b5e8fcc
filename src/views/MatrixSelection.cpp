/*
 * Converts the text of a matrix's cell filter into a value and compares the values held by
 * relations with it. The attribute decides the route in both functions: domain texts come first,
 * then the data type. Since a selection may also arrive as plain text or as a boolean, the
 * comparison converts both sides again instead of relying on their variant types. The helpers
 * return no value where nothing can be read, which keeps that case apart from zero and false.
 */
#include "MatrixSelection.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"

#include "TextUtil.h"
#include "VarConv.h"

#include <optional>

namespace {
bool isNothing(const Variant &value)
{
    return value.isEmpty() || value.type() == VT_NULL;
}

// Text goes through ReadUserNumber and may fail. Booleans become 1 or 0 explicitly, because OLE
// automation stores true as -1.
std::optional<double> numberOf(const Variant &value)
{
    if (isNothing(value))
        return std::nullopt;
    double number = 0;
    if (value.type() == VT_BSTR) {
        if (!ReadUserNumber(value.stringValue(), &number))
            return std::nullopt;
        return number;
    }
    if (value.type() == VT_BOOL)
        return value.boolValue() ? 1.0 : 0.0;
    VarToDouble(value, number);
    return number;
}

// A boolean typed as a number (any non-zero one is true), as true or false,
// or as one of the attribute's own value texts (yes or no).
std::optional<bool> truthOf(const CAtrType *atr, const Variant &value)
{
    if (value.type() != VT_BSTR) {
        const std::optional<double> number = numberOf(value);
        if (!number)
            return std::nullopt;
        return *number != 0;
    }
    const QString text = value.stringValue().trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    // The attribute's own texts are tried before the text is read as a number, so a listed text
    // that looks like a number takes the truth of its m_numValInt.
    for (const CAtrTypeVal *listed : atr->values()) {
        if (listed->valueText().compare(text, Qt::CaseInsensitive) == 0
            || listed->descText().compare(text, Qt::CaseInsensitive) == 0)
            return listed->m_numValInt != 0;
    }
    double number = 0;
    if (!ReadUserNumber(text, &number))
        return std::nullopt;
    return number != 0;
}
} // namespace

Variant MatrixSelectionValue(const CAtrType *atr, const QString &text)
{
    if (!atr || text.isEmpty())
        return Variant();
    if (atr->showsDomainTexts()) {
        // The comparison is exact, including case, against the same text GetAtrValueText's
        // counterpart for values, GetAtrTypeValText, gives when matching.
        for (const CAtrTypeVal *value : atr->values()) {
            if (GetAtrTypeValText(atr, value) == text)
                return Variant::fromLong(value->m_numValInt);
        }
        return Variant();
    }
    const Variant typed = Variant::fromString(text);
    if (atr->m_dataType == CAtrType::DtNumber) {
        const std::optional<double> number = numberOf(typed);
        if (!number)
            return typed;
        // A non-zero m_prec gives a float, so "2.5" is kept as 2.5f.
        if (atr->m_prec != 0)
            return Variant::fromFloat(float(*number));
        if (*number == double(int32_t(*number)))
            return Variant::fromLong(int32_t(*number));
        return Variant::fromDouble(*number);
    }
    if (atr->m_dataType == CAtrType::DtBoolean) {
        const std::optional<bool> truth = truthOf(atr, typed);
        return truth ? Variant::fromBool(*truth) : typed;
    }
    return typed;
}

// The attribute must not be null here, unlike in MatrixSelectionValue.
bool MatrixSelectionMatches(const CAtrType *atr, const Variant &held, const Variant &selection)
{
    if (atr->showsDomainTexts()) {
        // The number of a domain value; a selection given as the value's text
        // matches too.
        if (isNothing(held))
            return false;
        int32_t number = 0;
        VarToLong(held, number);
        if (selection.type() != VT_BSTR) {
            int32_t wanted = 0;
            VarToLong(selection, wanted);
            return number == wanted;
        }
        const CAtrTypeVal *value = atr->FindValByNum(number);
        return value && GetAtrTypeValText(atr, value) == VarToString(selection);
    }
    switch (atr->m_dataType) {
    case CAtrType::DtNumber: {
        const std::optional<double> have = numberOf(held);
        const std::optional<double> wanted = numberOf(selection);
        // An empty held value is not taken as 0: a selection of 0 does not match it.
        if (!have || !wanted)
            return false;
        // A bare boolean (from older files) stands for zero or any other number.
        if (selection.type() == VT_BOOL)
            return (*have != 0) == selection.boolValue();
        // The selection is narrowed to float as well. A held 0.1f widened to double is about
        // 0.1000000015 and would never equal the double 0.1 read from text.
        if (held.type() == VT_R4)
            return float(*have) == float(*wanted);
        return *have == *wanted;
    }
    case CAtrType::DtBoolean: {
        const std::optional<bool> wanted = truthOf(atr, selection);
        // Here an empty held value, or a text that is no number, counts as false, so a selection
        // of "false" finds it; an unreadable selection matches nothing.
        return wanted && (numberOf(held).value_or(0) != 0) == *wanted;
    }
    default:
        return VarToString(held) == VarToString(selection);
    }
}
