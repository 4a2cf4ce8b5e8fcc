/*
 * Turns an object into one text record and a record back into values, under a file specification's
 * columns. Writing goes column by column through formatValue, then JoinFields lays the texts out.
 * Reading cuts the record with SplitFields and hands each field to parseField, which preview and
 * import share, so both judge a field alike. In the variable layout qualify, splitVariable and
 * EndsInsideValue follow the same qualifier rules, with the same default qualifier, and must
 * change together. The date mask comes from the caller, and nothing is kept between calls.
 */
#include "TextRecord.h"

#include "DateMask.h"
#include "ExchangeColumn.h"
#include "ImportCheck.h"
#include "ImportRecordRefs.h"

#include <CAtrType.h>
#include <CAtrTypeVal.h>
#include <CDict.h>
#include <CDictRelType.h>
#include <CIEFileSpec.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <TextUtil.h>
#include <VarConv.h>

#include <OleDate.h>
#include <Variant.h>

#include <QLocale>

#include <cmath>
#include <limits>

namespace {
const QString DefaultQualifier = QStringLiteral("\"");

QString convertCase(const QString &text, int mode)
{
    switch (mode) {
    case CIEFileCol::ToUpper:
        return text.toUpper();
    case CIEFileCol::ToLower:
        return text.toLower();
    case CIEFileCol::InitialCapital:
        return text.isEmpty() ? text : text.left(1).toUpper() + text.mid(1).toLower();
    default:
        return text;
    }
}

QString decimalSign(const CIEFileSpec &spec)
{
    return spec.m_decimalSign.isEmpty() ? QStringLiteral(".") : spec.m_decimalSign;
}

// The text a list value has in the file, by the column's value form.
QString listValueText(const CAtrTypeVal *value, int form)
{
    if (!value)
        return QString();
    switch (form) {
    case CIEFileCol::InternalCode:
        return value->valueText();
    case CIEFileCol::Description:
        return value->descText();
    default:
        return QString::number(value->m_numValInt);
    }
}

// The reverse of listValueText: the same form must pick the same member, or an exported list value
// is not found on import. In the number form a text such as "abc" finds nothing.
const CAtrTypeVal *findListValue(const CAtrType *atr, const QString &text, int form)
{
    switch (form) {
    case CIEFileCol::InternalCode:
        return atr->FindValByText(text);
    case CIEFileCol::Description:
        return atr->FindValByDescText(text);
    default: {
        bool ok = false;
        const int number = text.toInt(&ok);
        return ok ? atr->FindValByNum(number) : nullptr;
    }
    }
}

// The object whose value fills a column of the record's object.
CObj *holderOf(CObj *obj, const CIEFileCol &col)
{
    if (col.m_refCode < ExchangeColumn::SourceTypeName)
        return obj;
    auto *element = dynamic_cast<CDict *>(obj);
    return ResolveObjRefByCode(element, col.m_refCode,
                               dynamic_cast<const CDictRelType *>(col.m_type.get()));
}

QString formatNumber(const CAtrType *atr, const Variant &value, const CIEFileSpec &spec)
{
    if (value.isEmpty() || value.type() == VT_NULL)
        return QString();
    if (atr->m_prec > 0) {
        double number = 0;
        VarToDouble(value, number);
        // The number is written with exactly m_prec decimals and no grouping, so its only point is
        // the decimal one: 3.5 with two decimals and the sign ',' becomes "3,50".
        QString text = QString::number(number, 'f', atr->m_prec);
        return text.replace(QLatin1Char('.'), decimalSign(spec));
    }
    int32_t number = 0;
    VarToLong(value, number);
    return QString::number(number);
}

QString formatValue(const CIEFileSpec &spec, const CIEFileCol &col, CObj *obj, const QString &mask)
{
    const CAtrType *atr = col.m_attr.get();
    CObj *holder = holderOf(obj, col);
    // An empty text keeps the column's place in the record when it has no attribute or its
    // reference leads to no object.
    if (!atr || !holder)
        return QString();
    Variant value;
    holder->GetAtrValue(atr, value);
    if (atr->showsDomainTexts()) {
        int32_t number = 0;
        VarToLong(value, number);
        return listValueText(atr->FindValByNum(number), col.m_codeConv);
    }
    switch (atr->m_dataType) {
    case CAtrType::DtNumber:
        return formatNumber(atr, value, spec);
    case CAtrType::DtDateTime: {
        if (value.isEmpty() || value.type() == VT_NULL)
            return QString();
        const OleDate date = VarToDateTime(value);
        return date.isValid() ? date.format(mask) : QString();
    }
    case CAtrType::DtString: {
        // The case is converted before the cut, because upper case can lengthen a text: "straße"
        // becomes "STRASSE", and a limit of 6 leaves "STRASS". A limit of 0 cuts nothing.
        QString text = convertCase(VarToString(value), col.m_stringConv);
        return col.m_maxLength > 0 ? text.left(col.m_maxLength) : text;
    }
    default:
        return VarToString(value);
    }
}

// A field of the variable layout, qualified when the qualifier is set or the
// value could not be read back bare.
QString qualify(const QString &value, const QString &qualifier, const QString &separator)
{
    QString q = qualifier;
    // With a set qualifier each value is wrapped, empty ones too. Without one, ';' as separator
    // turns a;b into "a;b", while 5" pipe stays bare: reading looks for an opening qualifier only
    // at a field's start.
    if (q.isEmpty()) {
        const bool needs = value.contains(separator) || value.contains(QLatin1Char('\n'))
                           || value.contains(QLatin1Char('\r'))
                           || value.startsWith(DefaultQualifier);
        if (!needs)
            return value;
        q = DefaultQualifier;
    }
    // Doubling lets splitVariable tell a qualifier in the value from the closing one: a"b is
    // written as "a""b".
    QString doubled = value;
    doubled.replace(q, q + q);
    return q + doubled + q;
}

// Cuts the fields of a variable-layout record.
QStringList splitVariable(const QString &record, const QString &separator, const QString &qualifier,
                          qsizetype count)
{
    QStringList fields;
    const QString q = qualifier.isEmpty() ? DefaultQualifier : qualifier;
    const qsizetype length = record.size();
    qsizetype pos = 0;
    bool ended = false;
    // With a count the loop stops after that many fields, so a;b;c under two columns gives a and b
    // and drops the rest; a negative count runs to the record's end.
    while (!ended && (count < 0 || fields.size() < count)) {
        QString value;
        if (pos > length) {
            fields.append(QString());
            continue;
        }
        // Traced for "a""b";c: the first round takes a, the doubled qualifier adds one ", the
        // second round takes b, and the lone qualifier before ';' ends the loop with a"b.
        if (QStringView(record).mid(pos).startsWith(q)) {
            pos += q.size();
            while (true) {
                const qsizetype at = record.indexOf(q, pos);
                if (at < 0) {
                    value += record.mid(pos);
                    pos = length;
                    break;
                }
                value += record.mid(pos, at - pos);
                pos = at + q.size();
                if (QStringView(record).mid(pos).startsWith(q)) {
                    value += q; // a doubled qualifier stands for itself
                    pos += q.size();
                    continue;
                }
                break;
            }
        }
        // Text between the closing qualifier and the separator is added to the value: "ab"c gives
        // abc.
        const qsizetype at = separator.isEmpty() ? -1 : record.indexOf(separator, pos);
        if (at < 0) {
            value += record.mid(pos);
            // One past the end marks the record as used up; at the top of the loop, pos equal to
            // length still stands for one more field, the empty one after a trailing separator.
            pos = length + 1;
            ended = count < 0;
        } else {
            value += record.mid(pos, at - pos);
            pos = at + separator.size();
        }
        fields.append(value);
        if (pos > length && count < 0)
            ended = true;
    }
    return fields;
}

// What one field of a record becomes.
struct Parsed
{
    // Skip sets nothing, Value carries something to set, Rejected drops the whole record, and
    // Unmatched drops only this field, with a warning.
    enum Outcome {
        Skip,
        Value,
        Rejected,
        Unmatched
    };
    Outcome outcome = Skip;
    Variant value;
    QString display;
    QString line; // logged: the reason of a rejection, or a note
};

Parsed parseField(const CIEFileSpec &spec, const CIEFileCol &col, const QString &field,
                  int recordNr, int fieldNr, const QString &mask)
{
    Parsed result;
    const CAtrType *atr = col.m_attr.get();
    // An empty field is skipped, not taken as a value, so a column of the target's own attributes
    // leaves the value it has.
    if (field.isEmpty())
        return result;
    if (!atr) {
        result.display = field;
        return result; // the preview shows it; an import skips it
    }
    const QString heading = atr->m_colHead;
    // A value that rejects its record: the preview shows the error, the log why.
    const auto reject = [&](const QString &why) {
        result.outcome = Parsed::Rejected;
        result.display = QStringLiteral("Error (%1)").arg(field);
        result.line = QStringLiteral("Error: Record %1, Field %2 (%3): value '%4' %5")
                          .arg(recordNr)
                          .arg(fieldNr)
                          .arg(heading, field, why);
    };
    result.outcome = Parsed::Value;
    if (atr->showsDomainTexts()) {
        if (const CAtrTypeVal *value = findListValue(atr, field, col.m_codeConv)) {
            result.value = Variant::fromLong(value->m_numValInt);
            result.display = GetAtrTypeValText(atr, value);
        } else if (const CAtrTypeVal *fallback =
                       col.m_resultConv >= 0 ? atr->FindValByNum(col.m_resultConv) : nullptr) {
            // A text outside the list becomes the column's default value, without a log line; a
            // negative m_resultConv, or one that is not in the list either, leads to the branch
            // below.
            result.value = Variant::fromLong(fallback->m_numValInt);
            result.display = QStringLiteral("Default (%1)").arg(field);
        } else {
            result.outcome = Parsed::Unmatched;
            result.display = QStringLiteral("Default (%1)").arg(field);
            result.line = QStringLiteral("Warning: Record %1, Field %2 (%3): value '%4' is not in "
                                         "the list of values; the field is not imported!")
                              .arg(recordNr)
                              .arg(fieldNr)
                              .arg(heading, field);
        }
    } else if (atr->m_dataType == CAtrType::DtString) {
        QString text = convertCase(field, col.m_stringConv);
        if (col.m_maxLength > 0 && text.size() > col.m_maxLength) {
            // The cut is only noted: the outcome stays Value, so the shortened text is still
            // imported.
            result.line =
                QStringLiteral("Record %1, Field %2 (%3) was too long. Reduced the length "
                               "from %4 to %5!")
                    .arg(recordNr)
                    .arg(fieldNr)
                    .arg(heading)
                    .arg(text.size())
                    .arg(col.m_maxLength);
            text.truncate(col.m_maxLength);
        }
        result.value = Variant::fromString(text);
        result.display = text;
    } else if (atr->m_dataType == CAtrType::DtNumber) {
        QString text = field.trimmed();
        if (col.m_removeLeadingZeros) {
            // One digit is kept: 007 becomes 7 and 000 becomes 0, while 0.5 keeps its zero because
            // no digit follows it directly. A sign in front stops the loop at once.
            while (text.size() > 1 && text.startsWith(QLatin1Char('0')) && text.at(1).isDigit())
                text.remove(0, 1);
        }
        // The C locale below reads '.' as the decimal sign, so the specification's own sign is
        // replaced first: "3,50" becomes "3.50".
        text.replace(decimalSign(spec), QStringLiteral("."));
        bool ok = false;
        const double number = QLocale::c().toDouble(text, &ok);
        // "inf" and "nan" read as doubles without an error; the finite check turns them away.
        if (!ok || !std::isfinite(number)) {
            reject(QStringLiteral("is not a numeric value!"));
        } else if (atr->m_prec > 0) {
            result.value = Variant::fromDouble(number);
            result.display = formatNumber(atr, result.value, spec);
        } else if (!FitsWholeNumber(number)) {
            reject(WholeNumberMisfitText());
        } else {
            // Must stay behind the FitsWholeNumber check: casting a double outside the range of
            // int32_t is undefined.
            result.value = Variant::fromLong(int32_t(number));
            result.display = formatNumber(atr, result.value, spec);
        }
    } else if (atr->m_dataType == CAtrType::DtDateTime) {
        const OleDate date = ParseDateByMask(field, mask);
        if (date.isValid()) {
            result.value = Variant::fromDate(date);
            result.display = date.format(mask);
        } else {
            reject(QStringLiteral("is not a date value!"));
        }
    } else {
        result.value = Variant::fromString(field);
        result.display = field;
    }
    // The program sets these itself; an import never writes them.
    if (IsSystemAttribute(atr) && result.outcome == Parsed::Value)
        result.display = QStringLiteral("System determined");
    return result;
}

} // namespace

