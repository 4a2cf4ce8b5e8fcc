// The object list's commands and its group action.
#include "CListVw.h"

#include "CDlgGroupAction.h"
#include "ObjContextMenu.h"
#include "TreeTypeIds.h"

#include "PasteObjects.h"
#include "ProgramClipboard.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "NewDiagramService.h"
#include "OpenViewObj.h"
#include "SiteService.h"
#include "UndoTransaction.h"
#include "ViewHint.h"
#include "TypeId.h"

#include <AppHelp.h>
#include <COutputBar.h>
#include <NumberedMessages.h>

#include <CmdUI.h>
#include <CommandId.h>
#include <Variant.h>

#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>

namespace {

// The group action writes a progress line at 25, 50, 75 and so on, rather than one for each
// object.
constexpr int ProgressEvery = 25;
constexpr unsigned IdsCancelled = 8217;

// Type ids of the objects a new diagram may be rooted at from the list:
// activities and organisation units.

// The one selected row's dictionary object (not a diagram or matrix), or null.
CDictObj *singleDictObj(const std::vector<CObj *> &rows)
{
    // Two or more rows give null even if all are of the wanted type, because the commands using
    // this act on one object.
    if (rows.size() != 1 || rows.front()->isKindOf(CDictVwObj::staticClass()))
        return nullptr;
    return dynamic_cast<CDictObj *>(rows.front());
}

// Objects that stand for relations (such as flows): no flag of their own.
bool standsForRelations(const CObj *obj)
{
    // An object without a type gets code 0 and so does not count as standing for a relation.
    const int code = obj->type() ? obj->type()->m_typeCode : 0;
    return code == 3 || code == 4;
}

} // namespace

