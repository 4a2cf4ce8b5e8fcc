/*
 * Checks how menus, tool bars and shortcut keys are built from a resource table, and that their
 * actions reach command handlers. The fixture parses a small table, registers handlers on one
 * command target, and puts a router and then a builder on top of it. Building yields actions
 * tagged with a command id; opening a menu is imitated by emitting its aboutToShow signal, which
 * refreshes generated entries and enabled or checked states, and triggering an action runs its
 * handler. The last test leaves the fixture aside and looks at the tool bar tables in the source
 * tree, whose icons must be found with no icon theme set.
 */
#include "MenuBuilder.h"

#include "CmdUI.h"
#include "CommandRouter.h"
#include "CommandTarget.h"
#include "ResourceTables.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// In a raw string \t and \n stay two characters each, so the parser has to turn them into a tab
// and a line break: the texts expected below hold real ones. The prompt's part before \n is
// expected as status tip, the part after it as tool tip.
const char *const table = R"(
menu 1
  popup "&File"
    item 57600 "&New\tCtrl+N"
    item 57601 "&Open...\tCtrl+O"
    separator
    recent
    separator
    item 57665 "E&xit"
  end
  popup "&View"
    popup "&Bars"
      item 33105 "M&ain Toolbar"
    end
  end
end
accelerators 1
  Ctrl+N 57600
  Ctrl+Ins 57634
  Ctrl+C 57634
end
toolbar 2
  button 57600 document-new
  separator
  button 57634
end
prompt 57600 "Create a new project\nNew"
)";

struct Entry
{
    QString text;
    int id;
    bool separator;
};

// Lists a menu as a user would see it: hidden actions are left out, so they do not count in the
// sizes compared below.
QList<Entry> entries(const QMenu *menu)
{
    QList<Entry> list;
    for (QAction *action : menu->actions()) {
        if (action->isVisible())
            list.append(
                {action->text(), CommandRouter::commandIdOf(action), action->isSeparator()});
    }
    return list;
}

class MenuBuilderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        // A fatal failure here makes gtest skip the test body, so no test runs on a half-read
        // table.
        ASSERT_TRUE(m_tables.parse(QString::fromLatin1(table), "t", &error)) << qPrintable(error);
        // 57665 gets no handler on purpose: the menu test expects its item to be disabled. The
        // update handlers read the flags at the time they run, so a test can change a flag and
        // open the menu again.
        m_app.onCommand(57600, [this] { ++m_newRuns; });
        m_app.onCommand(57634, [] {});
        m_app.onCommand(33105, [] {});
        m_app.onUpdate(33105, [this](CmdUI &ui) { ui.setChecked(m_barShown); });
        m_app.onUpdate(57601, [this](CmdUI &ui) { ui.enable(m_canOpen); });
        m_app.onCommand(57601, [] {});
    }

    // The order matters: the builder takes the addresses of the tables and the router, which must
    // be constructed before it and outlive it. The window comes later still, so it is destroyed,
    // with the actions it owns, while those exist.
    ResourceTables m_tables;
    CommandTarget m_app;
    CommandRouter m_router{[this] { return QList<CommandTarget *>{&m_app}; }};
    MenuBuilder m_builder{&m_tables, &m_router};
    QMainWindow m_window;
    int m_newRuns = 0;
    bool m_barShown = true;
    bool m_canOpen = false;
};

TEST_F(MenuBuilderTest, MenuHasTheCaptionsIdsAndShortcutsOfTheTable)
{
    QStringList recent{"&1 /home/u/a.prj", "&2 /home/u/b.prj"};
    // The filler holds the list by reference, so shortening the list later shows at the next
    // opening.
    m_builder.setRecentFilesFiller([&](QMenu *menu) {
        QList<QAction *> list;
        for (int i = 0; i < recent.size(); ++i)
            list.append(m_builder.createCommandAction(57616 + i, recent[i], menu));
        return list;
    });
    const QList<QMenu *> menus = m_builder.buildMenuBar(1, &m_window);
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus[0]->title(), "&File");
    EXPECT_EQ(menus[1]->title(), "&View");

    Q_EMIT menus[0]->aboutToShow();
    QList<Entry> file = entries(menus[0]);
    // Five fixed entries of the table plus two in place of "recent" make 7; with one recent file
    // fewer, the second opening gives 6.
    ASSERT_EQ(file.size(), 7);
    const Entry expected[] = {{"&New\tCtrl+N", 57600, false},
                              {"&Open...\tCtrl+O", 57601, false},
                              {"", 0, true},
                              {"&1 /home/u/a.prj", 57616, false},
                              {"&2 /home/u/b.prj", 57617, false},
                              {"", 0, true},
                              {"E&xit", 57665, false}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(file[i].text, expected[i].text) << i;
        EXPECT_EQ(file[i].id, expected[i].id) << i;
        EXPECT_EQ(file[i].separator, expected[i].separator) << i;
    }
    EXPECT_EQ(menus[0]->actions().at(0)->statusTip(), "Create a new project");

    // Update handlers ran as the menu opened: Exit has no handler here.
    EXPECT_TRUE(MenuBuilder::findCommandAction(menus[0]->actions(), 57600)->isEnabled());
    EXPECT_FALSE(MenuBuilder::findCommandAction(menus[0]->actions(), 57601)->isEnabled());
    EXPECT_FALSE(MenuBuilder::findCommandAction(menus[0]->actions(), 57665)->isEnabled());

    // Opening again renews the generated entries instead of adding to them.
    recent.removeLast();
    m_canOpen = true;
    Q_EMIT menus[0]->aboutToShow();
    file = entries(menus[0]);
    EXPECT_EQ(file.size(), 6);
    EXPECT_TRUE(MenuBuilder::findCommandAction(menus[0]->actions(), 57601)->isEnabled());

    // A nested popup, found from the bar's top, and checked by its handler.
    QAction *bar = MenuBuilder::findCommandAction({menus[1]->menuAction()}, 33105);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->text(), "M&ain Toolbar");
    auto *sub = qobject_cast<QMenu *>(menus[1]->actions().at(0)->menu());
    ASSERT_NE(sub, nullptr);
    // The popup's own signal is needed: the update handler that copies m_barShown into the check
    // mark runs when the popup holding the item opens.
    Q_EMIT sub->aboutToShow();
    EXPECT_TRUE(bar->isChecked());

    // Triggering an item routes its command.
    MenuBuilder::findCommandAction(menus[0]->actions(), 57600)->trigger();
    EXPECT_EQ(m_newRuns, 1);
}

