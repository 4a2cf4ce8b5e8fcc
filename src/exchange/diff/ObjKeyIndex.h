#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

class CDictObj;
class CObjType;
class CProjDoc;

// An object's external identity: its type with its external number when the
// type is keyed by number, else with its external string. Objects of two
// projects are matched by it, never by object id.
struct ObjKey
{
    int32_t typeId = 0;
    int32_t number = 0;
    QString text;

    bool isNull() const { return typeId == 0; }
    static ObjKey of(const CDictObj *obj);
};

// Whether a type keys its objects by number (flag 0x20, or flag 0x40 clear);
// the duplicate check and the matching go by this one rule.
bool KeyedByNumber(const CObjType *type);

// The dictionary objects of one project by their key: the first object in
// document order wins, as a walk of the object list would find it. Built once
// per comparison, so that matching large projects stays linear.
class ObjKeyIndex
{
public:
    explicit ObjKeyIndex(const CProjDoc *doc = nullptr);

    void rebuild(const CProjDoc *doc);
    // Adds an object that entered the project (a copy made by the executor).
    void add(CDictObj *obj);
    // The object of that type and key, or null (no key, a number below 1).
    CDictObj *find(const CObjType *type, int32_t number, const QString &text) const;
    CDictObj *find(const ObjKey &key) const;
    // The object of the other project with the same key as obj, or null.
    CDictObj *counterpart(const CDictObj *obj) const;

private:
    QHash<quint64, CDictObj *> m_byNumber; // not owned
    QHash<QString, CDictObj *> m_byText;   // not owned
};
