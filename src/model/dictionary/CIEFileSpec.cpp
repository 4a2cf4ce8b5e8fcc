/*
 * Stores and loads import/export file specifications with their columns, copies them and builds
 * their date masks. Loading has two phases: Serialize leaves bare ids in the references, and
 * FixUpFileSpecsAfterLoad later turns them into pointers through ResolveRefs. That second phase
 * needs the object and attribute types to be loaded already. The specifications live in the
 * current type dictionary, which owns the list.
 */
#include "CIEFileSpec.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "DictVersions.h"
#include "TypeDictionary.h"

#include "Archive.h"

#include <QLocale>

KALV_IMPLEMENT_SERIAL(CIEFileSpec, SerialObject, 0)

CIEFileSpec::CIEFileSpec() : m_decimalSign(QLocale().decimalPoint()) {}

CIEFileSpec::~CIEFileSpec() = default;

void CIEFileSpec::Serialize(Archive &ar)
{
    // The order of the fields is the file format, so a change here needs the same change in the
    // reading half below.
    if (ar.isStoring()) {
        ar << m_name << int32_t(m_objType.id()) << m_skipLines << m_fieldSep << m_textSep
           << m_columnWidth << m_fileType << m_dateSequence << m_dateSep << m_timeSep
           << m_fourDigitYear << m_decimalSign << m_timeInDate << m_valueA << m_valueB;
        ar << int32_t(m_columns.size());
        for (const CIEFileCol &col : m_columns)
            col.write(ar);
        return;
    }
    ar >> m_name;
    m_objType.setId(ar.read<int32_t>());
    ar >> m_skipLines >> m_fieldSep >> m_textSep >> m_columnWidth >> m_fileType >> m_dateSequence
        >> m_dateSep >> m_timeSep >> m_fourDigitYear >> m_decimalSign >> m_timeInDate >> m_valueA
        >> m_valueB;
    // A column takes at least nine words and a string length.
    const uint32_t count = DictVersions::readDwordCount(ar, 9 * 4 + 1);
    std::vector<CIEFileCol> columns(count);
    for (CIEFileCol &col : columns)
        col.read(ar);
    m_columns = std::move(columns);
}

// The type a column's attribute is looked up in. Reference codes 20 and 21 take
// the attribute from the relation type's target type, 22 and 23 from its source
// type; for a type that is no relation type there is no such end, and the
// attribute is looked up among all attributes.
static const CObjType *lookupTypeFor(const CObjType *type, int32_t refCode)
{
    if (refCode < 20 || refCode > 23)
        return type;
    if (!type || !type->isKindOf(CDictRelType::staticClass()))
        return nullptr;
    const auto *rel = static_cast<const CDictRelType *>(type);
    return refCode <= 21 ? static_cast<const CObjType *>(rel->m_isRef)
                         : static_cast<const CObjType *>(rel->m_ref);
}

void CIEFileSpec::ResolveRefs()
{
    m_objType.resolve(FindObjTypeById);
    for (CIEFileCol &col : m_columns) {
        // The column's type must be resolved before its attribute, because the attribute's lookup
        // depends on it. A column with no type of its own and reference code 20, in a
        // specification for a relation type, gets its attribute from that relation's m_isRef.
        col.m_type.resolve(FindObjTypeById);
        if (col.m_attr.id() == 0) {
            col.m_attr.clear();
            continue;
        }
        const CObjType *type = col.m_type ? col.m_type.get() : m_objType.get();
        const CObjType *lookup = lookupTypeFor(type, col.m_refCode);
        col.m_attr.resolve([lookup](int32_t id) { return FindAtrTypeById(id, lookup); });
    }
}

CIEFileSpec &CIEFileSpec::CopyTo(CIEFileSpec &target) const
{
    target.m_name = m_name;
    target.m_objType = m_objType;
    target.m_skipLines = m_skipLines;
    target.m_fieldSep = m_fieldSep;
    target.m_textSep = m_textSep;
    target.m_columnWidth = m_columnWidth;
    target.m_fileType = m_fileType;
    target.m_dateSequence = m_dateSequence;
    target.m_dateSep = m_dateSep;
    target.m_timeSep = m_timeSep;
    target.m_fourDigitYear = m_fourDigitYear;
    target.m_decimalSign = m_decimalSign;
    target.m_timeInDate = m_timeInDate;
    target.m_valueA = m_valueA;
    target.m_valueB = m_valueB;
    // Copied first: the target may be this specification itself.
    const std::vector<CIEFileCol> columns = m_columns;
    // Inserting a vector's own range into itself is undefined, hence the separate copy. A
    // specification of 3 columns copied onto itself ends up with 6.
    target.m_columns.insert(target.m_columns.end(), columns.begin(), columns.end());
    return target;
}

// The new specification starts without columns, so the appending copy yields exactly the columns
// of this one.
std::unique_ptr<CIEFileSpec> CIEFileSpec::CopyTo() const
{
    auto copy = std::make_unique<CIEFileSpec>();
    CopyTo(*copy);
    return copy;
}

// A separator as literal text of a strftime format: a "%" in it would
// otherwise start a conversion.
static QString formatLiteral(const QString &text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return escaped;
}

// Both masks are appended to, so a caller that wants only the date passes empty strings. With
// "YMD", separators "/" and ":", a four-digit year and time in date, they gain "YYYY/MM/DD
// HH:MI:SS" and "%Y/%m/%d %H:%M:%S".
void CIEFileSpec::BuildDateMasks(QString &displayMask, QString &formatMask) const
{
    const QString dateSep = formatLiteral(m_dateSep);
    const QString timeSep = formatLiteral(m_timeSep);
    for (int i = 0; i < 3; ++i) {
        // A sequence shorter than three gives a null character here, which matches no letter, but
        // the separators are still written: "DM" with "-" becomes "DD-MM-".
        const QChar c = i < m_dateSequence.size() ? m_dateSequence.at(i) : QChar();
        if (c == QLatin1Char('D')) {
            displayMask += QStringLiteral("DD");
            formatMask += QStringLiteral("%d");
        } else if (c == QLatin1Char('M')) {
            displayMask += QStringLiteral("MM");
            formatMask += QStringLiteral("%m");
        } else if (c == QLatin1Char('Y')) {
            displayMask += m_fourDigitYear ? QStringLiteral("YYYY") : QStringLiteral("YY");
            formatMask += m_fourDigitYear ? QStringLiteral("%Y") : QStringLiteral("%y");
        }
        if (i < 2) {
            // The display mask takes the separator as typed and only the strftime mask takes the
            // escaped one: "%" between day and month gives "DD%MM" and "%d%%%m".
            displayMask += m_dateSep;
            formatMask += dateSep;
        }
    }
    if (m_timeInDate) {
        displayMask += QStringLiteral(" HH") + m_timeSep + QStringLiteral("MI") + m_timeSep
                       + QStringLiteral("SS");
        formatMask +=
            QStringLiteral(" %H") + timeSep + QStringLiteral("%M") + timeSep + QStringLiteral("%S");
    }
}

void FixUpFileSpecsAfterLoad()
{
    for (const auto &spec : TypeDictionary::current().FileSpecList)
        spec->ResolveRefs();
}

void DeleteFileSpecList()
{
    TypeDictionary::current().FileSpecList.clear();
}
