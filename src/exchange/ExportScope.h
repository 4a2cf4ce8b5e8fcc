#pragma once

#include <vector>

class CObj;
class CProjDoc;

// Export scopes: the project's objects in document order, the rows of its
// list view, or the selected object alone.
enum ExportScope : int {
    ScopeProject = 0,
    ScopeListView = 1,
    ScopeSelected = 2
};

// The objects an export walks for its scope, in the scope's order.
std::vector<CObj *> ObjectsInScope(CProjDoc *doc, int scope, const std::vector<CObj *> &listRows,
                                   CObj *selected);