QString TextRecord::fieldSeparator(const CIEFileSpec &spec)
{
    if (spec.m_fieldSep == QLatin1String("tab"))
        return QStringLiteral("\t");
    if (spec.m_fieldSep == QLatin1String("space"))
        return QStringLiteral(" ");
    return spec.m_fieldSep;
}

QString TextRecord::textQualifier(const CIEFileSpec &spec)
{
    return spec.m_textSep == QLatin1String("none") ? QString() : spec.m_textSep;
}

QString TextRecord::formatMask(const CIEFileSpec &spec)
{
    QString display;
    QString format;
    spec.BuildDateMasks(display, format);
    return format;
}

QStringList TextRecord::FormatFields(const CIEFileSpec &spec, CObj *obj, const QString &mask)
{
    QStringList fields;
    for (const CIEFileCol &col : spec.m_columns)
        fields.append(obj ? formatValue(spec, col, obj, mask) : QString());
    return fields;
}

QString TextRecord::JoinFields(const CIEFileSpec &spec, const QStringList &fields)
{
    QString line;
    if (spec.m_columnWidth == CIEFileSpec::VariableWidth) {
        const QString separator = fieldSeparator(spec);
        const QString qualifier = textQualifier(spec);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += separator;
            line += qualify(fields.at(i), qualifier, separator);
        }
        return line;
    }
    for (qsizetype i = 0; i < fields.size() && i < qsizetype(spec.m_columns.size()); ++i) {
        const CIEFileCol &col = spec.m_columns[size_t(i)];
        const CAtrType *atr = col.m_attr.get();
        // List values count as text here, even those of a numeric attribute, since they may be
        // written as a description. The headings of an export pass through here too and are
        // aligned like their column.
        const bool number =
            atr && atr->m_dataType == CAtrType::DtNumber && !atr->showsDomainTexts();
        // m_position counts from 0: with 7 characters written and a position of 10, three blanks
        // fill the gap. A line already past the position gets none, so the value follows directly.
        if (line.size() < col.m_position)
            line += QString(col.m_position - line.size(), QLatin1Char(' '));
        // Line breaks have no place in a fixed-width line.
        QString value = fields.at(i);
        value.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        line += PadToWidth(value, col.m_maxLength, number ? 1 : 2);
    }
    return line;
}

