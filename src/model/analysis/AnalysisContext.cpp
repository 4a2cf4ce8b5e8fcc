/*
 * Turns the chosen scope into the run's mode and full-scope flag; an unknown scope leaves the mode
 * alone but counts as full.
 */
#include "AnalysisContext.h"

void AnalysisContext::ApplyScope()
{
    fullScope = 1;
    switch (scope) {
    case ScopeInternal:
        mode = ModeInternal;
        break;
    case ScopeMetadata:
        mode = ModeMetadata;
        break;
    case ScopeAll:
        mode = ModeModel;
        break;
    case ScopeListView:
    case ScopeSelected:
        mode = ModeModel;
        fullScope = 0;
        break;
    default:
        break;
    }
}
