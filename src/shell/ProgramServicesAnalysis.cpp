// The services of the consistency analysis: its dialog, the start symbols of
// flow diagrams, and the way from a finding to its diagram and symbol.
#include "ProgramServices.h"

#include "CDlgAnalyzeObj.h"
#include "CMainFrame.h"
#include "CZunApp.h"

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagVw.h>

#include <AnalysisContext.h>
#include <CProjDoc.h>
#include <CDictVwObj.h>
#include <EditService.h>
#include <MessageMenu.h>

#include <ChildFrame.h>
#include <CommandRouter.h>
#include <MenuBuilder.h>
#include <View.h>

#include <QMenu>

namespace {
// The menu of a check message (res/ui/main.txt).
constexpr int MessageMenuId = 227;

bool hasListView(const CProjDoc *doc)
{
    EditService *edit = EditService::installed();
    return edit && edit->hasListView(doc);
}
} // namespace

bool ProgramServices::askOptions(AnalysisContext &ctx)
{
    if (!ctx.doc)
        return false;
    CDlgAnalyzeObj dialog(ctx, hasListView(ctx.doc), m_app && m_app->internMenuEnabled(),
                          parentWindow());
    return dialog.DoModal() == QDialog::Accepted;
}

int ProgramServices::startSymbolCount(const CDictVwObj *diagram)
{
    const auto *diag = dynamic_cast<const CDiagObj *>(diagram);
    if (!diag)
        return 0;
    std::vector<CDiagRel *> symbols;
    diag->CollectSymbolsForCheck(symbols);
    return int(symbols.size());
}

bool ProgramServices::openDiagramAt(CProjDoc *doc, CDictVwObj *diagram, CObj *symbol)
{
    View *view = openView(doc, diagram);
    if (!view)
        return false;
    auto *diagramView = dynamic_cast<CDiagVw *>(view);
    auto *rel = dynamic_cast<CDiagRel *>(symbol);
    if (diagramView && rel && rel->m_pDiagram == diagram)
        diagramView->Select(rel, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent
                                     | CDiagVw::SelShowInStatus);
    return true;
}

QMenu *ProgramServices::messageMenu(CProjDoc *doc, int message, QWidget *parent)
{
    CMainFrame *frame = m_app ? m_app->mainFrame() : nullptr;
    if (!frame)
        return nullptr;
    QList<QMenu *> popups = frame->menuBuilder().buildMenuBar(MessageMenuId, parent);
    if (popups.isEmpty())
        return nullptr;
    QMenu *menu = popups.takeFirst();
    qDeleteAll(popups);
    // The message's commands go to its document: a window of it comes to the
    // front when the active one shows another project.
    View *active = frame->activeView();
    if ((!active || active->GetDocument() != doc) && !doc->views().empty())
        if (ChildFrame *child = doc->views().front()->GetParentFrame())
            child->ActivateFrame();
    const QList<MessageMenuEntry> entries = MessageMenuEntries(doc, message);
    for (QAction *action : menu->actions()) {
        const int id = CommandRouter::commandIdOf(action);
        const auto entry =
            std::find_if(entries.begin(), entries.end(),
                         [id](const MessageMenuEntry &e) { return e.command == id; });
        if (entry == entries.end()) {
            menu->removeAction(action);
            delete action;
        } else {
            action->setText(entry->text);
        }
    }
    frame->commandRouter().updateActions(menu->actions());
    // A double click on the finding goes where its first way there leads:
    // its diagram, its element, or its page; never a repair.
    for (QAction *action : menu->actions()) {
        const int id = CommandRouter::commandIdOf(action);
        const bool leadsThere =
            (id >= CProjDoc::CmdMsgDiagram && id <= CProjDoc::CmdMsgRelatedObject)
            || id == CProjDoc::CmdMsgSelectDoc;
        if (leadsThere && action->isEnabled()) {
            menu->setDefaultAction(action);
            break;
        }
    }
    return menu;
}
