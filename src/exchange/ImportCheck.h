#pragma once

#include "ExchangeLog.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstdint>

class CDictObj;
class CObj;
class CObjType;
class CProjDoc;

// The numbers and key texts of a project's objects by type, so that an import
// finds duplicates without walking the whole project for every record. A type
// is indexed before its first record is made; the import adds each object it
// keeps.
class ImportKeyIndex
{
public:
    explicit ImportKeyIndex(const CProjDoc *doc) : m_doc(doc) {}

    // Indexes the type's objects now in the project (once per type).
    void prepare(const CObjType *type);
    bool hasNumber(const CObjType *type, int32_t number) const;
    bool hasKey(const CObjType *type, const QString &key) const;
    void add(const CDictObj *obj);

private:
    struct Keys
    {
        QSet<int32_t> numbers;
        QSet<QString> keys;
    };

    const CProjDoc *m_doc;
    QHash<const CObjType *, Keys> m_types;
};

// The checks an imported object must pass before it is kept: its key by the
// type's key flags (messages 35, 36), no other object of its type with the
// same number or key text (30, 31), and its attribute values (40, 87). Each
// finding is logged as the message's prefix and text. Answers the number of
// errors. The object itself is not yet in the index.
int ImportCheck(CProjDoc *doc, CObj *obj, const ExchangeLog &log, ImportKeyIndex &index);

// Whether a number read for an attribute without decimals (held in 32 bits)
// is whole and within range: rounded or wrapped, it would be stored altered.
bool FitsWholeNumber(double number);
// Why such a number is refused: "does not fit the attribute (a whole number
// from ... to ...)!".
QString WholeNumberMisfitText();
