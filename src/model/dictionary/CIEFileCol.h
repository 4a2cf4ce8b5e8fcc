#pragma once

#include "DictRef.h"

#include <QString>

#include <cstdint>

class Archive;
class CAtrType;
class CObjType;

// One column of a file specification: the attribute read or written there and
// how. A plain record, stored inside its specification's record.
class CIEFileCol
{
public:
    // String conversions.
    enum StringConv : int32_t {
        NoConversion = 0,
        ToUpper = 1,
        ToLower = 2,
        InitialCapital = 3
    };
    // Code conversions.
    enum CodeConv : int32_t {
        InternalNumber = 0,
        InternalCode = 1,
        Description = 2
    };

    void read(Archive &ar);
    void write(Archive &ar) const;

    DictRef<CAtrType> m_attr; // the attribute of this column
    int32_t m_refCode = 0;    // which object, relative to the row's object
    DictRef<CObjType> m_type; // the type the attribute is looked up in; none: the spec's
    QString m_name;           // column name
    int32_t m_position = 0;   // "Start at position" (fixed-width files)
    int32_t m_maxLength = 0;  // "Max. length"
    int32_t m_removeLeadingZeros = 0;
    int32_t m_stringConv = NoConversion;
    int32_t m_codeConv = InternalNumber;
    int32_t m_resultConv = 0; // "Resulting conversion:"
};
