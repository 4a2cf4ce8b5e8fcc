/*
 * Runs the actions of difference entries against the target through a fixed table of passes, or
 * only logs and counts them in display mode. run() first has open diagrams closed, begin() takes
 * the output bar and opens one undo step, runPass() hands entries whose action has the pass's bit
 * to the handlers, and end() logs the totals and reverses what begin() set up. Handlers put a
 * handled mark on an entry, which the last pass turns into Done. The run state, held by reference,
 * carries the error count and the kinds already done.
 */
#include "DiffExecutor.h"

#include "CancelLine.h"
#include "ImportParams.h"

#include <CDictVw.h>

#include <CDictObj.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <COutputBar.h>
#include <NumberedMessages.h>

#include <ArchiveException.h>
#include <ChildFrame.h>
#include <Prompt.h>
#include <View.h>

#include <exception>

namespace {
constexpr int FaultMessage = 41;

using K = DiffRunState;
// The passes in their order: number, execute mode only, kind, action bit.
constexpr struct
{
    // The order matters: objects are created (3) before the relations that look them up as ends
    // (4, 7). Relations with an intermediate object (4, 6) precede their counterparts without one
    // (7, 8), so that a copied intermediate object can already be found as an end.
    int number;
    bool executeOnly;
    int kind;
    int bit;
} Passes[] = {
    {1, true, K::SelectDelete, DiffEntry::ActionSelect},
    {2, true, K::SelectDelete, DiffEntry::ActionDelete},
    {3, false, K::AddObjects, DiffEntry::ActionAddObject},
    {4, true, K::AddObjects, DiffEntry::ActionAddObject},
    {5, false, K::ModifyAttributes, DiffEntry::ActionAttributes},
    {6, false, K::ModifyRelations, DiffEntry::ActionRelations},
    {7, true, K::AddObjects, DiffEntry::ActionAddObject},
    {8, false, K::ModifyRelations, DiffEntry::ActionRelations},
    {9, false, K::ModifyLayout, DiffEntry::ActionLayout},
    {10, false, K::AddViews, DiffEntry::ActionAddView},
    {11, true, -1, 0},
};
} // namespace

int DiffRunState::KindOf(int command)
{
    for (int kind = 0; kind < KindCount; ++kind) {
        if (CommandOf(kind) == command)
            return kind;
    }
    // CmdAll is in no kind's place in the table and ends up here; end() reads -1 as all kinds.
    return -1;
}

int DiffRunState::CommandOf(int kind)
{
    // Indexed by kind, so the order of the commands must follow the values of Kind.
    static constexpr int commands[KindCount] = {CmdAddObjects,       CmdAddViews,
                                                CmdModifyAttributes, CmdModifyRelations,
                                                CmdModifyLayout,     CmdSelectDelete};
    return kind >= 0 && kind < KindCount ? commands[kind] : 0;
}

int DiffRunState::ActionBitsOf(int kind)
{
    switch (kind) {
    case AddObjects:
        return DiffEntry::ActionAddObject;
    case AddViews:
        return DiffEntry::ActionAddView;
    case ModifyAttributes:
        return DiffEntry::ActionAttributes;
    case ModifyRelations:
        return DiffEntry::ActionRelations;
    case ModifyLayout:
        return DiffEntry::ActionLayout;
    case SelectDelete:
        return DiffEntry::ActionSelect | DiffEntry::ActionDelete;
    default:
        return 0;
    }
}

DiffExecutor::DiffExecutor(const ImportParams &params, DiffRunState &state)
    : m_params(params), m_state(state), m_comparer(params)
{}

DiffExecutor::~DiffExecutor() = default;

void DiffExecutor::addLine(const QString &line)
{
    if (m_bar)
        m_bar->AddLine(line, 0);
}

bool DiffExecutor::stopRequested()
{
    // The answer is latched: after the first stop the bar is not polled again, and every later
    // check in the run sees the stop.
    if (!m_stopped && m_bar && m_bar->PollStop())
        m_stopped = true;
    return m_stopped;
}