QString TextRecord::FormatTextRecord(const CIEFileSpec &spec, CObj *obj, const QString &mask)
{
    return JoinFields(spec, FormatFields(spec, obj, mask));
}

QStringList TextRecord::SplitFields(const CIEFileSpec &spec, const QString &record)
{
    const qsizetype count = qsizetype(spec.m_columns.size());
    if (spec.m_columnWidth == CIEFileSpec::VariableWidth) {
        return splitVariable(record, fieldSeparator(spec), textQualifier(spec), count);
    }
    QStringList fields;
    for (const CIEFileCol &col : spec.m_columns)
        fields.append(SafeMid(record, col.m_position, col.m_maxLength).trimmed());
    return fields;
}

// Traced for the lines a;"b and c";d: the first opens a value after ';' and finds no closing
// qualifier, which gives true; the second, with startsInside, closes after c, finds no qualifier
// before d and gives false.
bool TextRecord::EndsInsideValue(const CIEFileSpec &spec, QStringView text, bool startsInside)
{
    if (spec.m_columnWidth != CIEFileSpec::VariableWidth)
        return false;
    // The fields as splitVariable cuts them, in one pass: only where each
    // qualified value ends matters here.
    const QString separator = fieldSeparator(spec);
    const QString qualifier = textQualifier(spec);
    const QString q = qualifier.isEmpty() ? DefaultQualifier : qualifier;
    qsizetype pos = 0;
    bool inside = startsInside;
    // A continued line begins in the middle of a value, so a qualifier at its start closes or
    // doubles and does not open.
    bool fieldStart = !startsInside;
    for (;;) {
        if (fieldStart) {
            fieldStart = false;
            if (text.sliced(pos).startsWith(q)) {
                pos += q.size();
                inside = true;
            }
        }
        if (inside) {
            const qsizetype at = text.indexOf(q, pos);
            if (at < 0)
                return true;
            pos = at + q.size();
            if (text.sliced(pos).startsWith(q)) {
                pos += q.size(); // a doubled qualifier stands for itself
                continue;
            }
            inside = false;
        }
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, pos);
        if (at < 0)
            return false;
        pos = at + separator.size();
        fieldStart = true;
    }
}

