#pragma once

#include "SerialObject.h"

#include "CIEFileCol.h"
#include "DictRef.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CObjType;

// An import/export file specification: how a text file of objects of one type
// is laid out (separators, column widths, lines to skip, date, time and number
// forms) and which attribute each column holds.
class CIEFileSpec : public SerialObject
{
    KALV_DECLARE_CLASS(CIEFileSpec)

public:
    enum ColumnWidth : int32_t {
        FixedWidth = 0,
        VariableWidth = 1
    };

    CIEFileSpec(); // the decimal sign is the user's, as the specification is made
    ~CIEFileSpec() override;

    void Serialize(Archive &ar) override;
    // Looks up the object type and each column's type and attribute by id.
    virtual void ResolveRefs();

    // Copies every field into the target and appends a copy of each column to
    // the target's columns (its own columns stay).
    CIEFileSpec &CopyTo(CIEFileSpec &target) const;
    std::unique_ptr<CIEFileSpec> CopyTo() const;

    // Appends the date (and, with time in date, time) masks to the display mask
    // (as "DD-MM-YY") and to the strftime format mask (as "%d-%m-%y").
    void BuildDateMasks(QString &displayMask, QString &formatMask) const;

    QString m_name = QStringLiteral("New File specification"); // "Specification name:"
    DictRef<CObjType> m_objType;                               // "Object for imp/exp:"
    int32_t m_skipLines = 0;                                   // "Skip lines:", 0 to 99999
    QString m_fieldSep = QStringLiteral(";");
    QString m_textSep = QStringLiteral("\"");
    int32_t m_columnWidth = FixedWidth;
    int32_t m_fileType = 0;                         // index of the "Filetype" choice
    QString m_dateSequence = QStringLiteral("DMY"); // three of D, M, Y in written order
    QString m_dateSep = QStringLiteral("-");
    QString m_timeSep = QStringLiteral(":");
    int32_t m_fourDigitYear = 0;
    QString m_decimalSign;
    int32_t m_timeInDate = 0; // "Time present in date?"
    int32_t m_valueA = 0;     // stored and copied
    int32_t m_valueB = 1;     // stored and copied
    std::vector<CIEFileCol> m_columns;
};

// Runs ResolveRefs of every specification of the current dictionary.
void FixUpFileSpecsAfterLoad();
void DeleteFileSpecList();
