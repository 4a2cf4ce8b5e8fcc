/*
 * Turns a finding into a line of the output bar and a check message of the document that carries
 * the line's index, so the two can be matched later. The message must be made pending first, since
 * the line's text, its type and the tally are read from the pending message. Without a bar the
 * index is -1 and the record is still filed; without a document just the line is written.
 */
#include "AnalysisReport.h"

#include "AnalysisContext.h"

#include "CProjDoc.h"

#include "COutputBar.h"
#include "NumberedMessages.h"

#include <Variant.h>

namespace {
void fileRecord(const AnalysisContext &ctx, int line, uint32_t number, const FindingRef &ref)
{
    if (ctx.doc)
        ctx.doc->AddCheckMessage(line, int32_t(number), 0, 0, ref.objId, ref.obj2Id, QString(),
                                 QString(), ref.diagramId, 0, 0);
}

Variant param(const QStringList &params, int i)
{
    return i < params.size() ? Variant::fromString(params[i]) : Variant();
}
} // namespace

int AddAnalysisLine(const AnalysisContext &ctx, const QString &text, int type)
{
    return ctx.bar ? ctx.bar->AddLine(text, type) : -1;
}

void FilePendingFinding(const AnalysisContext &ctx, const FindingRef &ref)
{
    // Line types end at 3 (Error), so a pending type above that, say 5, is shown as 3.
    const int type = PendingMsgType() <= 3 ? PendingMsgType() : 3;
    const int line = AddAnalysisLine(ctx, PendingMsgLine(), type);
    fileRecord(ctx, line, PendingMsgNumber(), ref);
}

void ReportNumbered(const AnalysisContext &ctx, CheckTally &tally, uint32_t number,
                    const QStringList &params, const FindingRef &ref, bool simulation)
{
    ShowNumberedMessage(number, param(params, 0), param(params, 1), param(params, 2), 0, false,
                        true);
    FilePendingFinding(ctx, ref);
    CountLastMsg(tally, simulation);
}

void ReportText(const AnalysisContext &ctx, CheckTally &tally, const QString &text,
                const FindingRef &ref)
{
    const int line = AddAnalysisLine(ctx, text, 0);
    fileRecord(ctx, line, PendingMsgNumber(), ref);
    ++tally.modelErrors;
}
