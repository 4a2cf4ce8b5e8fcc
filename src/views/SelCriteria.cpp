/*
 * Decides which objects the object list shows. Setting the search text splits it once into a bare
 * pattern and a wildcard mode, and the text test then reuses both for each attribute value.
 * Matches first filters by type, then applies the flag, text and range tests; flags and ranges
 * count only in advanced mode. Negation turns around the outcome of those tests, but not the type
 * filter. The type lists hold pointers borrowed from the dictionary, so they must not outlive its
 * types.
 */
#include "SelCriteria.h"

#include "CAtrType.h"
#include "CDiagObjType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CMatObjType.h"
#include "CObj.h"
#include "CObjType.h"
#include "TypeDictionary.h"

#include <AtrId.h>
#include <VarConv.h>
#include <Variant.h>

#include <algorithm>

namespace {

// An attribute with this bit in m_bin is left out of the text search.
constexpr uint32_t NotSearched = 0x100;
constexpr int TextDataType = 1;
constexpr int NameRole = 1;

// Supertypes are looked up one level deep: the m_superTypes of a supertype are not followed. Null
// entries are skipped.
bool chosenOrSuper(const std::vector<CObjType *> &chosen, const CObjType *type)
{
    if (std::find(chosen.begin(), chosen.end(), type) != chosen.end())
        return true;
    for (const CObjType *super : type->m_superTypes) {
        if (super && std::find(chosen.begin(), chosen.end(), super) != chosen.end())
            return true;
    }
    return false;
}

// Null or invalid dates are never before or after another.
bool before(const OleDate &a, const OleDate &b)
{
    return a.isValid() && b.isValid() && a < b;
}

} // namespace

// The first class that fits decides, so the order of the tests matters for a type that is of more
// than one of these classes.
int SelCriteria::TypeKind(const CObjType *type)
{
    if (!type)
        return 0;
    if (type->isKindOf(CDiagObjType::staticClass()))
        return 2;
    if (type->isKindOf(CMatObjType::staticClass()))
        return 11;
    if (type->isKindOf(CDictRelType::staticClass()))
        return 6;
    if (type->isKindOf(CDictObjType::staticClass()))
        return 5;
    return 0;
}

bool SelCriteria::Listable(const CObjType *type)
{
    const int kind = TypeKind(type);
    // Diagram and matrix types carry type code 2, and the list is where the
    // user finds and opens diagrams and matrices: the code keeps out only
    // object types, whose objects it marks as shown nowhere.
    if (kind == 2 || kind == 11)
        return true;
    return kind == 5 && type->m_typeCode != 2;
}

std::vector<CObjType *> SelCriteria::EligibleTypes()
{
    std::vector<CObjType *> types;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (Listable(type.get()) && type->m_typeCode != 3 && type->m_typeCode != 4)
            types.push_back(type.get());
    }
    return types;
}

// m_chosen is copied from m_eligible, which works because the header declares m_eligible first;
// members are initialised in declaration order, whatever the order written here.
SelCriteria::SelCriteria() : m_eligible(EligibleTypes()), m_chosen(m_eligible) {}

void SelCriteria::setSearchText(const QString &text, bool matchCase)
{
    m_searchText = text;
    m_matchCase = matchCase;
    QString pattern = matchCase ? text : text.toUpper();
    const bool first = pattern.startsWith(QLatin1Char('*'));
    const bool last = pattern.endsWith(QLatin1Char('*'));
    // "*ab*" becomes Contains with "AB", "*ab" EndsWith and "ab*" BeginsWith when case is ignored.
    // A lone "*" both starts and ends with the star, so the size check sends it to the next
    // branch, where the pattern becomes empty and fits every text. A star in the middle, as in
    // "a*b", is compared literally.
    if (first && (last && pattern.size() >= 2)) {
        m_wildcard = Contains;
        pattern = pattern.mid(1, pattern.size() - 2);
    } else if (first && pattern.size() == 1) {
        m_wildcard = Contains;
        pattern.clear();
    } else if (first) {
        m_wildcard = EndsWith;
        pattern = pattern.mid(1);
    } else if (last) {
        m_wildcard = BeginsWith;
        pattern.chop(1);
    } else {
        m_wildcard = Exact;
    }
    m_pattern = pattern;
}

