// The composed program as a user meets it: the demo opened, the menus' and
// the tree's commands sent as a click sends them.
#include "ComposedApp.h"
#include "TestPaths.h"

#include <CMainFrame.h>
#include <CZunApp.h>

#include <CTreeVw.h>

#include <CIEFileSpec.h>
#include <CObj.h>
#include <CProjDoc.h>
#include <DictFile.h>
#include <ModelState.h>
#include <TypeDictionary.h>

#include <CommandId.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <gtest/gtest.h>

namespace {
constexpr int OrgUnit = 3;
} // namespace

TEST(ComposedAppTest, TheDemoOpensFromACopyWithItsTreeAndNoQuestion)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(demo->GetPathName().startsWith(app.workFolder()));
    EXPECT_TRUE(QFileInfo::exists(app.workFolder() + QStringLiteral("/DemoComp/DemoComp.prj")));
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(app.prompt().dialogsRun.isEmpty()) << qPrintable(app.prompt().dialogsRun.join(','));

    const QModelIndex units = app.treeGroup(demo, OrgUnit);
    ASSERT_TRUE(units.isValid());
    const QModelIndex sales = app.treeChild(demo, units, QStringLiteral("Sales"));
    ASSERT_TRUE(sales.isValid());
    EXPECT_EQ(app.treeText(demo, sales), QStringLiteral("Sales"));
    EXPECT_EQ(app.app().GetActiveDoc(), demo);
}

TEST(ComposedAppTest, AMenuCommandIsDoneAndUndoneThroughTheMenuBar)
{
    ComposedApp app;
    ASSERT_TRUE(app.started());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    const size_t before = demo->GetObjList().size();

    // Project > New unit: asked its name, OK keeps the default; the new unit
    // is selected in the tree.
    app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(app.menuCommand(CProjDoc::CmdNewActivity + 4));
    ASSERT_EQ(demo->GetObjList().size(), before + 1);
    CTreeVw *tree = app.tree(demo);
    ASSERT_NE(tree, nullptr);
    CObj *unit = tree->GetActiveItemObject();
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(unit->typeId(), OrgUnit);
    EXPECT_TRUE(app.isEnabled(CommandId::EditUndo));

    ASSERT_TRUE(app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(demo->GetObjList().size(), before);
    EXPECT_FALSE(app.menuCommand(CommandId::EditUndo)) << "nothing left to undo";
}

TEST(ComposedAppTest, AContextMenuOffersOnlyWhatTheItemAllows)
{
    ComposedApp app;
    ASSERT_TRUE(app.started());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    const QModelIndex units = app.treeGroup(demo, OrgUnit);
    const QModelIndex sales = app.treeChild(demo, units, QStringLiteral("Sales"));
    ASSERT_TRUE(sales.isValid());
    std::unique_ptr<QMenu> menu = app.contextMenu(demo, sales);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->actions().isEmpty());
    const QList<int> enabled = app.enabledContextCommands(demo, sales);
    EXPECT_TRUE(enabled.contains(CTreeVw::CmdProperties)) << enabled.size();
    // The right click made the item current.
    EXPECT_EQ(app.tree(demo)->currentItem(), sales);
    // An id the menu does not hold is not sent.
    EXPECT_FALSE(app.contextCommand(demo, sales, 1));
}

// What a test saves of the user's dictionary stays with that test: the
// user's copy goes to the test's own dictionary folder, not beside the
// build's program, where every later test would read it at its start.
TEST(ComposedAppTest, TheUsersDictionaryATestSavesStaysWithThatTest)
{
    const QString beside = DictFile::userPath(TestPaths::binDir());
    const QDateTime before = QFileInfo(beside).lastModified();
    const QString renamed = QStringLiteral("Renamed by one test");
    {
        ComposedApp app;
        ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
        EXPECT_NE(QDir(app.app().dictionaryFolder()), QDir(TestPaths::binDir()));
        ASSERT_FALSE(TypeDictionary::current().FileSpecList.empty());
        TypeDictionary::current().FileSpecList.front()->m_name = renamed;
        ModelState::setOptionsModified(true);
        EXPECT_TRUE(app.menuCommand(CZunApp::CmdSaveOptions));
        EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
        EXPECT_TRUE(QFileInfo(DictFile::userPath(app.app().dictionaryFolder())).isFile());
    }
    EXPECT_EQ(QFileInfo(beside).lastModified(), before);

    ComposedApp next;
    ASSERT_TRUE(next.started()) << qPrintable(next.prompt().boxTexts());
    ASSERT_FALSE(TypeDictionary::current().FileSpecList.empty());
    EXPECT_NE(TypeDictionary::current().FileSpecList.front()->m_name, renamed);
}
