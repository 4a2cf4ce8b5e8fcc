/*
 * Feeds text tables for menus, accelerators, toolbars and prompts to the parser and checks the
 * structures it builds. The first test walks one well-formed text through each lookup by resource
 * or command id. The second checks the exact message for each malformed text, and that a failed
 * parse leaves what was loaded earlier untouched. The last loads whole folders of tables, from the
 * source tree and from the build's output.
 */
#include "ResourceTables.h"

#include "TestPaths.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

using MenuItem = ResourceTables::MenuItem;

TEST(ResourceTablesTest, ReadsNestedMenusAcceleratorsToolBarsAndPrompts)
{
    const QString text = QStringLiteral(R"(# comment
menu 117
  popup "&File"          # trailing comment
    item 57600 "&New\tCtrl+N"
    separator
    popup "&Recent"
      recent
    end
    item 57665 "Say \"bye\" \\ E&xit"
  end
  popup "&Window"
    windows
  end
end
accelerators 117
  Ctrl+N 57600
  Shift+Del 57635
  Ctrl+Pause 33309
end
toolbar 118
  button 57600 document-new
  separator
  button 33189
end
prompt 57600 "Create a new project\nNew"
)");
    ResourceTables tables;
    QString error;
    ASSERT_TRUE(tables.parse(text, "t", &error)) << qPrintable(error);

    const QList<MenuItem> bar = tables.menu(117);
    ASSERT_EQ(bar.size(), 2);
    EXPECT_EQ(bar[0].kind, MenuItem::Popup);
    EXPECT_EQ(bar[0].caption, "&File");
    const QList<MenuItem> &file = bar[0].children;
    ASSERT_EQ(file.size(), 4);
    EXPECT_EQ(file[0].id, 57600);
    EXPECT_EQ(file[0].caption, "&New\tCtrl+N");
    EXPECT_EQ(file[1].kind, MenuItem::Separator);
    EXPECT_EQ(file[2].kind, MenuItem::Popup);
    ASSERT_EQ(file[2].children.size(), 1);
    EXPECT_EQ(file[2].children[0].kind, MenuItem::RecentFiles);
    EXPECT_EQ(file[3].caption, "Say \"bye\" \\ E&xit");
    EXPECT_EQ(bar[1].children.at(0).kind, MenuItem::WindowList);

    const QList<ResourceTables::Accelerator> keys = tables.accelerators(117);
    ASSERT_EQ(keys.size(), 3);
    EXPECT_EQ(keys[0].key, QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(keys[1].key, QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    EXPECT_EQ(keys[1].id, 57635);

    const QList<ResourceTables::ToolButton> buttons = tables.toolBar(118);
    ASSERT_EQ(buttons.size(), 3);
    EXPECT_EQ(buttons[0].icon, "document-new");
    // A separator takes a place among the buttons, with id 0, so the button after it is at index
    // 2.
    EXPECT_EQ(buttons[1].id, 0);
    EXPECT_EQ(buttons[2].id, 33189);

    // One prompt string holds both texts: the part before the newline is the status tip, the part
    // after it the tool tip. An id without a prompt gives an empty tip.
    EXPECT_EQ(tables.statusTip(57600), "Create a new project");
    EXPECT_EQ(tables.toolTip(57600), "New");
    EXPECT_TRUE(tables.toolTip(57601).isEmpty());
    EXPECT_FALSE(tables.hasMenu(123));
}

TEST(ResourceTablesTest, RejectsMalformedTablesWithTheLineAndKeepsEarlierOnes)
{
    struct Case
    {
        const char *text;
        // Messages start with the source name given to parse and a line number counted from 1. An
        // unclosed block is reported at the line that opened it, a duplicate at its second
        // appearance.
        const char *error;
    } cases[] = {
        {"menu 1\n popup \"A\"\n  item 5 \"x\"\n end\n", "t:1: missing \"end\""},
        {"menu 1\n item 5 \"x\"\nend\n", "t:2: a menu bar holds popups only"},
        {"menu 1\n popup \"A\n end\nend\n", "t:2: unterminated string"},
        {"menu 1\n popup \"A\\q\"\n end\nend\n", "t:2: unknown escape \\q"},
        {"menu 0\nend\n", "t:1: expected: menu, accelerators or toolbar and a resource id"},
        {"menu 1\n popup \"A\"\n  item x \"y\"\n end\nend\n",
         "t:3: expected: item <command id> \"caption\""},
        {"menu 1\n popup \"A\"\n  item 70000 \"y\"\n end\nend\n",
         "t:3: expected: item <command id> \"caption\""},
        {"menus 1\nend\n", "t:1: unknown block \"menus\""},
        {"accelerators 1\n Ctrl+Nonsense 5\nend\n", "t:2: unknown key \"Ctrl+Nonsense\""},
        {"accelerators 1\n Ctrl+N 5\n Ctrl+N 6\nend\n", "t:3: key \"Ctrl+N\" given twice"},
        {"toolbar 1\n button\nend\n", "t:2: expected: button <command id> [icon] or separator"},
        {"prompt 5 text\n", "t:1: expected: prompt <command id> \"text\""},
        {"toolbar 7\nend\n", "t:1: toolbar 7 given twice"},
        {"prompt 9 \"a\"\nprompt 9 \"b\"\n", "t:2: prompt 9 given twice"},
    };
    ResourceTables tables;
    QString error;
    // Loaded first so that toolbar 7 in a later text clashes with one from another source, and so
    // that there is something for the failures to leave alone.
    ASSERT_TRUE(tables.parse("toolbar 7\n button 5\nend\n", "first", &error));
    for (const Case &c : cases) {
        error.clear();
        EXPECT_FALSE(tables.parse(QString::fromLatin1(c.text), "t", &error)) << c.text;
        EXPECT_EQ(error, QString::fromLatin1(c.error)) << c.text;
    }
    // Nothing of a failed text was taken in.
    EXPECT_FALSE(tables.hasMenu(1));
    // The first "prompt 9" line was valid by itself, but the duplicate after it fails the text as
    // a whole, so neither is kept.
    EXPECT_TRUE(tables.prompt(9).isEmpty());
    EXPECT_EQ(tables.toolBar(7).size(), 1);
}

// The shipped tables, as the build copies them beside the program.
TEST(ResourceTablesTest, ShippedTablesLoadWithTheMainAndTreeMenus)
{
    for (const QString &folder :
         {TestPaths::sourceDir() + "/res/ui", TestPaths::binDir() + "/ui"}) {
        ResourceTables tables;
        QString error;
        ASSERT_TRUE(tables.loadFolder(folder, &error)) << qPrintable(error);
        for (int id : {117, 123}) {
            EXPECT_TRUE(tables.hasMenu(id)) << id;
            EXPECT_TRUE(tables.hasAccelerators(id)) << id;
        }
        EXPECT_TRUE(tables.hasToolBar(118));
        EXPECT_EQ(tables.menu(117).constFirst().children.constFirst().caption, "&New\tCtrl+N");
    }
    ResourceTables none;
    QString error;
    // A folder that does not exist is an error with a message, not an empty set of tables.
    EXPECT_FALSE(none.loadFolder(TestPaths::binDir() + "/no-such-folder", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
