#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

class CDictObj;
class CObj;
class CObjType;
class CProjDoc;

// The numbers (attribute 62) of the objects a paste copies into a project.
// A copy keeps its original's number while no other object of its type in
// the project carries it: a paste into another project, or back into the
// project an object was cut from, keeps what identifies the object there.
// A copy of an object that is still in the project keeps the number its
// type gave it when it was made, so that no two objects share one.
class PasteNumbering
{
public:
    // Takes note of the numbers the project's objects carry before the paste.
    explicit PasteNumbering(CProjDoc *target);

    CProjDoc *target() const { return m_target; }

    // A copy of the original in the target project (onto `into` when given,
    // which is then the copy), numbered as said above; the copy.
    CObj *copy(CObj *original, CObj *into = nullptr);
    // The dictionary objects copied so far, each with its copy, in order.
    const std::vector<std::pair<CDictObj *, CDictObj *>> &copies() const { return m_copies; }

private:
    using Key = std::pair<const CObjType *, int32_t>;

    CProjDoc *m_target;
    std::set<Key> m_taken;
    std::vector<std::pair<CDictObj *, CDictObj *>> m_copies;
};
