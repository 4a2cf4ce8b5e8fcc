#pragma once

#include "CProjDoc.h"

// While one lives, the busy function working on the project deletes through
// the delete dialog as one of its own steps (an import removing what its
// source lacks): those deletions are not refused as another function's. The
// scope is kept by the document, so that scopes on several projects, or
// nested on one, end independently.
class BusyFunctionDeletion
{
public:
    explicit BusyFunctionDeletion(CProjDoc *doc) : m_doc(doc) { ++m_doc->m_busyFunctionDeletions; }
    ~BusyFunctionDeletion() { --m_doc->m_busyFunctionDeletions; }
    BusyFunctionDeletion(const BusyFunctionDeletion &) = delete;
    BusyFunctionDeletion &operator=(const BusyFunctionDeletion &) = delete;

    static bool active(const CProjDoc *doc) { return doc->m_busyFunctionDeletions > 0; }

private:
    CProjDoc *m_doc;
};
