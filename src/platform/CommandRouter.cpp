/*
 * Walks the targets that a provider function returns, in its order, and lets the first one that
 * accepts a command run it. Update requests take the same walk, with a CmdUI carrying the verdict,
 * and the calls made for menus and actions build on these two walks. The chain is asked for afresh
 * on every walk, so no target pointer is kept between calls. An action is tied to its command by a
 * dynamic property holding the id.
 */
#include "CommandRouter.h"

#include "CmdUI.h"
#include "CommandId.h"
#include "CommandState.h"
#include "CommandTarget.h"

#include <QAction>
#include <QVariant>

namespace {
const char *const commandIdProperty = "kalvCommandId";
} // namespace

CommandRouter::CommandRouter(ChainProvider provider) : m_provider(std::move(provider)) {}

void CommandRouter::setChainProvider(ChainProvider provider)
{
    m_provider = std::move(provider);
}

QList<CommandTarget *> CommandRouter::chain() const
{
    QList<CommandTarget *> targets = m_provider ? m_provider() : QList<CommandTarget *>();
    targets.removeAll(nullptr);
    return targets;
}

bool CommandRouter::hasHandler(int id) const
{
    const QList<CommandTarget *> targets = chain();
    for (const CommandTarget *target : targets) {
        if (target->hasCommandHandler(id))
            return true;
    }
    return false;
}

bool CommandRouter::execute(int id)
{
    // Cleared first, so that the flag reads false when no target has a handler.
    CommandState::setHandled(false);
    QList<CommandTarget *> targets = chain();
    for (qsizetype i = 0; i < targets.size(); ++i) {
        CommandTarget *target = targets[i];
        if (!target->dispatchCommand(id))
            continue;
        if (CommandState::handled())
            return true;
        // Declined: the command goes on to the next target. A handler may
        // close documents and frames, so the chain is asked again and the
        // walk goes on after the target only while it is still in it.
        targets = chain();
        // Searched by address alone, as the target may be gone; the loop's ++i then steps to the
        // one after it.
        i = targets.indexOf(target);
        if (i < 0)
            return false;
    }
    return false;
}

bool CommandRouter::update(CmdUI &ui)
{
    const QList<CommandTarget *> targets = chain();
    for (CommandTarget *target : targets) {
        if (target->dispatchUpdate(ui))
            return true;
    }
    if (!ui.enableChanged() && ui.id() < CommandId::FirstSystemCommand)
        ui.enable(hasHandler(ui.id()));
    return false;
}

bool CommandRouter::probe(int id)
{
    CmdUI ui(id, nullptr, true);
    return update(ui);
}

bool CommandRouter::executeIfEnabled(int id)
{
    CmdUI ui(id);
    update(ui);
    // An id from 61440 up that no update handler answered has no verdict here, so it still goes to
    // execute().
    if (ui.enableChanged() && !ui.isEnabled())
        return false;
    return execute(id);
}

void CommandRouter::updateAction(QAction *action)
{
    const int id = commandIdOf(action);
    if (id == 0)
        return;
    CmdUI ui(id, action);
    update(ui);
    ui.apply();
}

void CommandRouter::updateActions(const QList<QAction *> &actions)
{
    for (QAction *action : actions)
        updateAction(action);
}

int CommandRouter::commandIdOf(const QAction *action)
{
    return action ? action->property(commandIdProperty).toInt() : 0;
}

void CommandRouter::setCommandId(QAction *action, int id)
{
    action->setProperty(commandIdProperty, id);
}
