// The editor's context menus and the commands they offer of the view's own.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRel.h"

#include "CDictObj.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"

#include "AppHelp.h"

#include "ChildFrame.h"
#include "CmdUI.h"
#include "MdiMainWindow.h"
#include "MenuBuilder.h"

#include <QMenu>

namespace {

constexpr int32_t NoPropertiesTypeId = 87;

// The root a diagram gets: an object of the root type chosen or made in the
// select-or-create dialog.
CDictObj *chooseRoot(CProjDoc *doc, CObjType *rootType)
{
    if (!rootType)
        return nullptr;
    SelObjRequest request;
    request.allowedTypes.push_back(rootType);
    int status = SelObjRequest::NewOrExisting;
    return PromptNewDictObj(doc, true, &status, rootType, &request);
}

} // namespace

void CDiagVw::registerMenuCommands()
{
    onGuardedCommand(CmdProperties, [this] {
        return !(m_selection.size() == 1 && m_selection.front()->symbol->typeId() == NoPropertiesTypeId);
    }, [this] { OnProperties(); });
    onGuardedCommand(CmdRootAction, [this] { return !isReadOnly() && diagram(); }, [this] {
        diagram()->ToggleRoot(projDoc(), chooseRoot);
    });
    onCommand(CmdHelp, [] { AppHelp::WinHelp(TemplateId, AppHelp::Index); });
    onUpdate(CmdHelp, [](CmdUI &ui) { ui.enable(); });
}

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

QMenu *CDiagVw::createContextMenu(const Point &device, const MenuBuilder &builder,
                                  QWidget *parent)
{
    CDiagObj *diag = diagram();
    if (!diag)
        return nullptr;
    if (ChildFrame *frame = GetParentFrame())
        frame->ActivateFrame();
    CDiagRel *hit = HitTestSymbols(DPtoLP(device), true);
    if (hit) {
        if (!FindSelEntry(hit))
            Select(hit, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
    } else {
        Select(nullptr, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
    }
    viewport()->repaint();
    QList<QMenu *> popups = builder.buildMenuBar(hit ? MenuSymbol : MenuDiagram, parent);
    if (popups.isEmpty())
        return nullptr;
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
    const int32_t typeId = object ? object->typeId() : 0;
    if (isTreeDiagram() && (typeId == 2 || typeId == 3))
        menu->addAction(builder.createCommandAction(
            CmdIncludeLevelBelow, QStringLiteral("&Include 1 Level below"), menu));
    return menu;
}

void CDiagVw::viewportContextMenu(const QPoint &pos)
{
    auto *main = qobject_cast<MdiMainWindow *>(window());
    if (!main)
        return;
    std::unique_ptr<QMenu> menu(createContextMenu(Point(pos), main->menuBuilder(), main));
    if (menu)
        menu->exec(viewport()->mapToGlobal(pos));
}
