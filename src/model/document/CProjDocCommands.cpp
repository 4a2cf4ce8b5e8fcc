// The commands of the project document (menus, tool bars, the context menu of
// an output-bar message) and its automation methods.

#include "CProjDoc.h"

#include "CDict.h"
#include "CDictObj.h"
#include "CObj.h"
#include "ConsistencyAnalysis.h"
#include "ExchangeService.h"
#include "MessageMenu.h"
#include "OpenViewObj.h"
#include "ProjectServices.h"
#include "SiteService.h"

#include "AppHelp.h"
#include "NumberedMessages.h"

#include <ChildFrame.h>
#include <CmdUI.h>
#include <CommandId.h>
#include <CommandState.h>
#include <DocTemplate.h>
#include <Prompt.h>
#include <View.h>

#include <QRegularExpression>
#include <QStringList>

namespace {
constexpr int CmdImport = 33158;
constexpr int CmdExport = 33159;

// The object an export of the selection is about: the selected object of the
// active view, a symbol standing for what it shows.
CObj *exportSelection(const CProjDoc *doc)
{
    CObj *selected = doc->GetSelectedObj(true);
    if (selected && selected->GetHoldingView())
        return selected->GetShownElement();
    return selected;
}

// The help request of a message box's Help button: the page of the pending
// message's number.
constexpr uint32_t MessageHelpData = AppHelp::PromptBase + 2;
} // namespace

void CProjDoc::registerCommands()
{
    // A writing command on a read-only project is refused quietly: its menu
    // item is greyed, and a caller that starts it by id learns it did not run.
    const auto writable = [this](CmdUI &ui) { ui.enable(!IsReadOnly()); };
    const auto refused = [this] {
        if (!IsReadOnly())
            return false;
        CommandState::setHandled(false);
        return true;
    };

    onCommand(CmdTree, [this] {
        if (!OnTree())
            CommandState::setHandled(false);
    });
    // The tree and the list are windows onto the whole project: both open
    // from any of its views, read-only projects included.
    const auto projectWindow = [](CmdUI &ui) { ui.enable(true); };
    onUpdate(CmdTree, projectWindow);
    onCommand(CmdList, [this] { OnListFind(); });
    onUpdate(CmdList, projectWindow);
    onCommand(CommandId::EditFind, [this] { OnListFind(); });
    onUpdate(CommandId::EditFind, projectWindow);

    // Import writes into the project; an export only reads it, so a
    // read-only project may be exported too.
    onCommand(CmdImport, [this, refused] {
        if (refused())
            return;
        if (ExchangeService *service = ExchangeService::current())
            service->RunExportImport(this, CmdImport, nullptr);
        else
            CommandState::setHandled(false);
    });
    onUpdate(CmdImport, writable);
    onCommand(CmdExport, [this] {
        if (ExchangeService *service = ExchangeService::current())
            service->RunExportImport(this, CmdExport, exportSelection(this));
        else
            CommandState::setHandled(false);
    });

    onCommandRange(CmdNewActivity, CmdNewSite, [this, refused](int id) {
        if (!refused())
            NewObjectOfKind(id, true);
    });
    onUpdateRange(CmdNewActivity, CmdNewSite, writable);

    onCommand(CommandId::FileSave, [this, refused] {
        if (!refused())
            DoFileSave();
    });
    onUpdate(CommandId::FileSave, writable);
    onCommand(CommandId::FileSaveAs, [this, refused] {
        if (!refused())
            SaveAs();
    });
    onUpdate(CommandId::FileSaveAs, writable);

    onCommand(CommandId::EditUndo, [this, refused] {
        if (!refused())
            OnEditUndo();
    });
    onUpdate(CommandId::EditUndo, [this](CmdUI &ui) { ui.enable(!IsReadOnly() && CanUndo()); });

    // Simulation is not part of this program: always greyed.
    onCommand(CmdSimulate, [] { CommandState::setHandled(false); });
    onUpdate(CmdSimulate, [](CmdUI &ui) { ui.enable(false); });

    onCommand(CmdAnalyze, [this] { OnAnalyzeCommand(this); });
    onCommand(CmdAnalyzeButton, [this] { OnAnalyzeCommand(this); });

    // The intern menu's entries.
    onCommand(CmdDivProj, [] {});
    onCommand(CmdListUndo, [] {});
    onCommand(CmdCrash, [this] {
        m_savedDate = m_docDate;
        SetModifiedFlag(false);
        OnCloseDocument(); // may delete this
    });

    // The context menu of a check message: help and navigation need only a
    // chosen message; the site repairs also need a writable project.
    onUpdateRange(CmdMsgHelp, CmdMsgRelatedObject,
                  [this](CmdUI &ui) { ui.enable(chosenMessage() != nullptr); });
    onUpdateRange(CmdMsgEditLink, CmdMsgLastSiteRepair,
                  [this](CmdUI &ui) { ui.enable(chosenMessage() != nullptr && !IsReadOnly()); });
    onCommand(CmdMsgHelp, [this] {
        const CCheckMsg *msg = chosenMessage();
        if (!msg) {
            CommandState::setHandled(false);
            return;
        }
        SetPendingMsg(uint32_t(msg->msgNr), PendingMsgPrefix(), PendingMsgText());
        AppHelp::WinHelp(MessageHelpData, AppHelp::Context);
    });
    // The message's first element, or its second (the related one); null
    // when there is none or it is gone.
    const auto messageObj = [this](bool first) -> CObj * {
        const CCheckMsg *msg = chosenMessage();
        return msg ? FindObjInListById(first ? msg->objId : msg->obj2Id) : nullptr;
    };
    onCommandRange(CmdMsgObject, CmdMsgRelatedObject, [messageObj, this](int id) {
        if (OpenMessageTarget(this, id))
            return;
        CObj *obj = messageObj(id == CmdMsgObject);
        if (!obj) {
            CommandState::setHandled(false);
            return;
        }
        if (ProjectServices *services = ProjectServices::installed())
            services->activateObject(this, obj);
    });
    // A diagram or matrix opens itself; of an object, one of its diagrams
    // opens (the user picks when there are several).
    onCommandRange(CmdMsgDiagram, CmdMsgRelatedDiagram, [messageObj, this](int id) {
        if (OpenMessageTarget(this, id))
            return;
        CObj *obj = messageObj(id == CmdMsgDiagram);
        if (!obj || !OpenViewObj(this, obj))
            CommandState::setHandled(false);
    });
    registerNewDiagramCommand();

    // The pages of the project's sites: their analysis, and the repairs of
    // its findings from a message's context menu.
    onCommand(CmdHtmlDocuments, [this, refused] {
        SiteService *sites = SiteService::installed();
        if (refused() || !sites) {
            CommandState::setHandled(false);
            return;
        }
        sites->AnalyzeSiteDocuments(this, nullptr, QString());
    });
    onUpdate(CmdHtmlDocuments, writable);
    onCommandRange(CmdMsgEditLink, CmdMsgLastSiteRepair, [this, refused](int id) {
        SiteService *sites = SiteService::installed();
        if (refused() || !sites || !chosenMessage()) {
            CommandState::setHandled(false);
            return;
        }
        if (id == ::CmdMsgEditLink
            || (id >= CmdMsgSelectElement && id <= CmdMsgSelectLastElement)) {
            if (!sites->SelectFindingElement(this, id))
                CommandState::setHandled(false);
            return;
        }
        if (!IsSiteRepairCommand(id)) {
            CommandState::setHandled(false);
            return;
        }
        sites->UpdateSiteDocuments(this, id);
    });
    // "Select Doc.": the finding's page in its site's browser.
    onCommand(CmdMsgSelectDoc, [this] {
        SiteService *sites = SiteService::installed();
        const CCheckMsg *msg = chosenMessage();
        auto *site = msg ? dynamic_cast<CDictObj *>(FindObjInListById(msg->obj2Id)) : nullptr;
        if (!sites || !site || !sites->OpenSiteView(this, site, msg->text1))
            CommandState::setHandled(false);
    });
}

