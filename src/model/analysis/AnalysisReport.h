#pragma once

#include "CheckTally.h"

#include <QString>
#include <QStringList>

#include <cstdint>

struct AnalysisContext;

// What a finding is about, by id (an element may be deleted after the run):
// the diagram concerned, the object, and one further element (a related
// relation, view, symbol or object). 0 for none.
struct FindingRef
{
    int32_t diagramId = 0;
    int32_t objId = 0;
    int32_t obj2Id = 0;
};

// The protocol every finding of an analysis follows: a line in the output
// bar, a check message of the document that names what the finding is about
// (so that the line's context menu can open and select it), and a count.

// A numbered finding: the catalogue message with up to three parameters is
// made pending without a box, its prefix and text become the line, and it
// counts by its type, into the simulation pair when simulation is set.
void ReportNumbered(const AnalysisContext &ctx, CheckTally &tally, uint32_t number,
                    const QStringList &params, const FindingRef &ref, bool simulation = false);
// A plain-text finding (the integrity reports of the internal-data and
// metadata scopes): its text is the line, and it counts as a model error.
void ReportText(const AnalysisContext &ctx, CheckTally &tally, const QString &text,
                const FindingRef &ref);
// The finding just made pending (by a check of its own) files its line and
// record; the caller counts it.
void FilePendingFinding(const AnalysisContext &ctx, const FindingRef &ref);
// A line of the run (type 0 Success ... 3 Error); its index in the pane, or
// -1 without a bar.
int AddAnalysisLine(const AnalysisContext &ctx, const QString &text, int type = 0);
