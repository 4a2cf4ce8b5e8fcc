#pragma once

#include "DiffComparer.h"
#include "DiffEntry.h"
#include "DiffRunState.h"

#include <UndoTransaction.h>

#include <QString>

#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class CDictObj;
class CDictRel;
class CDictVwObj;
class COutputBar;
struct ImportParams;

// Carries out the actions of difference entries on the target project, or
// in display mode only writes what it would do: a long operation on the
// output bar in a fixed order of passes, as one undo step of the target.
// A refused relation stops the run after its pass (the changes stay, to be
// undone as one step); a stop by the user discards every change of the run.
class DiffExecutor
{
public:
    enum class Outcome {
        NotRun,
        Finished,
        Aborted,
        Stopped
    };

    DiffExecutor(const ImportParams &params, DiffRunState &state);
    ~DiffExecutor();
    DiffExecutor(const DiffExecutor &) = delete;
    DiffExecutor &operator=(const DiffExecutor &) = delete;

    // The entries are the view's own: their actions change as they are handled.
    Outcome run(const std::vector<DiffEntry *> &entries, bool display, int command);

    struct Counts
    {
        int added = 0;
        int deleted = 0;
        int selected = 0;
        int attributes = 0;
        int relations = 0;
        int layouts = 0;
    };
    const Counts &counts() const { return m_counts; }

private:
    struct Pass
    {
        int number;
        bool executeOnly;
        int kind; // DiffRunState::Kind, -1 always
        int bit;
    };
    bool prepareTarget();
    bool begin();
    void end(bool stopped);
    bool passRuns(const Pass &pass) const;
    bool runPass(const Pass &pass, const std::vector<DiffEntry *> &entries);
    void addLine(const QString &line);
    bool stopRequested();

    // The passes (DiffExecutorPasses.cpp).
    void selectPass(const std::vector<DiffEntry *> &entries);
    void deletePass(const std::vector<DiffEntry *> &entries);
    void createObject(DiffEntry &entry);
    void relationsOfCreated(DiffEntry &entry, bool intermediate);
    void attributes(DiffEntry &entry, CDictObj *s, CDictObj *t);
    void relationsOfExisting(DiffEntry &entry, bool intermediate);
    void rootObject(CDictObj *s, CDictObj *t);
    void layout(DiffEntry &entry);
    void createView(DiffEntry &entry);
    void finishEntries(const std::vector<DiffEntry *> &entries);
    // A relation like rel between the two target objects; false when the
    // target refuses it (logged and counted as an error).
    bool addRelation(const CDictRel *rel, CDictObj *source, CDictObj *target);
    CDictObj *sourceOf(const DiffEntry &entry) const;
    CDictObj *targetOf(const DiffEntry &entry) const;
    static QString identify(const CDictObj *obj);
    static void markHandled(DiffEntry &entry) { entry.action |= DiffEntry::ActionHandled; }

    const ImportParams &m_params;
    DiffRunState &m_state;
    DiffComparer m_comparer;
    bool m_display = false;
    int m_command = DiffRunState::CmdAll;
    QString m_title;
    COutputBar *m_bar = nullptr;
    std::optional<UndoTransaction> m_trx; // the run's one step on the target (not in display mode)
    bool m_stopped = false;
    bool m_firstPass = true;
    Counts m_counts;
    std::unordered_map<const DiffEntry *, CDictObj *> m_created; // owned by the target
    std::set<const CDictRel *> m_handledRelations;
};
