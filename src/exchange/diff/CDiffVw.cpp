/*
 * Shows the differences between two projects as a sortable table and runs the import steps on
 * them. FindDifferences fills m_entries, the model shows them through a pointer, and commands hand
 * pointers to single entries to DiffExecutor. A rebuild replaces the entries, so pointers taken
 * before it must not be used after it. Stamps of both projects tell whether the table is out of
 * date, and m_state keeps which steps are done; a rebuild resets it.
 */
#include "CDiffVw.h"

#include "DiffBuilder.h"
#include "DiffExecutor.h"

#include <CDictObj.h>
#include <CProjDoc.h>

#include <AppHelp.h>

#include <ChildFrame.h>
#include <CmdUI.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
constexpr int WatchIntervalMs = 500;

MdiMainWindow *mainWindowOf(const QWidget *widget)
{
    return qobject_cast<MdiMainWindow *>(widget->window());
}
} // namespace

CDiffVw::CDiffVw(QWidget *parent) : View(parent)
{
    m_list = new QTreeView(this);
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setModel(&m_model);
    m_list->setContextMenuPolicy(Qt::NoContextMenu); // the view's own menu
    static constexpr int widths[DiffTableModel::ColumnCount] = {90, 160, 90, 90, 160, 40, 80};
    for (int column = 0; column < DiffTableModel::ColumnCount; ++column)
        m_list->header()->resizeSection(column, widths[column]);
    // Without clickable sections the header does not send sectionClicked, and the sorting below
    // would not run.
    m_list->header()->setSectionsClickable(true);
    m_list->header()->setSortIndicatorShown(true);
    connect(m_list->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        // The same column again reverses the order; another starts ascending.
        m_ascending = column == m_sortColumn ? !m_ascending : true;
        m_sortColumn = column;
        sortRows();
    });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);

    // Looks for changes in the projects twice a second, so the table follows them without a
    // command being used.
    m_watch = new QTimer(this);
    m_watch->setInterval(WatchIntervalMs);
    connect(m_watch, &QTimer::timeout, this, [this] { RefreshIfStale(); });
    m_watch->start();
    registerCommands();
}

CDiffVw::~CDiffVw()
{
    // Takes the entries away from the model before the members are destroyed, so it is not left
    // pointing to a list that is gone.
    m_model.setEntries(nullptr);
}

void CDiffVw::OnInitialUpdate()
{
    if (ChildFrame *frame = GetParentFrame())
        frame->setWindowTitle(m_title);
}

// Three figures stand for the state of a project; a difference in one of them is enough to count
// as a change. Without a project the stamp keeps its default values.
CDiffVw::Stamp CDiffVw::stampOf(const CProjDoc *doc)
{
    Stamp stamp;
    if (doc) {
        stamp.undoRecords = doc->undoList().size();
        stamp.trxId = doc->GetUndoTrxId();
        stamp.objects = doc->GetObjList().size();
    }
    return stamp;
}

void CDiffVw::restamp()
{
    m_sourceStamp = stampOf(m_params.source);
    m_targetStamp = stampOf(m_params.target);
}

// Answers the number of differences. The model lets go of the old entries before they are replaced
// and gets the new ones after, so it never shows rows of a list under construction.
int CDiffVw::FindDifferences(const ImportParams &params)
{
    // RefreshIfStale passes m_params itself, so this can be an assignment to itself.
    m_params = params;
    m_state.reset();
    m_model.setEntries(nullptr);
    m_entries = ::FindDifferences(m_params);
    m_model.setEntries(&m_entries);
    // Applies the column and direction chosen last, so the user's order outlives a rebuild.
    sortRows();
    // The stamps belong to the state just compared; without them the next timer tick would find
    // the table stale and build it again.
    restamp();
    if (m_params.source && m_params.target)
        m_title = QStringLiteral("ImportView - Source: '") + m_params.source->GetTitle()
                  + QStringLiteral("'; Target: '") + m_params.target->GetTitle()
                  + QStringLiteral("'");
    if (ChildFrame *frame = GetParentFrame())
        frame->setWindowTitle(m_title);
    return int(m_entries.size());
}