bool CProjDoc::IsSiteRepairCommand(int command)
{
    switch (command) {
    case 33317:
    case 33318: // a diagram's picture and map made anew
    case 33319:
    case 33320: // a map without its diagram removed
    case 33322:
    case 33323: // a page brought up to date
    case 33327:
    case 33328: // a duplicate element removed
        return true;
    default:
        return false;
    }
}

bool CProjDoc::OnTree()
{
    // The tree window is the one the project's own template makes.
    DocTemplate *tmpl = GetDocTemplate();
    if (!tmpl)
        return false;
    for (View *view : views()) {
        ChildFrame *frame = view->GetParentFrame();
        if (frame && frame->docTemplate() == tmpl && !frame->isBeingDestroyed()) {
            frame->ActivateFrame();
            return true;
        }
    }
    ChildFrame *frame = tmpl->CreateNewFrame(this, nullptr);
    if (!frame)
        return false;
    tmpl->InitialUpdateFrame(frame, this, true);
    return true;
}

bool AutoImport(CProjDoc *doc, short flag, const QString &file, const QString &specName,
                const QString &typeList)
{
    (void)flag;
    if (!doc || doc->IsReadOnly())
        return false;
    QStringList types;
    for (const QString &entry : typeList.split(QRegularExpression(QStringLiteral("[;,]"))))
        if (!entry.trimmed().isEmpty())
            types.append(entry.trimmed());
    if (types.size() != 1) {
        SetPendingMsg(0, QString(), QStringLiteral("Give exactly one type to import!"));
        return false;
    }
    ExchangeService *service = ExchangeService::current();
    return service && service->ImportTextFile(doc, file, specName, types.first());
}

bool CProjDoc::AutoTest()
{
    Prompt::current().messageBox(QStringLiteral("Call Doc::Test"), MsgBox::Ok, 0);
    return true;
}

bool CProjDoc::AutoClose(short save)
{
    if (save != 0 && !IsReadOnly()) {
        // A save that failed (and said why) keeps the project open: closing
        // would throw away what the caller asked to keep.
        if (GetPathName().isEmpty() || !OnSaveDocument(GetPathName()))
            return false;
    } else {
        // Closing without saving is what was asked: no question follows.
        m_savedDate = m_docDate;
        SetModifiedFlag(false);
    }
    OnCloseDocument(); // may delete this
    return true;
}