// Open diagrams and matrices of the target would show symbols that the run
// takes away: they are closed first, when the user agrees.
bool DiffExecutor::prepareTarget()
{
    CProjDoc *target = m_params.target;
    // The frames are gathered before any is destroyed, since closing one may change the list of
    // views walked here.
    std::vector<ChildFrame *> frames;
    bool keeper = false;
    for (View *view : target->views()) {
        if (qobject_cast<CDictVw *>(view)) {
            if (ChildFrame *frame = view->GetParentFrame())
                frames.push_back(frame);
        } else {
            // This view stays open; without one like it, closing the frames would leave the
            // project with no view.
            keeper = true;
        }
    }
    if (frames.empty())
        return true;
    if (Prompt::current().messageBox(
            QStringLiteral("Diagrams and Matrices should be closed! Do you want to close them?"),
            MsgBox::OkCancel | MsgBox::IconQuestion, 0)
        != MsgBox::IdOk)
        return false;
    if (!keeper)
        target->OnTree(); // so that the project stays open
    for (ChildFrame *frame : frames)
        frame->destroyFrame();
    return true;
}

bool DiffExecutor::begin()
{
    // Neither project may close under the run: the target is the function's
    // own project, and the source, read throughout, stays busy (unchanged)
    // until the run ends.
    BusyOptions options;
    options.document = m_params.target;
    m_bar = BeginBusyFunction(m_title, options);
    if (!m_bar)
        return false;
    m_params.source->setBusy(true);
    m_bar->SetCaption(m_title);
    addLine(m_title + QStringLiteral(" is started!"));
    m_bar->SetRunning();
    // Display mode changes nothing, so it opens no undo step; end() then finds no step to undo.
    if (m_display)
        return true;
    CProjDoc *target = m_params.target;
    // Otherwise the run's own changes could stamp new dates over the copied ones. end() switches
    // the stamping on again.
    if (m_params.copyDates)
        target->setStampsDates(false);
    m_state.running = true;
    m_trx.emplace(target);
    // The run needs a step of its own, because a stop or a fault is undone by that step's id.
    // Without it, everything set up above is reversed here, as end() will not be called.
    if (!m_trx->ownsTrx()) {
        m_trx.reset();
        m_bar->EndBusy();
        m_bar = nullptr;
        m_params.source->setBusy(false);
        target->setStampsDates(true);
        m_state.running = false;
        return false;
    }
    return true;
}

bool DiffExecutor::passRuns(const Pass &pass) const
{
    if (m_display && pass.executeOnly)
        return false;
    // The finishing pass belongs to no command. It must be let through before its kind, -1, would
    // be used as an index into the done flags.
    if (pass.kind < 0)
        return true;
    if (m_command != K::CmdAll && K::KindOf(m_command) != pass.kind)
        return false;
    if (m_state.done[size_t(pass.kind)])
        return false;
    // Passes 1 and 2 share a kind, and deleteMissing picks exactly one of them: objects missing in
    // the source are either marked in the target or deleted from it.
    if (pass.number == 1)
        return !m_params.deleteMissing;
    if (pass.number == 2)
        return m_params.deleteMissing;
    return true;
}

DiffExecutor::Outcome DiffExecutor::run(const std::vector<DiffEntry *> &entries, bool display,
                                        int command)
{
    if (!m_params.source || !m_params.target)
        return Outcome::NotRun;
    m_display = display;
    m_command = command;
    const QString projects = QStringLiteral("Project '") + m_params.source->projectName()
                             + QStringLiteral("' and  Project '") + m_params.target->projectName()
                             + QStringLiteral("'");
    m_title = (display ? QStringLiteral("Show Differences of objects of ")
                       : QStringLiteral("Execute Actions on objects of "))
              + projects;
    if (!display && !prepareTarget())
        return Outcome::NotRun;
    if (!begin())
        return Outcome::NotRun;
    bool failed = false;
    try {
        for (const auto &p : Passes) {
            const Pass pass{p.number, p.executeOnly, p.kind, p.bit};
            // Checked between passes, so a refused relation lets its pass finish but keeps later
            // ones, including the finishing pass, from running. run() does not reset the count:
            // errors already in the state stop an executing run before its first pass.
            if (!m_display && m_state.errors > 0)
                break;
            if (!passRuns(pass))
                continue;
            if (!runPass(pass, entries))
                break;
        }
    } catch (const ArchiveException &) {
        failed = true;
    } catch (const std::exception &) {
        failed = true;
    }
    // The step is closed before it is undone by its id, and dropped afterwards so that end() sees
    // id 0 and does not undo it a second time. The raised error count makes end() log the run as
    // aborted and leave the done flags alone.
    if (failed && !m_display) {
        m_trx->end();
        m_params.target->UndoTrx(m_trx->id(), false);
        m_trx.reset();
        ++m_state.errors; // the differences no longer tell what the target holds
        ShowMsg(FaultMessage);
    }
    end(m_stopped);
    if (m_stopped)
        return Outcome::Stopped;
    return m_state.errors > 0 || failed ? Outcome::Aborted : Outcome::Finished;
}

