#pragma once

#include <QHash>
#include <QString>

#include <array>

class CDictObj;
class CObjType;

// The ids of the elements of an XPDL package. An object is identified by its
// external number when its type's numbering test answers true, else by its
// external string id; activities and transitions put the type's short code
// before the number. Each id is made an NMTOKEN (characters that a name token
// cannot hold become "_"), is never empty (an object without a string id gets
// one made of its type's short code and its internal id) and is unique within
// its kind, so that every reference in the package names one element. An
// object keeps the id it was given first for the whole run.
class XpdlIds
{
public:
    enum Kind {
        Application,
        Participant,
        Process,
        Activity,
        Transition,
        KindCount
    };

    // The numbering tests of the types that decide the form of every
    // application, participant, process and transition id, asked once here.
    XpdlIds(const CObjType *application, const CObjType *participant, const CObjType *process,
            const CObjType *transition);

    QString idOf(const CDictObj *obj, Kind kind);

private:
    QString plainId(const CDictObj *obj, Kind kind) const;

    std::array<bool, KindCount> m_numbered{};
    std::array<QHash<const CDictObj *, QString>, KindCount> m_given;
    std::array<QHash<QString, const CDictObj *>, KindCount> m_owners;
};
