// The line-style commands 33120-33128 of the diagram editor ("Relation
// style" tool bar).
#include "CDiagVw.h"

#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "ToolTables.h"

#include "CProjDoc.h"
#include "ObjLookups.h"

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
    const int current = line->kind();
    if (current == target || !IsLineKindAllowed(line->type(), target)
        || GetLineKindGroup(current) != GetLineKindGroup(target))
        return nullptr;
    // The styles change a tree's fork or wing into another fork or wing.
    if (!CDiagRelLine::IsForkOrWingKind(current) || !CDiagRelLine::IsForkOrWingKind(target))
        return nullptr;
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
        ui.setChecked(line && line->kind() == CDiagRelLine::LineKindFromCommand(ui.id()));
    });
    onCommandRange(FirstLineStyle, LastLineStyle, [this](int id) {
        CDiagRelLine *line = lineForStyle(id);
        if (!line)
            return;
        ResetMsg();
        if (!line->ChangeTreeKind(projDoc(), this, CDiagRelLine::LineKindFromCommand(id)))
            ShowPendingMsg();
        RefreshTrackers();
        viewport()->update();
    });
}