QStringList TextRecord::PreviewTextRecord(const CIEFileSpec &spec, const QString &record,
                                          const QString &mask)
{
    const QStringList fields = SplitFields(spec, record);
    QStringList texts;
    for (size_t i = 0; i < spec.m_columns.size(); ++i)
        texts.append(
            parseField(spec, spec.m_columns[i], fields.value(qsizetype(i)), 0, int(i), mask)
                .display);
    return texts;
}

int TextRecord::ParseTextRecord(CProjDoc *doc, const CIEFileSpec &spec, const QString &record,
                                int recordNr, CObj *target, const QString &mask,
                                const ExchangeLog &log, ImportKeyIndex &keys, WaitingRefs *waiting)
{
    if (!doc || doc->IsReadOnly() || !target)
        return 0;
    const QStringList fields = SplitFields(spec, record);
    ImportRefs refs;
    bool references = false;
    for (size_t i = 0; i < spec.m_columns.size(); ++i) {
        const CIEFileCol &col = spec.m_columns[i];
        const QString field = fields.value(qsizetype(i));
        if (!col.m_attr.get())
            continue;
        const Parsed parsed = parseField(spec, col, field, recordNr, int(i), mask);
        if (!parsed.line.isEmpty())
            log(parsed.line);
        // Earlier columns may already be set in the target; they are not taken back here but left
        // to the caller's undo transaction.
        if (parsed.outcome == Parsed::Rejected)
            return 0;
        // Set before the outcome is looked at, so an empty or unmatched reference field still
        // leads to ImportRecordRefs, just without a note in refs.
        if (col.m_refCode >= ExchangeColumn::SourceTypeName)
            references = true;
        if (parsed.outcome != Parsed::Value)
            continue;
        if (col.m_refCode >= ExchangeColumn::SourceTypeName) {
            int32_t number = 0;
            VarToLong(parsed.value, number);
            // References are only gathered here and resolved after the loop, when the notes of all
            // columns are in; the field goes along both as text and as number.
            refs.note(col.m_refCode, dynamic_cast<CDictRelType *>(col.m_type.get()), field, number);
        } else if (IsImportableAttribute(col.m_attr.get())
                   && !IsSystemAttribute(col.m_attr.get())) {
            // System attributes still arrive as Value, since parseField changes only their display
            // text, so they are held back here.
            target->SetAtrValue(CObj::SetUndo, doc, col.m_attr.get(), parsed.value);
        }
    }
    if (references && ImportRecordRefs(doc, target, recordNr, refs, log, waiting))
        return 0;
    // Comes last because it judges the target with its new values in place; 0 from it means the
    // record passes.
    return ImportCheck(doc, target, log, keys) == 0 ? 1 : 0;
}
