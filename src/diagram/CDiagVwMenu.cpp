// The editor's context menus and the commands they offer of the view's own.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagTool.h"
#include "ObjContextMenu.h"
#include "RelSubmenus.h"
#include "SymbolTexts.h"

#include "CDictObj.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"
#include "TypeId.h"

#include "AppHelp.h"
#include "NumberedMessages.h"

#include "ChildFrame.h"
#include "CmdUI.h"
#include "MdiMainWindow.h"
#include "MenuBuilder.h"

#include <QMenu>

namespace {

// The root a diagram gets: an object of the root type chosen or made in the
// select-or-create dialog.
CDictObj *chooseRoot(CProjDoc *doc, CObjType *rootType)
{
    // A diagram type without a root type ends here with null, before any dialog is shown.
    if (!rootType)
        return nullptr;
    SelObjRequest request;
    // The dialog is limited to the one type that fits as a root, for picking and for creating
    // alike.
    request.allowedTypes.push_back(rootType);
    int status = SelObjRequest::NewOrExisting;
    return PromptNewDictObj(doc, true, &status, rootType, &request);
}

} // namespace

void CDiagVw::registerMenuCommands()
{
    // A symbol of the type without properties answers the command itself by
    // doing nothing: handed on, the application would show its properties.
    const auto hasProperties = [this] {
        return !(m_selection.size() == 1
                 && m_selection.front()->symbol->typeId() == TypeId::TextBlock);
    };
    onUpdate(CmdProperties, [hasProperties](CmdUI &ui) { ui.enable(hasProperties()); });
    onCommand(CmdProperties, [this, hasProperties] {
        if (hasProperties())
            OnProperties();
    });
    onGuardedCommand(
        CmdRootAction, [this] { return !isReadOnly() && diagram(); },
        [this] { diagram()->ToggleRoot(projDoc(), chooseRoot); });
    onCommandRange(RelSubmenus::CmdFirstProperties, RelSubmenus::CmdLastTextLine,
                   [this](int id) { OnTextLineCommand(id); });
    onUpdateRange(RelSubmenus::CmdFirstProperties, RelSubmenus::CmdLastTextLine,
                  [this](CmdUI &ui) { ui.enable(canTextLineCommand(ui.id())); });
    onCommand(CmdHelp, [] { AppHelp::WinHelp(TemplateId, AppHelp::Index); });
    onUpdate(CmdHelp, [](CmdUI &ui) { ui.enable(); });
}

// The command ids run in blocks of six: the offset from CmdFirstProperties divided by 6 picks the
// action, the remainder picks the text line. Offset 8 gives 8 / 6 = 1, add or replace, and 8 % 6 =
// 2, the entry with index 2. Null unless exactly one symbol is selected.
CLayTemplObj *CDiagVw::textLineOf(int command) const
{
    if (m_selection.size() != 1)
        return nullptr;
    return RelSubmenus::FindNthEntryOfKind2Or3(m_selection.front()->symbol,
                                               (command - RelSubmenus::CmdFirstProperties) % 6);
}

// True only when one symbol is selected and the line exists, so OnTextLineCommand may use
// m_selection.front() and the line without testing them again. A new action block needs a case
// here, or it stays disabled.
bool CDiagVw::canTextLineCommand(int command) const
{
    const CLayTemplObj *line = textLineOf(command);
    if (!line)
        return false;
    switch ((command - RelSubmenus::CmdFirstProperties) / 6) {
    case 0: {
        const CDiagRel *symbol = m_selection.front()->symbol;
        // Properties can be shown for one object only, so a line with no related object or with
        // several is turned down.
        return SymbolTexts::CollectRelatedObjs(*line, symbol->GetShownElement(), symbol->m_pDiagram,
                                               symbol)
                   .size()
               == 1;
    }
    case 1:
        return !isReadOnly();
    default:
        return false; // selecting or removing the existing ones is not offered
    }
}

