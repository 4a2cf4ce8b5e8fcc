// The line-style commands 33120-33128 of the diagram editor ("Relation
// style" tool bar).
#include "CDiagVw.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "ToolTables.h"

#include "CProjDoc.h"
#include "ViewHint.h"
#include "ObjLookups.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"

#include "CmdUI.h"

#include <algorithm>

namespace {

constexpr int FirstLineStyle = 33120;
constexpr int LastLineStyle = 33128;

} // namespace

CDiagRelLine *CDiagVw::lineForStyle(int command) const
{
    const int target = CDiagRelLine::LineKindFromCommand(command);
    if (!target || isReadOnly() || m_selection.size() != 1)
        return nullptr;
    auto *line = dynamic_cast<CDiagRelLine *>(m_selection.front()->symbol);
    if (!line)
        return nullptr;
    const int current = line->editKind();
    if (current == target || !IsLineKindAllowed(line->type(), target)
        || GetLineKindGroup(current) != GetLineKindGroup(target))
        return nullptr;
    if (current == CDiagRelLine::KindNormal) {
        // A line straight down from its parent branches into a fork, or into
        // a wing when no line leaves its child. A position's line runs up to
        // its unit: it is read from the unit down, and leaves the position
        // itself.
        const std::vector<Point> points = line->TreePoints();
        const CDiagRelRect *child = line->TreeChild();
        if (points.size() < 2 || points[0].x != points[1].x || points[1].y >= points[0].y
            || !line->TreeParent() || !child || line->FindJoinedLine())
            return nullptr;
        const bool leaf = std::all_of(child->m_outgoing.begin(), child->m_outgoing.end(),
                                      [line](const CDiagRelLine *other) { return other == line; });
        return target == CDiagRelLine::KindFork || leaf ? line : nullptr;
    }
    if (!CDiagRelLine::IsForkOrWingKind(current))
        return nullptr;
    // A fork or wing is a normal line again only where it carries one line.
    if (target == CDiagRelLine::KindNormal)
        return line->HangingLines().size() == 1 ? line : nullptr;
    if (current == CDiagRelLine::KindFork) {
        // A fork becomes a wing only where nothing hangs below its children.
        std::vector<CDiagRel *> below;
        line->CollectSubtree(1, below);
        for (const CDiagRel *symbol : below) {
            const auto *rect = dynamic_cast<const CDiagRelRect *>(symbol);
            if (rect && !rect->m_outgoing.empty())
                return nullptr;
        }
    }
    return line;
}

void CDiagVw::registerLineStyleCommands()
{
    onUpdateRange(FirstLineStyle, LastLineStyle, [this](CmdUI &ui) {
        ui.enable(lineForStyle(ui.id()) != nullptr);
        const auto *line = m_selection.size() == 1
                               ? dynamic_cast<const CDiagRelLine *>(m_selection.front()->symbol)
                               : nullptr;
        ui.setChecked(line && line->editKind() == CDiagRelLine::LineKindFromCommand(ui.id()));
    });
    onCommandRange(FirstLineStyle, LastLineStyle, [this](int id) { changeLineStyle(id); });
}

void CDiagVw::changeLineStyle(int command)
{
    CDiagRelLine *line = lineForStyle(command);
    CProjDoc *doc = projDoc();
    if (!line || !doc)
        return;
    const int target = CDiagRelLine::LineKindFromCommand(command);
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    ResetMsg();
    // The line that shows the style afterwards stays selected.
    CDiagRelLine *styled = nullptr;
    const bool branching = line->editKind() == CDiagRelLine::KindNormal;
    if (branching)
        styled = line->BranchFromNormal(doc, this, target);
    else if (target == CDiagRelLine::KindNormal)
        styled = line->MergeIntoNormal(doc, this);
    else if (line->ChangeTreeKind(doc, this, target))
        styled = line;
    if (!styled) {
        trx.undoOwn();
        ShowPendingMsg();
        RefreshTrackers();
        return;
    }
    trx.end();
    if (branching)
        doc->UpdateAllViews(nullptr, HintObjectAdded, styled);
    Select(styled, SelClearFirst | SelShowInStatus);
    RefreshTrackers();
    viewport()->update();
}
