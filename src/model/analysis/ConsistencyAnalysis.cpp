#include "ConsistencyAnalysis.h"

#include "AnalysisContext.h"
#include "AnalysisReport.h"
#include "AnalysisServices.h"
#include "MessageMenu.h"

#include "CAtrType.h"
#include "CDict.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"
#include "EditService.h"
#include "TypeDictionary.h"
#include "UndoTransaction.h"

#include "COutputBar.h"
#include "NumberedMessages.h"
#include "StringTable.h"

#include "HeapGrowthAdvice.h"

#include <Variant.h>

#include <QHash>

namespace {
constexpr int32_t AtrStatus = 55;
constexpr unsigned IdsCancelled = 8217;

// The dictionary element the user has selected: a symbol stands for what it
// shows; anything that is no element is none.
CObj *selectedElement(CProjDoc *doc)
{
    CObj *selected = doc->GetSelectedObj(true);
    if (selected && selected->GetHoldingView())
        selected = selected->GetShownElement();
    return selected && selected->isKindOf(CDict::staticClass()) ? selected : nullptr;
}

QString captionOf(int scope)
{
    switch (scope) {
    case AnalysisContext::ScopeAll:
        return QStringLiteral("Analysis of all projectdata");
    case AnalysisContext::ScopeListView:
        return QStringLiteral("Analysis of objects in ListView");
    case AnalysisContext::ScopeSelected:
        return QStringLiteral("Analysis of selected object");
    case AnalysisContext::ScopeMetadata:
        return QStringLiteral("Check of Metadata");
    case AnalysisContext::ScopeInternal:
        return QStringLiteral("Check of Internaldata");
    default:
        return QString();
    }
}

void beginScope(const AnalysisContext &ctx)
{
    const QString caption = captionOf(ctx.scope);
    ctx.bar->SetCaption(caption);
    ctx.bar->AddLine(caption + QStringLiteral(" is started!"), 0);
    ctx.bar->SetRunning();
}

void addCancelled(const AnalysisContext &ctx)
{
    ctx.bar->AddResLine(IdsCancelled, 0);
}

// The document's own check: it names itself and finds nothing.
void checkDocument(const AnalysisContext &ctx)
{
    ctx.bar->AddLine(QStringLiteral("Checking CProjDoc "), 0);
}

// Scope 4: every object of the list, then how many objects each type has.
void runInternalData(AnalysisContext &ctx, CheckTally &total)
{
    beginScope(ctx);
    checkDocument(ctx);
    QHash<const CObjType *, int> occurrences;
    int visited = 0;
    const CProjDoc::ObjList &list = ctx.doc->GetObjList();
    bool stopped = false;
    for (size_t i = 0; i < list.size(); ++i) {
        if (ctx.bar->PollStop()) {
            stopped = true;
            break;
        }
        ctx.position = int(i);
        total += list[i]->CheckConsistency(ctx);
        ++occurrences[list[i]->type()];
        ++visited;
    }
    ctx.position = -1;
    if (stopped) {
        addCancelled(ctx);
        return;
    }
    ctx.bar->AddLine(QStringLiteral("%1 records of internal data analyzed.").arg(visited), 0);
    for (const auto &type : TypeDictionary::current().ObjTypeList)
        ctx.bar->AddLine(QStringLiteral("OT %1 (id=%2) has %3 occurences.")
                             .arg(type->m_name)
                             .arg(type->m_id)
                             .arg(occurrences.value(type.get())),
                         0);
}

// Kind 4 of the layout templates' check: a template against those after it.
CheckTally checkLayoutTemplate(const AnalysisContext &ctx, const CLayTempl &templ)
{
    CheckTally tally;
    for (const QString &finding : templ.CheckAgainstLater())
        ReportText(ctx, tally, finding, FindingRef{});
    return tally;
}

// Scope 3: the types, the layout templates and the drawing techniques.
void runMetadata(AnalysisContext &ctx, CheckTally &total)
{
    beginScope(ctx);
    const TypeDictionary &dict = TypeDictionary::current();
    const CheckLineSink addLine = [&ctx](const QString &line) { ctx.bar->AddLine(line, 0); };
    int count = 0;
    for (const auto &type : dict.ObjTypeList) {
        if (ctx.bar->PollStop())
            return addCancelled(ctx);
        total += type->CheckConsistency(addLine);
        ++count;
    }
    ctx.bar->AddLine(QStringLiteral("%1 records of metadata checked.").arg(count), 0);
    count = 0;
    for (const auto &templ : dict.LayTemplList) {
        if (ctx.bar->PollStop())
            return addCancelled(ctx);
        total += checkLayoutTemplate(ctx, *templ);
        ++count;
    }
    ctx.bar->AddLine(QStringLiteral("%1 records of LayoutTemplates checked.").arg(count), 0);
    ctx.bar->AddLine(
        QStringLiteral("%1 records of DrawTech checked.").arg(qsizetype(dict.DrawTechList.size())),
        0);
}

// The objects of scopes 0 to 2, in the order they are checked: the list view's
// rows or the selected object; the whole project is read from its own list
// (copying it cost as much as checking it in a program just started).
class ObjectsInScope
{
public:
    explicit ObjectsInScope(const AnalysisContext &ctx)
    {
        if (ctx.scope == AnalysisContext::ScopeAll) {
            m_all = &ctx.doc->GetObjList();
        } else if (ctx.scope == AnalysisContext::ScopeListView) {
            if (EditService *edit = EditService::installed())
                m_chosen = edit->listViewRows(ctx.doc);
        } else if (ctx.scope == AnalysisContext::ScopeSelected && ctx.selected) {
            m_chosen.push_back(ctx.selected);
        }
    }
    size_t size() const { return m_all ? m_all->size() : m_chosen.size(); }
    CObj *at(size_t i) const { return m_all ? (*m_all)[i].get() : m_chosen[i]; }

private:
    const CProjDoc::ObjList *m_all = nullptr; // not owned
    std::vector<CObj *> m_chosen;
};

// The statuses a run writes are its own bookkeeping: one undo record for the
// whole run (CUndoInfo::HoldsStatuses) takes them back, however many objects
// it checked. No diagram shows a status, so none is asked whether it changed
// (which would cost a pass over the project for every object).
class RunStatuses
{
public:
    // Room for the statuses of `objects` objects: with the last stretch, so
    // that a run that changes every status never moves the lists (at 200 000
    // objects, two copies of 10 MB each into memory not touched before).
    explicit RunStatuses(size_t objects)
    {
        m_before.reserve(qsizetype(objects) * 2 + Stretch);
        m_after.reserve(qsizetype(objects) * 2 + Stretch);
    }
    void set(CObj *obj, uint32_t status)
    {
        if (obj->m_status == status)
            return;
        if (!m_atr)
            m_atr = ObjAtr(obj, AtrStatus);
        if (m_written == m_before.size())
            grow();
        m_beforeData[m_written] = obj->id();
        m_beforeData[m_written + 1] = int32_t(obj->m_status);
        m_afterData[m_written] = obj->id();
        m_afterData[m_written + 1] = int32_t(status);
        m_written += 2;
        obj->m_status = status;
    }
    // Adds the record to the run's open transaction, when a status changed.
    void record(CProjDoc *doc)
    {
        if (m_written == 0 || !m_atr)
            return;
        m_before.resize(m_written);
        m_after.resize(m_written);
        doc->AddUndoRec(nullptr, CUndoInfo::KindChanged, m_atr, Variant::fromLongArray(m_before),
                        Variant::fromLongArray(m_after));
        // The record shares the lists: letting go of them costs nothing,
        // where clearing them would make fresh ones of the same room.
        m_before = {};
        m_after = {};
        m_beforeData = m_afterData = nullptr;
        m_written = 0;
    }

private:
    // The lists are written in place a stretch at a time: appending to them
    // one number at a time cost a run over a large project tens of ms.
    void grow()
    {
        m_before.resize(m_written + Stretch);
        m_after.resize(m_written + Stretch);
        m_beforeData = m_before.data();
        m_afterData = m_after.data();
    }