void CDiagVw::OnTextLineCommand(int command)
{
    // The handler is registered for the whole id range without a guard of its own, so the test
    // that greys the items is repeated here.
    if (!canTextLineCommand(command))
        return;
    CDiagRel *symbol = m_selection.front()->symbol;
    const CLayTemplObj *line = textLineOf(command);
    CProjDoc *doc = projDoc();
    if ((command - RelSubmenus::CmdFirstProperties) / 6 == 0) {
        const std::vector<CObj *> related = SymbolTexts::CollectRelatedObjs(
            *line, symbol->GetShownElement(), symbol->m_pDiagram, symbol);
        if (doc && related.size() == 1)
            doc->ShowProps(related.front());
        return;
    }
    addOrReplaceRelated(symbol, line);
}

// Messages are reset first so that ShowPendingMsg reports just what this call left behind. A null
// result means nothing was chosen, and then neither the symbol nor the views are touched.
void CDiagVw::addOrReplaceRelated(CDiagRel *symbol, const CLayTemplObj *line)
{
    CProjDoc *doc = projDoc();
    ResetMsg();
    CDictObj *chosen = RelSubmenus::AddOrReplaceRelatedObj(symbol, line);
    ShowPendingMsg();
    if (chosen && doc) {
        // The text rectangles go before the views are told, so no view redraws with those of the
        // old text.
        symbol->dropTextRects();
        doc->UpdateAllViews(nullptr, 0, nullptr);
        InvalidateElement(symbol);
    }
}

// An empty selection stands for the diagram itself; with two or more symbols selected nothing is
// opened.
void CDiagVw::OnProperties()
{
    CProjDoc *doc = projDoc();
    if (!doc)
        return;
    if (m_selection.empty())
        doc->ShowProps(diagram());
    else if (m_selection.size() == 1)
        doc->ShowProps(m_selection.front()->symbol);
}

// The selection is settled before the menu is built, because the items added further down depend
// on it. The caller owns the returned menu; null means there is none to show.
QMenu *CDiagVw::createContextMenu(const Point &device, const MenuBuilder &builder, QWidget *parent)
{
    CDiagObj *diag = diagram();
    if (!diag)
        return nullptr;
    if (ChildFrame *frame = GetParentFrame())
        frame->ActivateFrame();
    CDiagRel *hit = HitTestSymbols(DPtoLP(device), true);
    if (hit) {
        // A click on a symbol already selected keeps a multiple selection, so the menu's commands
        // can act on all of it.
        if (!FindSelEntry(hit))
            Select(hit, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
    } else {
        Select(nullptr, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
    }
    // repaint() draws at once, where update() would only schedule it, so the new selection is
    // visible before the menu opens.
    viewport()->repaint();
    QList<QMenu *> popups = builder.buildMenuBar(hit ? MenuSymbol : MenuDiagram, parent);
    if (popups.isEmpty())
        return nullptr;
    // Just the first popup is used; the others were built for this call too and must be deleted
    // here.
    QMenu *menu = popups.takeFirst();
    qDeleteAll(popups);
    if (!hit) {
        diag->UpdateRootMenuItem(menu);
        return menu;
    }
    // On a tree a unit or position offers to take in the level below it.
    const auto *object =
        m_selection.size() == 1
            ? dynamic_cast<const CDictObj *>(m_selection.front()->symbol->GetShownElement())
            : nullptr;
    // Stays 0 when several symbols are selected or the one selected shows no CDictObj, and then no
    // object items are added below.
    const int32_t typeId = object ? object->typeId() : 0;
    if (isTreeDiagram() && (typeId == 2 || typeId == 3))
        menu->addAction(builder.createCommandAction(
            CmdIncludeLevelBelow, QStringLiteral("&Include 1 Level below"), menu));
    if (object) {
        ObjContextMenu::AppendObjContextMenu(MenuSymbol, menu, builder, object);
        RelSubmenus::AppendRelSubmenus(m_selection.front()->symbol, menu, builder);
    }
    return menu;
}

void CDiagVw::viewportContextMenu(const QPoint &pos)
{
    if (CDiagSelectTool::instance().takeRightButtonCancel())
        return;
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (!main)
        return;
    // exec() returns only once the menu has closed, so the unique_ptr can delete it at the end of
    // this function.
    std::unique_ptr<QMenu> menu(createContextMenu(Point(pos), main->menuBuilder(), main));
    if (menu)
        menu->exec(viewport()->mapToGlobal(pos));
}
