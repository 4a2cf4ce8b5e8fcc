// The diagram editor's navigation to related diagrams and its line
// commands: open diagram, drill down, open diagram above, a new diagram,
// renew line, distribute lines and balance fork.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CDictObj.h"
#include "CProjDoc.h"
#include "NewDiagramService.h"
#include "OpenViewObj.h"
#include "ProjectServices.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "NumberedMessages.h"

#include "CmdUI.h"

#include <algorithm>

namespace {

// Null counts as neither, so callers can pass a failed cast or a missing root directly.
bool isActivityOrUnit(const CObj *obj)
{
    return obj && (obj->typeId() == TypeId::Activity || obj->typeId() == TypeId::OrgUnit);
}

} // namespace

// Null unless the selection is a single CDiagRelRect symbol that shows a CDictObj; lines, multiple
// selections and other symbols all end up there.
CDictObj *CDiagVw::selectedRectObject() const
{
    if (m_selection.size() != 1
        || !m_selection.front()->symbol->isKindOf(CDiagRelRect::staticClass()))
        return nullptr;
    return dynamic_cast<CDictObj *>(m_selection.front()->symbol->GetShownElement());
}

// An empty result disables CmdOpenDiagram, and openOneOf ignores it as well.
std::vector<CDictVwObj *> CDiagVw::diagramsBelow() const
{
    const CDiagObj *diag = diagram();
    CDictObj *obj = selectedRectObject();
    if (!diag || !obj)
        return {};
    return DiagramsOf(projDoc(), obj, diag->type(), diag);
}

// Walks the symbols of this diagram's root and asks each for the view holding it. What remains are
// diagrams of the same type where the root appears below some other root. With a root that is
// neither activity nor unit the result is empty.
std::vector<CDictVwObj *> CDiagVw::diagramsAbove() const
{
    std::vector<CDictVwObj *> found;
    const CDiagObj *diag = diagram();
    const CDictObj *root = diag ? diag->root() : nullptr;
    if (!isActivityOrUnit(root))
        return found;
    for (CObj *symbol : root->m_symbols) {
        // The cast gives null for a symbol held by no view or by a view that is no diagram. The
        // search in found keeps a diagram single: a root drawn three times in one diagram above
        // yields one entry, not three.
        auto *other = dynamic_cast<CDiagObj *>(symbol->GetHoldingView());
        if (other && other != diag && other->type() == diag->type() && other->root() != root
            && std::find(found.begin(), found.end(), other) == found.end())
            found.push_back(other);
    }
    return found;
}

// A single diagram opens without a question; with two or more the user chooses.
void CDiagVw::openOneOf(CDictObj *owner, const std::vector<CDictVwObj *> &diagrams)
{
    ProjectServices *services = ProjectServices::installed();
    CProjDoc *doc = projDoc();
    if (diagrams.empty() || !services || !doc)
        return;
    CDictVwObj *chosen =
        diagrams.size() == 1 ? diagrams.front() : services->chooseViewObj(doc, owner, diagrams);
    // The choice must be one of the diagrams offered; a null from a cancelled choice or any other
    // view opens nothing.
    if (chosen && std::find(diagrams.begin(), diagrams.end(), chosen) != diagrams.end())
        services->openView(doc, chosen);
}