    static constexpr qsizetype Stretch = 1024;
    const CAtrType *m_atr = nullptr;
    QList<int32_t> m_before, m_after; // pairs of object id and status
    int32_t *m_beforeData = nullptr;  // their numbers; the first m_written are the run's
    int32_t *m_afterData = nullptr;
    qsizetype m_written = 0;
};

bool recordsOfTrx(const CProjDoc *doc, int32_t trxId)
{
    const CProjDoc::UndoList &records = doc->undoList();
    return !records.empty() && records.back()->m_trxId == trxId;
}

bool skippedByIncremental(const AnalysisContext &ctx, const CObj *obj)
{
    if (!ctx.incremental)
        return false;
    if (ctx.simulation)
        return obj->m_status == 1;
    return obj->m_status == 1 || obj->m_status == 5 || obj->m_status == 3;
}

void runObjects(AnalysisContext &ctx, CheckTally &total)
{
    beginScope(ctx);
    if (ctx.scope == AnalysisContext::ScopeAll)
        checkDocument(ctx);
    CProjDoc *doc = ctx.doc;
    const bool writable = !doc->IsReadOnly();
    UndoTransaction trx(writable ? doc : nullptr);
    // A refused transaction (the document busy) records no status.
    const bool recording = writable && trx.recording();
    const ObjectsInScope objects(ctx);
    doc->ExpectCheckMessages(objects.size());
    RunStatuses statuses(recording ? objects.size() : 0);
    int counted = 0;
    bool stopped = false;
    int position = -1;
    for (size_t i = 0; i < objects.size(); ++i) {
        CObj *obj = objects.at(i);
        if ((++position & 255) == 0)
            HeapGrowthAdvice::poll();
        if (skippedByIncremental(ctx, obj))
            continue;
        ++counted;
        if (ctx.bar->PollStop()) {
            --counted;
            stopped = true;
            break;
        }
        try {
            ctx.position = ctx.scope == AnalysisContext::ScopeAll ? position : -1;
            const CheckTally tally = obj->CheckConsistency(ctx);
            if (recording)
                statuses.set(obj, AnalysisStatus(tally, ctx.simulation));
            total += tally;
        } catch (...) {
            if (recording)
                statuses.record(doc);
            // A check that throws while the caller holds the transaction is
            // the caller's to handle.
            if (writable && !trx.ownsTrx())
                throw;
            trx.undoOwn();
            ShowMsg(41);
            break;
        }
    }
    ctx.position = -1;
    if (recording)
        statuses.record(doc);
    // A run that changed no status leaves the project as it was: closing its
    // empty transaction would stamp the document date, which is what marks a
    // project as changed; undoing it only gives its id back.
    if (trx.ownsTrx() && !recordsOfTrx(doc, trx.id()))
        trx.undoOwn();
    trx.end();
    if (stopped)
        addCancelled(ctx);
    else
        ctx.bar->AddLine(QStringLiteral("%1 objects/relations analyzed.").arg(counted), 0);
}
} // namespace

