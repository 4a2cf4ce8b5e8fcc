#include "CmdUI.h"
#include "CommandId.h"
#include "CommandRouter.h"
#include "CommandState.h"
#include "CommandTarget.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

// Five targets in the routing order of the main window: view, document,
// frame, main window, application.
struct Chain
{
    CommandTarget view, document, frame, main, app;
    QList<CommandTarget *> list() { return {&view, &document, &frame, &main, &app}; }
};

TEST(CommandRouterTest, FirstTargetOfTheChainWithAHandlerTakesTheCommand)
{
    Chain chain;
    QStringList ran;
    chain.app.onCommand(100, [&] { ran << "app"; });
    chain.main.onCommand(100, [&] { ran << "main"; });
    chain.frame.onCommand(100, [&] { ran << "frame"; });
    chain.document.onCommand(100, [&] { ran << "document"; });
    chain.app.onCommand(200, [&] { ran << "app200"; });
    chain.frame.onCommandRange(300, 310, [&](int id) { ran << QString::number(id); });
    CommandRouter router([&] { return chain.list(); });

    EXPECT_TRUE(router.execute(100));
    EXPECT_TRUE(router.execute(200));
    EXPECT_TRUE(router.execute(305));
    EXPECT_FALSE(router.execute(311));
    EXPECT_EQ(ran, QStringList({"document", "app200", "305"}));

    // Without a view and document (no frame active) the frame is not asked.
    CommandRouter bare([&] { return QList<CommandTarget *>{&chain.main, &chain.app}; });
    ran.clear();
    bare.execute(100);
    EXPECT_EQ(ran, QStringList({"main"}));
}

TEST(CommandRouterTest, LaterRegistrationOverridesAndADeclinedCommandGoesOnAlongTheChain)
{
    Chain chain;
    QStringList ran;
    chain.document.onCommand(100, [&] { ran << "base"; });
    chain.document.onCommand(100, [&] {
        ran << "derived";
        CommandState::setHandled(false); // declines, having changed nothing
    });
    chain.app.onCommand(100, [&] { ran << "app"; });
    CommandRouter router([&] { return chain.list(); });

    EXPECT_TRUE(router.execute(100));
    EXPECT_EQ(ran, QStringList({"derived", "app"}));
    EXPECT_TRUE(CommandState::handled());

    // When every handler declines, nobody took it.
    chain.app.onCommand(100, [&] {
        ran << "app declines";
        CommandState::setHandled(false);
    });
    ran.clear();
    EXPECT_FALSE(router.execute(100));
    EXPECT_EQ(ran, QStringList({"derived", "app declines"}));
    EXPECT_FALSE(CommandState::handled());
}

TEST(CommandRouterTest, ADeclinedCommandStopsWhenItsTargetLeftTheChain)
{
    // A declining handler that closed its own window: the targets after it
    // are those of the chain as it is now, and it is no longer among them.
    Chain chain;
    bool inChain = true;
    int appRuns = 0;
    chain.view.onCommand(100, [&] {
        inChain = false;
        CommandState::setHandled(false);
    });
    chain.app.onCommand(100, [&] { ++appRuns; });
    CommandRouter router([&] {
        QList<CommandTarget *> list = chain.list();
        if (!inChain)
            list.removeAll(&chain.view);
        return list;
    });
    EXPECT_FALSE(router.execute(100));
    EXPECT_EQ(appRuns, 0);
}

TEST(CommandRouterTest, UpdateHandlersSetEnabledCheckedAndTextOfTheAction)
{
    Chain chain;
    bool writable = false;
    chain.view.onUpdate(100, [&](CmdUI &ui) { ui.continueRouting(); });
    chain.document.onUpdate(100, [&](CmdUI &ui) { ui.enable(writable); });
    chain.document.onCommand(100, [] {});
    chain.frame.onUpdate(101, [](CmdUI &ui) {
        ui.setChecked(true);
        ui.setText("Checked &item");
    });
    chain.frame.onCommand(101, [] {});
    CommandRouter router([&] { return chain.list(); });

    QAction save("Save"), toggle("Toggle");
    CommandRouter::setCommandId(&save, 100);
    CommandRouter::setCommandId(&toggle, 101);
    router.updateActions({&save, &toggle});
    EXPECT_FALSE(save.isEnabled()); // the view declined, the document answered
    EXPECT_TRUE(toggle.isCheckable());
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_EQ(toggle.text(), "Checked &item");

    writable = true;
    router.updateAction(&save);
    EXPECT_TRUE(save.isEnabled());
}

TEST(CommandRouterTest, CommandsWithoutUpdateHandlerAreEnabledExactlyWhenHandled)
{
    Chain chain;
    chain.app.onCommand(100, [] {});
    CommandRouter router([&] { return chain.list(); });

    struct Case
    {
        int id;
        bool enabled;
    } cases[] = {
        {100, true},                                  // handled, no update handler
        {101, false},                                 // nobody handles it
        {CommandId::FirstSystemCommand + 0x20, true}, // system commands are left alone
    };
    for (const Case &c : cases) {
        QAction action;
        CommandRouter::setCommandId(&action, c.id);
        router.updateAction(&action);
        EXPECT_EQ(action.isEnabled(), c.enabled) << c.id;
    }
}

TEST(CommandRouterTest, ProbeLeavesTheVerdictInTheProcessWideFlag)
{
    Chain chain;
    bool allowed = true;
    int runs = 0;
    bool probing = false;
    chain.app.onUpdate(100, [&](CmdUI &ui) {
        probing = ui.isProbing();
        ui.enable(allowed);
    });
    chain.app.onCommand(100, [&] { ++runs; });
    chain.app.onCommand(101, [&] { ++runs; });
    CommandRouter router([&] { return chain.list(); });

    EXPECT_TRUE(router.probe(100));
    EXPECT_TRUE(probing);
    EXPECT_TRUE(CommandState::enabled());
    allowed = false;
    EXPECT_TRUE(router.probe(100));
    EXPECT_FALSE(CommandState::enabled());
    // No update handler: the probe says so, the verdict follows the handler.
    EXPECT_FALSE(router.probe(101));
    EXPECT_TRUE(CommandState::enabled());
    EXPECT_FALSE(router.probe(102));
    EXPECT_FALSE(CommandState::enabled());

    // A disabled command does not run from a menu, tool bar or key.
    EXPECT_FALSE(router.executeIfEnabled(100));
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(router.executeIfEnabled(101));
    EXPECT_EQ(runs, 1);
}

TEST(CommandRouterTest, HandlerMayDestroyItsOwnTarget)
{
    auto doomed = std::make_unique<CommandTarget>();
    CommandTarget app;
    int appRuns = 0;
    app.onCommand(100, [&] { ++appRuns; });
    doomed->onCommand(100, [&] { doomed.reset(); });
    CommandRouter router([&] {
        QList<CommandTarget *> list{doomed.get(), &app};
        return list;
    });
    EXPECT_TRUE(router.execute(100));
    EXPECT_EQ(doomed, nullptr);
    EXPECT_EQ(appRuns, 0);
}

} // namespace