TEST_F(MenuBuilderTest, ToolBarAndAcceleratorsCarryTheirCommands)
{
    QToolBar *bar = m_builder.buildToolBar(2, "Standard", &m_window);
    ASSERT_NE(bar, nullptr);
    // An id that the table lacks gives null, not an empty bar.
    EXPECT_EQ(m_builder.buildToolBar(99, "None", &m_window), nullptr);
    const QList<QAction *> buttons = bar->actions();
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(CommandRouter::commandIdOf(buttons[0]), 57600);
    EXPECT_EQ(buttons[0]->toolTip(), "New");
    EXPECT_TRUE(buttons[1]->isSeparator());
    EXPECT_EQ(CommandRouter::commandIdOf(buttons[2]), 57634);

    const QList<QAction *> keys = m_builder.buildAccelerators(1, &m_window);
    // Each key line yields an action of its own, in table order, so 57634 appears twice, for
    // Ctrl+Ins and Ctrl+C.
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(CommandRouter::commandIdOf(keys[0]), 57600);
    EXPECT_EQ(keys[1]->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Insert));
    EXPECT_EQ(CommandRouter::commandIdOf(keys[1]), 57634);
    EXPECT_EQ(CommandRouter::commandIdOf(keys[2]), 57634);
    // Qt reacts to a shortcut only if its action has been added to a widget.
    EXPECT_TRUE(m_window.actions().contains(keys[2]));
    keys[0]->trigger();
    EXPECT_EQ(m_newRuns, 1);
}

} // namespace

// Every button of every tool bar the program ships has a picture of its own,
// so that a desktop without an icon theme shows pictures, not a row of texts
// wider than the window.
TEST(MenuBuilderIconsTest, EveryShippedToolButtonHasOurOwnPictureWithoutATheme)
{
    // These settings are static and shared by the whole test program, so they are kept here and
    // put back at the end.
    const QStringList themePaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    const QString fallback = QIcon::fallbackThemeName();
    QIcon::setThemeSearchPaths({});
    QIcon::setThemeName(QString());
    QIcon::setFallbackThemeName(QString());

    const QDir tables(QStringLiteral(KALV_SOURCE_DIR "/res/ui"));
    const QStringList files = tables.entryList({QStringLiteral("*.txt")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    ResourceTables resources;
    QString error;
    ASSERT_TRUE(resources.loadFolder(tables.path(), &error)) << qPrintable(error);
    // The pattern only finds the bar ids, one per line start ("toolbar 2" gives 2); the buttons
    // come from the parsed tables.
    const QRegularExpression toolBarLine(QStringLiteral("^toolbar (\\d+)"),
                                         QRegularExpression::MultilineOption);
    int named = 0;
    for (const QString &name : files) {
        QFile file(tables.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch &m : toolBarLine.globalMatch(text)) {
            for (const ResourceTables::ToolButton &button :
                 resources.toolBar(m.captured(1).toInt())) {
                if (button.icon.isEmpty())
                    continue; // a separator, or a place a combo box takes
                SCOPED_TRACE(qPrintable(QStringLiteral("%1: tool bar %2, button %3 (%4)")
                                            .arg(name, m.captured(1))
                                            .arg(button.id)
                                            .arg(button.icon)));
                ++named;
                EXPECT_TRUE(
                    QFile::exists(QStringLiteral(":/icons/actions/%1.svg").arg(button.icon)));
                EXPECT_FALSE(MenuBuilder::icon(button.icon).pixmap(16, 16).isNull());
            }
        }
    }
    // Guards against an empty pass: if the pattern matched nothing, no check inside the loops
    // would run.
    EXPECT_GT(named, 80);

    QIcon::setThemeSearchPaths(themePaths);
    QIcon::setThemeName(theme);
    QIcon::setFallbackThemeName(fallback);
}