bool DiffExecutor::runPass(const Pass &pass, const std::vector<DiffEntry *> &entries)
{
    addLine(QStringLiteral("Pass %1").arg(pass.number));
    // Marks left by an earlier run are cleared once only; clearing them in later passes would lose
    // what this run has handled.
    if (m_firstPass) {
        for (DiffEntry *entry : entries)
            entry->action &= ~DiffEntry::ActionHandled;
        m_firstPass = false;
    }
    // Passes 1, 2 and 11 walk the entries themselves; the others share the loop below, one entry
    // at a time with a stop check before each.
    if (pass.number == 1) {
        selectPass(entries);
        return !m_stopped;
    }
    if (pass.number == 2) {
        deletePass(entries);
        return !m_stopped;
    }
    if (pass.number == 11) {
        finishEntries(entries);
        return true;
    }
    for (DiffEntry *entry : entries) {
        if (stopRequested())
            return false;
        if (!(entry->action & pass.bit))
            continue;
        switch (pass.number) {
        case 3:
            createObject(*entry);
            break;
        case 4:
        case 7:
            relationsOfCreated(*entry, pass.number == 4);
            break;
        case 5: {
            CDictObj *s = sourceOf(*entry);
            CDictObj *t = targetOf(*entry);
            // Diagrams and matrices are passed over here, since layout() calls attributes() for
            // them itself.
            if (s && t && !s->isKindOf(CDictVwObj::staticClass()))
                attributes(*entry, s, t);
            break;
        }
        case 6:
        case 8:
            relationsOfExisting(*entry, pass.number == 6);
            break;
        case 9:
            layout(*entry);
            break;
        case 10:
            createView(*entry);
            break;
        default:
            break;
        }
    }
    return true;
}

void DiffExecutor::end(bool stopped)
{
    CProjDoc *target = m_params.target;
    // The id is read while the transaction still exists; a stopped run needs it after the reset.
    // It is 0 in display mode and after a fault that run() has already undone.
    const int32_t trx = m_trx ? m_trx->id() : 0;
    m_trx.reset(); // closes the run's step
    if (!stopped) {
        addLine(QStringLiteral("%1: Add: %2; Delete: %3; Select: %4; Modified Objects: %5 "
                               "(Attributes), %6 (Relalations), %7 (Layout).")
                    .arg(m_display ? QStringLiteral("Counted") : QStringLiteral("Executed"))
                    .arg(m_counts.added)
                    .arg(m_counts.deleted)
                    .arg(m_counts.selected)
                    .arg(m_counts.attributes)
                    .arg(m_counts.relations)
                    .arg(m_counts.layouts));
        if (m_state.errors > 0) {
            addLine(QString(80, QLatin1Char('*')));
            addLine(QStringLiteral("%1 is ABORTED!!!! %2 errors were found. Check this log!")
                        .arg(m_title)
                        .arg(m_state.errors));
        } else {
            addLine(m_title + QStringLiteral(" is finished!"));
            if (!m_display) {
                // Only an executed run without stop or errors gets here. A single command marks
                // its own kind and a full run marks all, and passRuns() then skips those kinds.
                const int kind = K::KindOf(m_command);
                for (int k = 0; k < K::KindCount; ++k) {
                    if (kind < 0 || kind == k)
                        m_state.done[size_t(k)] = true;
                }
            }
        }
    } else {
        addLine(UserCancelLine());
        if (trx) {
            target->UndoTrx(trx, false);
            addLine(QStringLiteral("The undo-function has discarded the changes!"));
        }
    }
    target->setStampsDates(true);
    m_params.source->setBusy(false);
    m_state.running = false;
    if (m_bar)
        m_bar->EndBusy();
    m_bar = nullptr;
    target->UpdateAllViews(nullptr);
}

CDictObj *DiffExecutor::sourceOf(const DiffEntry &entry) const
{
    return m_comparer.sourceIndex().find(entry.source);
}

CDictObj *DiffExecutor::targetOf(const DiffEntry &entry) const
{
    return m_comparer.targetIndex().find(entry.target);
}

QString DiffExecutor::identify(const CDictObj *obj)
{
    return MakeHtmlFileName(obj, 1, nullptr, false, false);
}
