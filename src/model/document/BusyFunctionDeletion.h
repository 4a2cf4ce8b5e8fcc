#pragma once

#include <algorithm>
#include <vector>

class CProjDoc;

// While one lives, the busy function working on the project deletes through
// the delete dialog as one of its own steps (an import removing what its
// source lacks): those deletions are not refused as another function's.
class BusyFunctionDeletion
{
public:
    explicit BusyFunctionDeletion(const CProjDoc *doc) : m_doc(doc) { docs().push_back(doc); }
    ~BusyFunctionDeletion()
    {
        auto &list = docs();
        list.erase(std::find(list.begin(), list.end(), m_doc));
    }
    BusyFunctionDeletion(const BusyFunctionDeletion &) = delete;
    BusyFunctionDeletion &operator=(const BusyFunctionDeletion &) = delete;

    static bool active(const CProjDoc *doc)
    {
        const auto &list = docs();
        return std::find(list.begin(), list.end(), doc) != list.end();
    }

private:
    static std::vector<const CProjDoc *> &docs()
    {
        static std::vector<const CProjDoc *> list;
        return list;
    }

    const CProjDoc *m_doc;
};