// Connects each command with a guard, which tells whether it is available, and an action. Several
// actions use the front or back of the selection without testing for an empty one, so they depend
// on their guard: loosening a guard means adding a test to its action. The selection is collected
// anew on each call, so nothing goes stale between guard and action.
void CListVw::registerCommands()
{
    const auto selection = [this] { return CollectSelection(); };
    // Needs exactly one row: either a diagram or matrix, or a dictionary object for which at least
    // one diagram is found.
    onGuardedCommand(
        CmdOpenDiagram,
        [this, selection] {
            const std::vector<CObj *> rows = selection();
            if (rows.size() != 1)
                return false;
            const auto *dict = dynamic_cast<const CDictObj *>(rows.front());
            return rows.front()->isKindOf(CDictVwObj::staticClass())
                   || (dict && !DiagramsOf(projDoc(), dict).empty());
        },
        [this, selection] { OpenViewObj(projDoc(), selection().front()); });
    // Available even without a selection, so the action itself tests for one. With several rows it
    // shows the last.
    onGuardedCommand(
        CmdProperties, [] { return true; },
        [this, selection] {
            const std::vector<CObj *> rows = selection();
            if (!rows.empty())
                projDoc()->ShowProps(rows.back());
        });
    onGuardedCommand(
        CmdSyncSelection, [selection] { return !selection().empty(); },
        [this, selection] {
            CObj *obj = selection().back();
            // An object that stands for relations is replaced by the first relation it carries,
            // and the other views are asked to select that. When it carries none, the object
            // itself is sent.
            auto *dict = dynamic_cast<CDictObj *>(obj);
            if (dict && standsForRelations(obj) && !dict->m_carried.empty())
                obj = dict->m_carried.front();
            projDoc()->UpdateAllViews(this, HintSelectObject, obj);
        });
    // With one activity or organisation unit selected, the wizard proposes
    // it as the new diagram's root.
    onGuardedCommand(
        CmdNewDiagram, [this] { return !isReadOnly(); },
        [this, selection] {
            NewDiagramPresets presets;
            // With no row, several rows or an object of another type, the preset root stays unset
            // and the command still runs.
            CDictObj *obj = singleDictObj(selection());
            if (obj && (obj->typeId() == TypeId::Activity || obj->typeId() == TypeId::OrgUnit))
                presets.root = obj;
            projDoc()->NewDiagram(presets);
        });
    // Guard and action below share this test, so the action finds a site whenever the guard did
    // for the same selection.
    const auto site = [selection]() -> CDictObj * {
        CDictObj *obj = singleDictObj(selection());
        return obj && obj->typeId() == TreeTypeIds::Site ? obj : nullptr;
    };
    onGuardedCommand(
        CmdOpenSite, [site] { return site() && SiteService::installed(); },
        [this, site] { SiteService::installed()->OpenSiteView(projDoc(), site(), QString()); });
    onGuardedCommand(
        CmdRefresh, [] { return true; }, [this] { FillList(); });
    onGuardedCommand(
        CmdNewSelection, [] { return true; }, [this] { OnListFind(projDoc()); });
    onGuardedCommand(
        CmdGroupAction, [this] { return !isReadOnly(); }, [this] { onGroupAction(); });
    // Delete, copy and cut all go through DeleteWithDialog, told apart by the command id. Copying
    // changes nothing in the project, so it is the one of the three that a read-only document
    // allows.
    onGuardedCommand(
        CommandId::EditClear, [this, selection] { return !isReadOnly() && !selection().empty(); },
        [this, selection] { projDoc()->DeleteWithDialog(selection(), CommandId::EditClear); });
    onGuardedCommand(
        CommandId::EditCopy, [selection] { return !selection().empty(); },
        [this, selection] {
            projDoc()->DeleteWithDialog(selection(), CommandId::EditCopy,
                                        ProgramClipboard::objListFormat());
        });
    onGuardedCommand(
        CommandId::EditCut, [this, selection] { return !isReadOnly() && !selection().empty(); },
        [this, selection] {
            projDoc()->DeleteWithDialog(selection(), CommandId::EditCut,
                                        ProgramClipboard::objListFormat());
        });
    onGuardedCommand(
        CommandId::EditPaste, [this] { return CanPasteHeldObjects(projDoc()); },
        [this] { PasteHeldObjects(projDoc()); });
    onGuardedCommand(
        CommandId::EditSelectAll, [] { return true; },
        [this] {
            CProjDoc *doc = projDoc();
            // Selecting all rows changes the last selected object, and the handler below would
            // then call SyncProps for it. Syncing is off just for this step and must be switched
            // on again afterwards.
            doc->SetSyncProps(false);
            listWidget()->selectAll();
            doc->SetSyncProps(true);
        });
    onGuardedCommand(
        CommandId::Help, [] { return true; },
        [] { AppHelp::WinHelp(CListVw::TemplateId, AppHelp::Index); });
    // Follows the last selected object and does nothing while that stays the same, as when rows
    // before it are added to the selection. An emptied selection sets m_lastShown to null, so
    // choosing the same object again syncs it again. The connection belongs to the present
    // selection model; giving the widget another model would need a new connection.
    connect(listWidget()->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        CObj *last = GetSelectedObj();
        if (last == m_lastShown)
            return;
        m_lastShown = last;
        if (last)
            projDoc()->SyncProps(last);
    });
}

void CListVw::onGroupAction()
{
    // The dialog is told whether rows are selected before it opens.
    CDlgGroupAction dialog(!CollectSelection().empty(), window());
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    RunGroupAction(dialog.scope(), dialog.setAction());
}