uint32_t AnalysisStatus(const CheckTally &tally, bool simulation)
{
    if (tally.modelErrors > 0)
        return tally.simulationErrors > 0 ? 4 : 2;
    if (tally.simulationErrors > 0)
        return 3;
    return simulation ? 1 : 5;
}

bool RunConsistencyAnalysis(AnalysisContext &ctx, CheckTally *total)
{
    if (!ctx.doc)
        return false;
    BusyOptions options;
    options.document = ctx.doc;
    COutputBar *bar = BeginBusyFunction(QStringLiteral("Analyze"), options);
    if (!bar)
        return false;
    ctx.bar = bar;
    CProjDoc *doc = ctx.doc;
    bar->SetLineMenuHandler(
        [doc](int line, QWidget *parent) { return MessageMenuOfLine(doc, line, parent); });
    doc->ClearCheckMessages();
    ctx.index.reset();
    // The index and the findings of a large project take fresh memory.
    constexpr std::size_t BytesPerObject = 256;
    const HeapGrowthAdvice heapAdvice(doc->GetObjList().size() * BytesPerObject);
    CheckTally sum;
    if (ctx.scope == AnalysisContext::ScopeInternal)
        runInternalData(ctx, sum);
    else if (ctx.scope == AnalysisContext::ScopeMetadata)
        runMetadata(ctx, sum);
    else if (ctx.scope >= AnalysisContext::ScopeAll && ctx.scope <= AnalysisContext::ScopeSelected)
        runObjects(ctx, sum);
    const QString suffix =
        ctx.simulation ? QStringLiteral(", %1 Simulation-error(s), %2 Simulation-warning(s)")
                             .arg(sum.simulationErrors)
                             .arg(sum.simulationWarnings)
                       : QString();
    bar->AddLine(QStringLiteral("Finished %1 - %2 Model-error(s), %3 Model-warning(s)%4")
                     .arg(captionOf(ctx.scope))
                     .arg(sum.modelErrors)
                     .arg(sum.modelWarnings)
                     .arg(suffix),
                 0);
    bar->EndBusy();
    ctx.index.reset();
    ctx.bar = nullptr;
    doc->setLastFaultlessAnalysis(
        sum.modelErrors == 0 && sum.simulationErrors == 0 ? OleDate::now() : OleDate::null());
    if (total)
        *total = sum;
    return true;
}

void OnAnalyzeCommand(CProjDoc *doc)
{
    if (!doc)
        return;
    AnalysisContext ctx;
    ctx.doc = doc;
    ctx.selected = selectedElement(doc);
    AnalysisServices *services = AnalysisServices::installed();
    if (!services || !services->askOptions(ctx))
        return;
    RunConsistencyAnalysis(ctx);
}
