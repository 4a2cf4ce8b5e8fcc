#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <utility>

class CDictObj;
class CObjType;
class CProjDoc;

// Lookups of the data exchange: which types take part in it, and which
// existing object an imported reference names.

// The next type of the dictionary's type list after `previous` (from the head
// without one) that may be offered for a new element with the two selection
// flags (object and relation types; symbol types of type code 5); null at the
// end. The command that runs the exchange is passed along but not consulted.
CObjType *FindNextExchangeType(const CObjType *previous, int command, bool dictTypes,
                               bool kind5Types);

// Answers of FindImportTarget in *status (left alone when an object is found).
enum ImportTargetStatus : int {
    ImportNumberKeyMismatch = 1, // the number exists with another key text
    ImportNotFound = 2,
    ImportTypeNameRequired = 3, // a generic type needs the record's type name
    ImportTypeNameInvalid = 4,
};

// The project's object that an imported reference names: of exactly the type
// (for the generic families 49, 50 and 138 the member type whose short code
// is typeText), by number and key text. When both match different objects,
// the type's key flags decide; a number that exists with another key text and
// no key match is status 1.
CDictObj *FindImportTarget(const CProjDoc *doc, const CObjType *type, const QString &typeText,
                           int32_t number, const QString &key, int *status);

// FindImportTarget for many lookups in a row while the project's objects do
// not change: the objects indexed once by type and number and by type and key
// text, each lookup then independent of the project's size.
class ImportTargetIndex
{
public:
    explicit ImportTargetIndex(const CProjDoc *doc);
    CDictObj *find(const CObjType *type, const QString &typeText, int32_t number,
                   const QString &key, int *status) const;

private:
    // The first object of a number; the first two of a key text (the first
    // may be the number's own object, which the key does not name again).
    std::map<std::pair<const CObjType *, int32_t>, CDictObj *> m_byNumber;
    std::map<std::pair<const CObjType *, QString>, std::array<CDictObj *, 2>> m_byKey;
};