void CDiffVw::sortRows()
{
    m_model.sort(m_sortColumn, m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    m_list->header()->setSortIndicator(m_sortColumn,
                                       m_ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

// Losing either project ends the view, as a comparison needs both. The model is detached before
// the entries are cleared, and destroyFrame comes last, so nothing of the view is touched after
// its frame is told to go.
void CDiffVw::ForgetProject(const CProjDoc *doc)
{
    if (!doc || (doc != m_params.source && doc != m_params.target))
        return;
    m_params.source = m_params.target = nullptr;
    m_model.setEntries(nullptr);
    m_entries.clear();
    m_state.reset();
    if (ChildFrame *frame = GetParentFrame())
        frame->destroyFrame();
}

// Answers true when the table was rebuilt; pointers to entries and the steps marked done are then
// gone. While m_state says a run is going on nothing is rebuilt, since the run works on pointers
// into m_entries.
bool CDiffVw::RefreshIfStale()
{
    if (m_state.running || !m_params.source || !m_params.target)
        return false;
    if (m_params.source->IsUndoTrxOpen() || m_params.target->IsUndoTrxOpen())
        return false; // settles when the transaction closes
    if (stampOf(m_params.source) == m_sourceStamp && stampOf(m_params.target) == m_targetStamp)
        return false;
    FindDifferences(m_params);
    return true;
}

// Tells whether a command may run now and collects its entries as pointers into m_entries.
// *checked is set when the step is already done. The list may be filled although the answer is
// false, when an earlier step is still missing.
bool CDiffVw::CanExecute(int command, std::vector<DiffEntry *> *collected, bool *checked)
{
    collected->clear();
    *checked = false;
    // An error blocks all the commands, CmdAll too, until a rebuild resets the state.
    if (m_state.errors > 0 || m_state.running)
        return false;
    // The whole list is taken, whatever steps are done and without the order asked for below.
    if (command == DiffRunState::CmdAll) {
        for (DiffEntry &entry : m_entries)
            collected->push_back(&entry);
        return !m_entries.empty();
    }
    const int kind = DiffRunState::KindOf(command);
    if (kind < 0)
        return false;
    if (m_state.done[size_t(kind)]) {
        *checked = true;
        return false;
    }
    const int bits = DiffRunState::ActionBitsOf(kind);
    for (DiffEntry &entry : m_entries) {
        // The action is a set of bits, so one entry can be collected for several steps.
        if (entry.action & bits)
            collected->push_back(&entry);
    }
    if (collected->empty()) {
        // This changes m_state from within a query: a step without entries is marked when its
        // command is asked about, and that is what opens the steps waiting for it.
        m_state.done[size_t(kind)] = true; // nothing to do counts as done
        *checked = true;
        return false;
    }
    using K = DiffRunState;
    // Relations wait for added objects, modified attributes and deletions; the layout waits for
    // the relations. With two of the three done, the relations stay disabled. Adding views holds
    // up neither.
    if (kind == K::ModifyRelations)
        return m_state.done[K::AddObjects] && m_state.done[K::ModifyAttributes]
               && m_state.done[K::SelectDelete];
    if (kind == K::ModifyLayout)
        return m_state.done[K::ModifyRelations];
    return true;
}

void CDiffVw::registerCommands()
{
    for (int command : {int(DiffRunState::CmdAll), int(DiffRunState::CmdAddObjects),
                        int(DiffRunState::CmdAddViews), int(DiffRunState::CmdModifyAttributes),
                        int(DiffRunState::CmdModifyRelations), int(DiffRunState::CmdModifyLayout),
                        int(DiffRunState::CmdSelectDelete)}) {
        // The command is captured by value, because the handlers live on after the loop variable
        // is gone.
        onCommand(command, [this, command] { Execute(command); });
        onUpdate(command, [this, command](CmdUI &ui) {
            // Refreshing first makes the enabled state fit the current projects; the collected
            // entries are dropped here.
            RefreshIfStale();
            std::vector<DiffEntry *> collected;
            bool checked = false;
            ui.enable(CanExecute(command, &collected, &checked));
            ui.setChecked(checked);
        });
    }
    onCommand(CmdDisplaySelected, [this] { Display(true); });
    onUpdate(CmdDisplaySelected, [this](CmdUI &ui) { ui.enable(!selectedEntries().empty()); });
    onCommand(CmdDisplayAll, [this] { Display(false); });
    onUpdate(CmdDisplayAll, [this](CmdUI &ui) { ui.enable(!m_entries.empty()); });
    for (const bool source : {true, false}) {
        const int id = source ? CmdPropertiesSource : CmdPropertiesTarget;
        onCommand(id, [this, source] { ShowProperties(source); });
        onUpdate(id, [this, source](CmdUI &ui) {
            const std::vector<DiffEntry *> selected = selectedEntries();
            // Needs exactly one selected row whose key on the asked side is not null, as an entry
            // may lack a counterpart there.
            ui.enable(selected.size() == 1
                      && !(source ? selected.front()->source : selected.front()->target).isNull());
        });
    }
    onCommand(CmdNewSelection, [this] { NewSelection(); });
    onUpdate(CmdNewSelection, [](CmdUI &ui) { ui.enable(true); });
    onCommand(CmdProperties, [] {});
    onCommand(CmdHelp, [] { AppHelp::WinHelp(TemplateId, AppHelp::Index); });
    onUpdate(CmdHelp, [](CmdUI &ui) { ui.enable(true); });
}

// Rows are turned into entries by the model, since sorting makes a row's place differ from its
// place in m_entries.
std::vector<DiffEntry *> CDiffVw::selectedEntries() const
{
    std::vector<DiffEntry *> list;
    if (!m_list->selectionModel())
        return list;
    for (const QModelIndex &index : m_list->selectionModel()->selectedRows()) {
        if (DiffEntry *entry = m_model.entryAt(index.row()))
            list.push_back(entry);
    }
    return list;
}

void CDiffVw::Execute(int command)
{
    // Must come before CanExecute collects its pointers, which a rebuild would leave dangling. A
    // rebuild also resets the steps done, so the command is judged anew.
    RefreshIfStale();
    std::vector<DiffEntry *> collected;
    bool checked = false;
    if (!CanExecute(command, &collected, &checked))
        return;
    DiffExecutor executor(m_params, m_state);
    executor.run(collected, false, command);
    // The run's own changes are no reason to build the differences again.
    restamp();
    m_model.refresh();
}

void CDiffVw::Display(bool selectedOnly)
{
    // Comes before the selection is read, for the pointers must be into the current entries.
    RefreshIfStale();
    std::vector<DiffEntry *> list = selectedOnly ? selectedEntries() : std::vector<DiffEntry *>();
    if (!selectedOnly) {
        for (DiffEntry &entry : m_entries)
            list.push_back(&entry);
    }
    if (list.empty())
        return;
    DiffRunState state = m_state; // display marks nothing done
    DiffExecutor(m_params, state).run(list, true, DiffRunState::CmdAll);
    m_model.refresh();
}

void CDiffVw::ShowProperties(bool source)
{
    const std::vector<DiffEntry *> selected = selectedEntries();
    if (selected.size() != 1)
        return;
    CProjDoc *doc = source ? m_params.source : m_params.target;
    if (!doc)
        return;
    // The entry holds keys, not objects, so the object is looked up in the project as it is now;
    // if it is no longer found, nothing is shown.
    const ObjKeyIndex index(doc);
    if (CDictObj *obj = index.find(source ? selected.front()->source : selected.front()->target))
        doc->ShowProps(obj);
}

void CDiffVw::NewSelection()
{
    if (MdiMainWindow *main = mainWindowOf(this))
        main->executeCommand(CmdImportFromProject);
}

void CDiffVw::contextMenuEvent(QContextMenuEvent *event)
{
    MdiMainWindow *main = mainWindowOf(this);
    if (!main)
        return;
    QList<QMenu *> menus = main->menuBuilder().buildMenuBar(ContextMenuId, main);
    if (menus.isEmpty())
        return;
    // The first menu built is the one shown; the others are deleted here, as nothing else in this
    // function keeps them.
    QMenu *menu = menus.takeFirst();
    qDeleteAll(menus);
    // popup returns while the menu is still open, so the menu cannot be deleted here and deletes
    // itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
