/*
 * Keeps two lists of id ranges with their callbacks, one for commands and one for updates, and
 * answers a request with the newest entry that covers the id. A single id is stored as a range of
 * one, so one search serves both kinds of registration. Running a command sets the shared handled
 * flag first, and the handler can clear it to decline.
 */
#include "CommandTarget.h"

#include "CmdUI.h"
#include "CommandState.h"

CommandTarget::~CommandTarget() = default;

void CommandTarget::onCommand(int id, Handler handler)
{
    m_commands.push_back({id, id, [h = std::move(handler)](int) { h(); }});
}

void CommandTarget::onCommandRange(int first, int last, RangeHandler handler)
{
    m_commands.push_back({first, last, std::move(handler)});
}

void CommandTarget::onUpdate(int id, UpdateHandler handler)
{
    m_updates.push_back({id, id, std::move(handler)});
}

void CommandTarget::onUpdateRange(int first, int last, UpdateHandler handler)
{
    m_updates.push_back({first, last, std::move(handler)});
}

void CommandTarget::onGuardedCommand(int id, std::function<bool()> test, Handler run)
{
    // Both lambdas hold their own copy of the test, and it is asked again at run time, as the
    // state may have changed since the item was updated.
    onUpdate(id, [test](CmdUI &ui) { ui.enable(test()); });
    onCommand(id, [test, run = std::move(run)] {
        const bool enabled = test();
        CommandState::setEnabled(enabled);
        if (!enabled) {
            // Counts as declined, so a router goes on to the next target.
            CommandState::setHandled(false);
            return;
        }
        run();
    });
}

// Newest first, so that a derived class's registration wins.
const CommandTarget::CommandEntry *CommandTarget::findCommand(int id) const
{
    // Both bounds are inclusive: a range 10 to 20 registered after a single 15 takes 15.
    for (auto it = m_commands.rbegin(); it != m_commands.rend(); ++it) {
        if (id >= it->first && id <= it->last)
            return &*it;
    }
    return nullptr;
}

const CommandTarget::UpdateEntry *CommandTarget::findUpdate(int id) const
{
    for (auto it = m_updates.rbegin(); it != m_updates.rend(); ++it) {
        if (id >= it->first && id <= it->last)
            return &*it;
    }
    return nullptr;
}

bool CommandTarget::hasCommandHandler(int id) const
{
    return findCommand(id) != nullptr;
}

bool CommandTarget::hasUpdateHandler(int id) const
{
    return findUpdate(id) != nullptr;
}

bool CommandTarget::dispatchCommand(int id)
{
    const CommandEntry *entry = findCommand(id);
    if (!entry)
        return false;
    CommandState::setHandled(true);
    // A copy: the handler may destroy this target (closing a document).
    const RangeHandler handler = entry->handler;
    handler(id);
    return true;
}

bool CommandTarget::dispatchUpdate(CmdUI &ui)
{
    const UpdateEntry *entry = findUpdate(ui.id());
    if (!entry)
        return false;
    entry->handler(ui);
    return !ui.takeContinueRouting();
}
