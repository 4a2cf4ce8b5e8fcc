#pragma once

#include <OleDate.h>

#include <QString>

#include <cstdint>
#include <vector>

class CAtrType;
class CObj;
class CObjType;
class CProjDoc;

// Which objects of a project the object list shows: a search text with
// wildcards over the objects' text attributes and, in advanced mode, the
// chosen object types, flag values and ranges of dates and external ids.
// The selection criteria dialog edits one; the list view asks it.
class SelCriteria
{
public:
    enum Wildcard : int {
        Exact = 0,
        EndsWith = 1,
        BeginsWith = 2,
        Contains = 3
    };

    // Whether objects of the type may be listed at all: diagrams and
    // matrices, and objects of an object type whose type code is not 2.
    static bool Listable(const CObjType *type);
    // The types advanced mode offers: the listable ones, of type code other
    // than 3 or 4, in the dictionary's order. The criteria start with all of
    // them chosen.
    static std::vector<CObjType *> EligibleTypes();
    // The list kind of a type: 2 diagram, 11 matrix, 5 object, 6 relation
    // type, 0 anything else.
    static int TypeKind(const CObjType *type);

    SelCriteria();

    // The search text as typed, prepared into the pattern and its wildcard
    // mode; upper-cased unless case matters.
    void setSearchText(const QString &text, bool matchCase);
    const QString &searchText() const { return m_searchText; }
    bool matchCase() const { return m_matchCase; }
    const QString &pattern() const { return m_pattern; }
    Wildcard wildcard() const { return m_wildcard; }

    // Whether the object is listed; skipText leaves the text test out.
    bool Matches(const CObj *obj, bool skipText, const CProjDoc *doc) const;
    // Whether a text matches the pattern (upper-cased first unless case matters).
    bool TextMatches(const QString &text) const;

    bool m_advanced = false;
    bool m_negative = false;
    const CAtrType *m_searchAtr = nullptr; // none: every text attribute
    std::vector<CObjType *> m_eligible;
    std::vector<CObjType *> m_chosen;
    uint32_t m_flagMask = 0;
    OleDate m_createdFrom = OleDate::null();
    OleDate m_createdTo = OleDate::null();
    OleDate m_updatedFrom = OleDate::null();
    OleDate m_updatedTo = OleDate::null();
    int32_t m_numFrom = 0; // 0: no bound
    int32_t m_numTo = 0;
    QString m_strFrom; // empty: no bound
    QString m_strTo;

private:
    bool textTest(const CObj *obj) const;
    bool rangeFails(const CObj *obj) const;

    QString m_searchText;
    bool m_matchCase = false;
    QString m_pattern;
    Wildcard m_wildcard = Exact;
};
