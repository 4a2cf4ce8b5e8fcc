// A symbol's check as the analysis runs it.
#include "CDiagRel.h"

#include <AnalysisContext.h>
#include <AnalysisReport.h>
#include <CProjDoc.h>

#include <vector>

CheckTally CDiagRel::CheckConsistency(const AnalysisContext &ctx) const
{
    return CheckInRun(ctx, [this, &ctx](const CheckLineSink &addLine) {
        return CheckConsistency(ctx.doc, ctx.mode, addLine);
    });
}

CheckTally CDiagRel::CheckInRun(const AnalysisContext &ctx,
                                const std::function<CheckTally(const CheckLineSink &)> &check)
{
    CProjDoc *doc = ctx.doc;
    const size_t before = doc ? doc->checkMessages().size() : 0;
    std::vector<int> lines;
    const CheckTally tally = check(
        [&ctx, &lines](const QString &text) { lines.push_back(AddAnalysisLine(ctx, text, 0)); });
    // The symbol's checks write each finding's line, then its record: the
    // records take the lines in order, so that the bar's context menu finds
    // them.
    if (doc) {
        const CProjDoc::CheckMsgList &records = doc->checkMessages();
        for (size_t i = before, n = 0; i < records.size() && n < lines.size(); ++i, ++n)
            records[i]->lineNr = lines[n];
    }
    return tally;
}
