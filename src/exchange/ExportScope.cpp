/*
 * Picks the objects for an export as plain pointers in a new vector, which owns none of them.
 */
#include "ExportScope.h"

#include <CObj.h>
#include <CProjDoc.h>

std::vector<CObj *> ObjectsInScope(CProjDoc *doc, int scope, const std::vector<CObj *> &listRows,
                                   CObj *selected)
{
    switch (scope) {
    case ScopeListView:
        return listRows;
    case ScopeSelected:
        return selected ? std::vector<CObj *>{selected} : std::vector<CObj *>{};
    // Takes ScopeProject and any unknown value alike; without a document the result is empty.
    default: {
        std::vector<CObj *> all;
        if (doc) {
            for (const auto &obj : doc->GetObjList())
                all.push_back(obj.get());
        }
        return all;
    }
    }
}