void CDiagVw::registerNavigateCommands()
{
    // The guard and the action each collect the diagrams anew, so the action works on the state at
    // the time of the click.
    onGuardedCommand(
        CmdOpenDiagram, [this] { return !diagramsBelow().empty(); },
        [this] { openOneOf(selectedRectObject(), diagramsBelow()); });
    // Drill Down (the same diagrams, or the wizard when there are none) is
    // registered with the generation commands.
    onGuardedCommand(
        CmdOpenDiagramAbove, [this] { return !diagramsAbove().empty(); },
        [this] { openOneOf(diagram() ? diagram()->root() : nullptr, diagramsAbove()); });
    // A new diagram proposes the selected unit or activity as its root.
    onGuardedCommand(
        CmdNewDiagram, [this] { return !isReadOnly() && NewDiagramService::installed(); },
        [this] {
            NewDiagramPresets presets;
            CDictObj *selected = selectedRectObject();
            // Any other selected object is not proposed, and the root preset stays null.
            presets.root = isActivityOrUnit(selected) ? selected : nullptr;
            presets.diagram = diagram();
            projDoc()->NewDiagram(presets);
        });

    onGuardedCommand(
        CmdRenewLine,
        [this] {
            // One line in the selection is enough, since OnRenewLine passes over the symbols that
            // are none.
            return !isReadOnly() && !isTreeDiagram()
                   && std::any_of(m_selection.begin(), m_selection.end(),
                                  [](const auto &e) { return e->symbol->IsLineSymbol(); });
        },
        [this] { OnRenewLine(); });
    onGuardedCommand(
        CmdDistributeLines,
        [this] {
            return !isReadOnly() && !isTreeDiagram()
                   && std::any_of(m_selection.begin(), m_selection.end(), [](const auto &e) {
                          return e->symbol->isKindOf(CDiagRelRect::staticClass());
                      });
        },
        [this] {
            CDiagRelLine::RespreadLineEndsOfSelection(projDoc(), GetSelectedSymbols(), this);
            OnUpdate(nullptr, 2, nullptr);
            viewport()->update();
        });
    onGuardedCommand(
        CmdBalanceFork,
        [this] {
            if (isReadOnly() || m_selection.size() != 1)
                return false;
            const auto *line = dynamic_cast<const CDiagRelLine *>(m_selection.front()->symbol);
            return line && line->kind() == CDiagRelLine::KindFork;
        },
        [this] { OnBalanceFork(); });
}

// All selected lines are rerouted in one transaction, so a single Undo takes back the lot, and one
// line that fails takes the lines before it back too.
void CDiagVw::OnRenewLine()
{
    CProjDoc *doc = projDoc();
    if (!doc)
        return;
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    bool changed = false;
    for (CDiagRel *symbol : GetSelectedSymbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        // The first and last points are handed on as the ends of the new route, so a line needs at
        // least two.
        if (!line || line->polyline().count() < 2)
            continue;
        // Invalidated while the line still has its old points, so that the area it leaves is
        // redrawn.
        InvalidateElement(line);
        // A copy, because Reroute replaces the points; it supplies the ends and later tells
        // whether the route really changed.
        const std::vector<Point> before = line->polyline().points();
        if (!line->Reroute(doc, this, before.front(), before.back(), false, false)) {
            // The failure message is shown only after the undo has succeeded.
            if (trx.undoOwn())
                ShowPendingMsg();
            viewport()->update();
            return;
        }
        // One changed line is enough to keep the step, even if the lines after it come out as they
        // were.
        changed = changed || line->polyline().points() != before;
    }
    // Lines on their routes already: no empty step for Undo to eat.
    if (changed)
        trx.end();
    else
        trx.undoOwn();
    OnUpdate(nullptr, 2, nullptr);
    viewport()->update();
}

// Whether the line is a fork is tested by the command's guard alone; here it only has to be a
// line.
void CDiagVw::OnBalanceFork()
{
    CProjDoc *doc = projDoc();
    auto *line = m_selection.size() == 1 ? dynamic_cast<CDiagRelLine *>(m_selection.front()->symbol)
                                         : nullptr;
    if (!doc || !line)
        return;
    // The balance opens its own transaction, and none when the fork is in
    // balance already: no empty step for Undo to eat. A refusal has undone
    // it and left its reason pending.
    ResetMsg();
    // A balanced fork has new geometry, so the selection handles must be set up again; on failure
    // they still fit.
    if (!line->BalanceFork(doc, this))
        ShowPendingMsg();
    else
        RefreshTrackers();
    viewport()->update();
}
