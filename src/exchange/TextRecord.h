#pragma once

#include "ExchangeLog.h"

#include <QString>
#include <QStringList>
#include <QStringView>

class CIEFileSpec;
class ImportKeyIndex;
struct WaitingRefs;
class CObj;
class CProjDoc;

// One record of a text file under a file specification: an object's fields
// formatted into a line, and a line parsed into an object's values (or into
// the display texts of a preview row).
//
// Variable layout follows the rules of comma-separated files: a qualifier
// inside a value is doubled, and values that hold the separator, the
// qualifier or a line break are always qualified, so that every value reads
// back as it was written. Fixed layout pads texts on the right and numbers on
// the left to the column's width, and reading trims the blanks again.
namespace TextRecord {

// The separator and qualifier the specification means: "tab" and "space" are
// those characters, "none" no qualifier.
QString fieldSeparator(const CIEFileSpec &spec);
QString textQualifier(const CIEFileSpec &spec);

// The specification's strftime mask of dates (BuildDateMasks).
QString formatMask(const CIEFileSpec &spec);

// The object's value of each column, converted, before the layout.
QStringList FormatFields(const CIEFileSpec &spec, CObj *obj, const QString &formatMask);
// The values laid out as one record, without a line end.
QString JoinFields(const CIEFileSpec &spec, const QStringList &fields);
// Both: the object as one record.
QString FormatTextRecord(const CIEFileSpec &spec, CObj *obj, const QString &formatMask);

// The raw value of each column of a record (one per column).
QStringList SplitFields(const CIEFileSpec &spec, const QString &record);
// Whether a record ends inside a qualified value: its line break belongs to
// the value, and the next line continues the record. With startsInside the
// text continues a value that the lines before it left open. Linear in the
// text's length.
bool EndsInsideValue(const CIEFileSpec &spec, QStringView text, bool startsInside = false);

// The texts a preview row shows for a record: each value as it would be
// taken, "Default (%s)" for a list value that matches nothing, "Error (%s)"
// for a date that does not read.
QStringList PreviewTextRecord(const CIEFileSpec &spec, const QString &record,
                              const QString &formatMask);

// Writes the record's values into the target (inside the caller's undo
// transaction) and resolves its references. 1 when taken; 0 when rejected
// (the reason is logged) or the project is read-only.
int ParseTextRecord(CProjDoc *doc, const CIEFileSpec &spec, const QString &record, int recordNr,
                    CObj *target, const QString &formatMask, const ExchangeLog &log,
                    ImportKeyIndex &keys, WaitingRefs *waiting = nullptr);

} // namespace TextRecord
