#pragma once

#include <cstdint>
#include <memory>

class COutputBar;
class CObj;
class CProjDoc;
class AnalysisIndex;

// What an analysis is to do, as the analyze-objects dialog collects it, and
// the context every consistency check is handed while the analysis runs.
struct AnalysisContext
{
    enum Scope : int {
        ScopeAll = 0,      // every object of the project
        ScopeListView = 1, // the objects of the list view
        ScopeSelected = 2, // the selected object
        ScopeMetadata = 3, // the type dictionary (internal use)
        ScopeInternal = 4, // the document's internal data (internal use)
    };
    enum Mode : int {
        ModeNone = 0,
        ModeModel = 1,
        ModeInternal = 3,
        ModeMetadata = 4
    };

    int scope = ScopeAll;
    // "Activity without Responsible Prosition or Org.Unit is error"
    bool activityRule = false;
    // "Also analyze Simulation-data of objects"
    bool simulation = true;
    // "Flows without begin or end refer to higher level"
    bool flowRule = true;
    // "Incremental Analysis"
    bool incremental = true;

    CProjDoc *doc = nullptr;   // not owned
    CObj *selected = nullptr;  // the dictionary element selected, or null; not owned
    int fullScope = 0;         // 1: the whole project is checked (each pair once)
    COutputBar *bar = nullptr; // the running busy function's bar, or null; not owned
    int mode = ModeNone;
    // Where the object being checked stands in the document's list (the
    // driver sets it; -1 when unknown).
    int position = -1;

    // Lookups over the document's object list that the checks share, made
    // when first asked (AnalysisIndex::of) and dropped at the end of the run.
    mutable std::shared_ptr<AnalysisIndex> index;

    // What OK settles from the scope: the full-scope flag and the mode.
    void ApplyScope();
};
