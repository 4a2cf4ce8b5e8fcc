#pragma once

#include "CheckTally.h"

class CProjDoc;
struct AnalysisContext;

// The consistency analysis of a project: the analyze dialog's choices, then
// the checks of every object (or type) in scope as a busy function of the
// output bar, with each finding a line and a check message of the document,
// the analysis status (attribute 55) of every object checked, and a summary.

// The command (33178, 33379): asks the options (the analyze dialog), then runs.
void OnAnalyzeCommand(CProjDoc *doc);
// The run with the options chosen (its document set and its scope applied).
// False when no busy function could begin. The total counts, when asked.
bool RunConsistencyAnalysis(AnalysisContext &ctx, CheckTally *total = nullptr);
// The analysis status (attribute 55) an object's counts give.
uint32_t AnalysisStatus(const CheckTally &tally, bool simulation);
