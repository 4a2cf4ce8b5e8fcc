#pragma once

#include <QList>

#include <functional>

class CmdUI;
class CommandTarget;
class QAction;

// Routes commands and their updates along a chain of command targets: the
// active view, its document, its frame, the main window, the application (the
// chain provider decides; the main window gives that order). The first target
// with a handler takes the command; a handler that declines it (clears the
// handled flag, having changed nothing) passes it on to the next one.
class CommandRouter
{
public:
    using ChainProvider = std::function<QList<CommandTarget *>()>;

    explicit CommandRouter(ChainProvider provider = {});
    void setChainProvider(ChainProvider provider);

    QList<CommandTarget *> chain() const;
    bool hasHandler(int id) const;

    // Runs the command's handlers along the chain until one leaves the handled
    // flag set: true then, false when every handler declined or none exists.
    bool execute(int id);
    // Asks the update handlers; true when one answered. When none answered, a
    // command below the system range is enabled exactly when some target has a
    // handler for it (so a command nobody handles is greyed).
    bool update(CmdUI &ui);
    // Update without an item: the verdict is left in the process-wide enabled
    // flag. Answers whether an update handler answered.
    bool probe(int id);
    // Asks the updates of the command; runs it when it is enabled. This is what
    // menus, toolbars and accelerators do.
    bool executeIfEnabled(int id);

    // Updates one action that carries a command id (see commandIdOf).
    void updateAction(QAction *action);
    void updateActions(const QList<QAction *> &actions);

    // The command id an action carries; 0 for none.
    static int commandIdOf(const QAction *action);
    static void setCommandId(QAction *action, int id);

private:
    ChainProvider m_provider;
};