bool SelCriteria::TextMatches(const QString &value) const
{
    // Must fold case just as setSearchText folds the pattern, or texts that differ only in case
    // would stop matching.
    const QString text = m_matchCase ? value : value.toUpper();
    switch (m_wildcard) {
    case Contains:
        return text.contains(m_pattern);
    case BeginsWith:
        return text.startsWith(m_pattern);
    // A real suffix test: "*AB" finds "ABAB", whose first "AB" is not at the end.
    case EndsWith:
        return text.endsWith(m_pattern);
    case Exact:
        break;
    }
    return text == m_pattern;
}

bool SelCriteria::textTest(const CObj *obj) const
{
    // One matching attribute is enough. With m_searchAtr set, a type that lacks this attribute has
    // nothing to test and does not match.
    for (const CAtrType *atr : obj->type()->m_atrTypes) {
        if (!atr || (atr->m_bin & NotSearched) || atr->m_dataType != TextDataType
            || (m_searchAtr && atr != m_searchAtr))
            continue;
        QString text;
        if (atr->m_metaType == NameRole) {
            text = obj->GetDisplayName(3);
        } else {
            Variant value;
            obj->GetAtrValue(atr, value);
            text = VarToString(value);
        }
        // Empty texts never match, so even "*" finds only objects with some text in a searched
        // attribute.
        if (!text.isEmpty() && TextMatches(text))
            return true;
    }
    return false;
}

bool SelCriteria::rangeFails(const CObj *obj) const
{
    const OleDate created = obj->GetCreatedDate();
    const OleDate updated = obj->GetModifiedDate();
    // Bounds are inclusive, and a null date on either side lets the object through, so an unset
    // bound needs no test of its own.
    if (before(created, m_createdFrom) || before(m_createdTo, created))
        return true;
    if (before(updated, m_updatedFrom) || before(m_updatedTo, updated))
        return true;
    if (m_numFrom != 0 || m_numTo != 0) {
        // A text that is no number reads as 0: it fails a lower bound of 5 but passes when only an
        // upper bound of 10 is set.
        const int32_t number = obj->GetAtrValueText(AtrId::Number).toInt();
        if ((m_numFrom != 0 && number < m_numFrom) || (m_numTo != 0 && number > m_numTo))
            return true;
    }
    if (!m_strFrom.isEmpty() || !m_strTo.isEmpty()) {
        const QString key = obj->GetAtrValueText(AtrId::Key);
        // Plain string order, so an upper bound of "AB" keeps out "ABC", which sorts after it.
        if ((!m_strFrom.isEmpty() && key < m_strFrom) || (!m_strTo.isEmpty() && key > m_strTo))
            return true;
    }
    return false;
}

bool SelCriteria::Matches(const CObj *obj, bool skipText, const CProjDoc *) const
{
    const CObjType *type = obj ? obj->type() : nullptr;
    if (!type)
        return false;
    const bool pass = !m_negative;
    const bool fail = m_negative;
    if (m_advanced) {
        // Returns false rather than fail: negation must not bring in objects of types that were
        // not chosen.
        if (!chosenOrSuper(m_chosen, type))
            return false;
        // Flags are compared only when a single type is chosen. One shared bit is enough: mask 6
        // and flags 4 give 4 and go on, while flags 1 give 0 and fail. Without a flag attribute
        // the flags are 0 and the test fails.
        if (m_chosen.size() == 1 && m_flagMask != 0) {
            const CAtrType *flagAtr = FindTypeAttrOfRole2(type);
            const uint32_t flags =
                flagAtr ? uint32_t(obj->GetAtrValueText(flagAtr->m_id).toLongLong()) : 0;
            if ((flags & m_flagMask) == 0)
                return fail;
        }
    } else {
        if (!Listable(type))
            return false;
    }
    if (!m_searchText.isEmpty() && !skipText && !textTest(obj))
        return fail;
    if (!m_advanced)
        return pass;
    // In negative mode an object is thus listed as soon as one of the tests fails, for example
    // when its date lies outside the range.
    return rangeFails(obj) ? fail : pass;
}