// Sets or clears one flag on many objects as a single undoable step. The order is busy state,
// transaction, changes, then commit or rollback, and at last the end of the busy state. It checks
// for a read-only document itself, because it can be called without the command's guard.
void CListVw::RunGroupAction(int scope, bool set)
{
    CProjDoc *doc = projDoc();
    if (!doc || doc->IsReadOnly())
        return;
    static const QString scopes[] = {QStringLiteral("all objects in Project"),
                                     QStringLiteral("all objects in ListView"),
                                     QStringLiteral("selected objects in ListView")};
    // The clamp keeps the index within the three titles. A scope of 7 is titled as the selection,
    // and the choice of objects below treats it so too.
    const QString title = QStringLiteral("Group-action for ") + scopes[std::clamp(scope, 0, 2)]
                          + (set ? QStringLiteral(": Set 'Selected'") : QString());
    BusyOptions options;
    options.document = doc;
    COutputBar *bar = BeginBusyFunction(title, options);
    // Without an output bar the action does not start. From here on, each way out has to call
    // EndBusy.
    if (!bar)
        return;
    UndoTransaction trx(doc);
    if (trx.refused()) {
        bar->EndBusy();
        return;
    }
    bar->SetCaption(QStringLiteral("Progress - ") + title);
    bar->AddLine(title + QStringLiteral(" is started!"), 1);
    bar->SetRunning();

    // The objects are collected into a separate list first, so the loop does not depend on the
    // document's list or the rows staying unchanged while values are set.
    std::vector<CObj *> objects;
    if (scope == CDlgGroupAction::ScopeProject) {
        // For the whole project, text blocks and objects that stand for relations are left out
        // beforehand. The other two scopes keep the latter, and the loop then counts them as
        // skipped.
        for (const auto &obj : doc->GetObjList()) {
            if (obj->isKindOf(CDictObj::staticClass()) && obj->typeId() != TypeId::TextBlock
                && !standsForRelations(obj.get()))
                objects.push_back(obj.get());
        }
    } else if (scope == CDlgGroupAction::ScopeList) {
        objects = rowsModel()->rows();
    } else {
        objects = CollectSelection();
    }
    // Diagrams and matrices carry no 'Selected' flag: the action passes them
    // by, as it passes by what is no dictionary object.
    std::erase_if(objects,
                  [](const CObj *obj) { return obj->isKindOf(CDictVwObj::staticClass()); });
    // Off for the whole loop, so that properties do not follow each change. The catch below makes
    // sure that it is switched on again after an exception.
    doc->SetSyncProps(false);
    int processed = 0;
    int skipped = 0;
    bool stopped = false;
    bool failed = false;
    try {
        for (CObj *obj : objects) {
            // The user may stop between two objects.
            if (bar->PollStop()) {
                stopped = true;
                break;
            }
            ++processed;
            // Types without such an attribute have nothing to set, and objects that stand for
            // relations are treated the same way.
            const CAtrType *flagAtr =
                standsForRelations(obj) ? nullptr : FindTypeAttrOfRole2(obj->type());
            if (!flagAtr) {
                ++skipped;
                continue;
            }
            // The flag is the lowest bit, and the other bits must survive. Setting turns 6 into 7
            // and leaves 7 alone; resetting turns 7 into 6. Text that is no number counts as 0.
            const qint64 old = obj->GetAtrValueText(flagAtr->m_id).toLongLong();
            const qint64 value = set ? (old | 1) : (old & ~qint64(1));
            // Written in undo mode within the open transaction, which lets the rollback below take
            // back the objects already changed.
            obj->SetAtrValue(CObj::SetUndo, doc, flagAtr, Variant::fromLong(int32_t(value)));
            if (processed % ProgressEvery == 0) {
                bar->AddLine(QStringLiteral("Current number of updated objects: %1").arg(processed),
                             1);
            }
        }
    } catch (...) {
        // An exception is just noted here, so that syncing, rollback and the end of the busy state
        // still follow in order.
        failed = true;
    }
    doc->SetSyncProps(true);
    if (failed || stopped) {
        // Nothing half done stays: the whole action is rolled back.
        trx.undoOwn();
        if (failed)
            ShowMsg(41);
        // A stop leaves the loop at once, so a run is either stopped or failed, not both.
        if (stopped)
            bar->AddResLine(IdsCancelled, 2);
        else
            bar->AddLine(QStringLiteral("The group-action failed!"), 3);
        bar->AddLine(QStringLiteral("No objects have been updated: the action is undone."), 2);
    } else {
        trx.end();
        const QString skippedText =
            skipped ? QStringLiteral(", %1 skipped (relation-objects, like flows)").arg(skipped)
                    : QString();
        bar->AddLine(QStringLiteral("Total: %1 objects updated%2!").arg(processed).arg(skippedText),
                     0);
    }
    bar->AddLine(title + QStringLiteral(" is finished!"), 1);
    bar->EndBusy();
    // The rows are painted again but not filtered or sorted, so they stay in place until the next
    // refresh.
    listWidget()->viewport()->update();
}
