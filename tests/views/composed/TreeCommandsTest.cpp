// The tree's commands as a user reaches them in the running program: the
// demo project's tree, its context menus, and the answers to their dialogs.
#include "ComposedApp.h"

#include <CDictEdit.h>
#include <CPropVw2.h>
#include <CTreeVw.h>

#include <CDiagObj.h>

#include <CDictObj.h>
#include <CObj.h>
#include <CProjDoc.h>

#include <CommandId.h>

#include <QInputDialog>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// Serves both to fetch the group node through treeGroup and as the value compared with
// CObj::typeId().
constexpr int OrgUnit = 3;

// Walks the document's list and returns the first match, so with duplicate names the earlier
// object wins. A typeId of 0 matches objects of any type. The pointer is borrowed from the smart
// pointer in the list; look the object up again after a command that may remove it.
CObj *findByName(CProjDoc *doc, const QString &name, int typeId = 0)
{
    for (const auto &obj : doc->GetObjList()) {
        if (obj->GetName() == name && (typeId == 0 || obj->typeId() == typeId))
            return obj.get();
    }
    return nullptr;
}

// Answers a plain dialog: a name typed, or an item of a list chosen.
ScriptedPrompt::DialogAnswer answerWith(const QString &text, QStringList *offered = nullptr)
{
    // The text is captured by value because the answer runs only later, when a command opens its
    // dialog. The list behind offered is captured as a pointer and must still exist then.
    return [text, offered](QDialog &dialog) {
        // A dialog of another kind is rejected, so a command that opens an unexpected one shows up
        // in the checks that follow it.
        auto *input = qobject_cast<QInputDialog *>(&dialog);
        if (!input)
            return int(QDialog::Rejected);
        // For a dialog that only takes typed text this list is empty.
        if (offered)
            *offered = input->comboBoxItems();
        input->setTextValue(text);
        return int(QDialog::Accepted);
    };
}

// Each test gets a fresh application with its own demo project, so changes made by one test don't
// reach the next.
class TreeCommandsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, which is why the tests use
        // m_demo without a null check.
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
    }

    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
};
} // namespace

TEST_F(TreeCommandsTest, AddOnATypeGroupMakesTheNamedObjectSelectedAndUndoTakesItAway)
{
    const QModelIndex units = m_app.treeGroup(m_demo, OrgUnit);
    ASSERT_TRUE(units.isValid());
    ASSERT_TRUE(m_app.enabledContextCommands(m_demo, units).contains(CTreeVw::CmdAdd));

    // The answer is queued before the command, since the dialog is answered while the command
    // runs.
    m_app.prompt().dialogAnswers = {answerWith(QStringLiteral("Marketing"))};
    ASSERT_TRUE(m_app.contextCommand(m_demo, units, CTreeVw::CmdAdd));
    CObj *made = findByName(m_demo, QStringLiteral("Marketing"));
    ASSERT_NE(made, nullptr) << qPrintable(m_app.prompt().dialogsRun.join(','));
    // The lookup above left the type open, so this is a real check that the group decided the
    // type.
    EXPECT_EQ(made->typeId(), OrgUnit);
    CTreeVw *tree = m_app.tree(m_demo);
    EXPECT_EQ(tree->GetActiveItemObject(), made);
    EXPECT_EQ(m_app.treeText(m_demo, tree->currentItem()), QStringLiteral("Marketing"));

    // Cancelled: nothing is made.
    const size_t count = m_demo->GetObjList().size();
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    ASSERT_TRUE(m_app.contextCommand(m_demo, units, CTreeVw::CmdAdd));
    EXPECT_EQ(m_demo->GetObjList().size(), count);

    // One undo has to reach past the cancelled attempt: had that left an undo step of its own,
    // Marketing would still be there.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(findByName(m_demo, QStringLiteral("Marketing")), nullptr);
    EXPECT_FALSE(
        m_app.treeChild(m_demo, m_app.treeGroup(m_demo, OrgUnit), QStringLiteral("Marketing"))
            .isValid());
}

TEST_F(TreeCommandsTest, RootOnADiagramItemRemovesAndAddsTheRoot)
{
    // A null result covers both a missing object and one of that name that isn't a diagram.
    auto *flow = dynamic_cast<CDiagObj *>(findByName(m_demo, QStringLiteral("Selling a bicycle")));
    ASSERT_NE(flow, nullptr);
    // Kept from before the removal, to choose the same object again and compare with it.
    CDictObj *sell = flow->root();
    ASSERT_NE(sell, nullptr);
    const QModelIndex item = m_app.treeItem(m_demo, flow);
    ASSERT_TRUE(item.isValid());

    // With a root: asked, then removed.
    ASSERT_TRUE(m_app.contextCommand(m_demo, item, CTreeVw::CmdRootAction));
    // The recorded boxes add up over the test: one after the removal, two after the root is added
    // again.
    ASSERT_EQ(m_app.prompt().boxes.size(), 1);
    EXPECT_TRUE(m_app.prompt().boxes.first().text.contains(QLatin1String("remove the relation")));
    EXPECT_EQ(flow->root(), nullptr);

    // Without one: the user picks the object from the list, then confirms.
    QStringList offered;
    m_app.prompt().dialogAnswers = {answerWith(sell->GetName(), &offered)};
    ASSERT_TRUE(m_app.contextCommand(m_demo, m_app.treeItem(m_demo, flow), CTreeVw::CmdRootAction));
    EXPECT_TRUE(offered.contains(sell->GetName()));
    EXPECT_EQ(flow->root(), sell);
    ASSERT_EQ(m_app.prompt().boxes.size(), 2);
    EXPECT_TRUE(m_app.prompt().boxes.last().text.contains(QLatin1String("add the root-relation")));
}

TEST_F(TreeCommandsTest, AParticipationShowsTheRoleOfItsIntermediateObject)
{
    CObj *seller = findByName(m_demo, QStringLiteral("Salesperson"));
    ASSERT_NE(seller, nullptr);
    const QModelIndex item = m_app.treeItem(m_demo, seller);
    ASSERT_TRUE(item.isValid());
    // Below the position, its participations list the activities with the role
    // (the text of the default role, "Involved", from the string table).
    QModelIndex group = m_app.treeChild(m_demo, item, QStringLiteral("takes part in"));
    ASSERT_TRUE(group.isValid());
    const QModelIndex advise =
        m_app.treeChild(m_demo, group, QStringLiteral("Advise the customer"));
    ASSERT_TRUE(advise.isValid());
    // Only the end is compared, because the item's text also carries the activity.
    EXPECT_TRUE(m_app.treeText(m_demo, advise).endsWith(QLatin1String("Involved")))
        << qPrintable(m_app.treeText(m_demo, advise));
}

TEST_F(TreeCommandsTest, ARenamedObjectMovesToItsPlaceInItsSortedList)
{
    CTreeVw *tree = m_app.tree(m_demo);
    const QModelIndex units = m_app.treeGroup(m_demo, OrgUnit);
    ASSERT_TRUE(units.isValid());
    tree->treeView()->expand(units);
    ComposedApp::processEvents();
    // Reads the rows from the model at each call, so every call gives the order of that moment.
    const auto names = [&] {
        QStringList out;
        const QAbstractItemModel *model = units.model();
        for (int row = 0; row < model->rowCount(units); ++row)
            out.append(m_app.treeText(m_demo, model->index(row, 0, units)));
        return out;
    };
    // With three or more names, the one at row 1 has a neighbour on both sides, so going to either
    // end is a real move.
    ASSERT_GE(names().size(), 3) << qPrintable(names().join(','));
    CObj *unit = findByName(m_demo, names().at(1), OrgUnit);
    ASSERT_NE(unit, nullptr);

    // Renamed in the property window, as a user does it.
    const auto rename = [&](const QString &name) {
        // Found by its current name, as each rename changes both the name and the row.
        const QModelIndex item = m_app.treeChild(m_demo, units, unit->GetName());
        ASSERT_TRUE(item.isValid());
        ASSERT_TRUE(m_app.contextCommand(m_demo, item, CTreeVw::CmdProperties));
        ComposedApp::processEvents();
        auto *view = qobject_cast<CPropVw2 *>(m_demo->propertyView());
        ASSERT_NE(view, nullptr);
        view->nameEdit()->setFocus();
        // With the old name selected, the first key typed replaces it instead of adding to it.
        view->nameEdit()->selectAll();
        QTest::keyClicks(view->nameEdit(), name);
        QTest::keyClick(view->nameEdit(), Qt::Key_Return);
        ComposedApp::processEvents();
        ASSERT_EQ(unit->GetName(), name);
    };
    struct Case
    {
        QString name;
        bool last;
    };
    // The second case starts where the first ended, so the unit travels from the last row to the
    // first.
    for (const Case &c : {Case{QStringLiteral("zz Night shift"), true},
                          Case{QStringLiteral("AA Day shift"), false}}) {
        rename(c.name);
        const QStringList order = names();
        EXPECT_EQ(c.last ? order.last() : order.first(), c.name) << qPrintable(order.join(','));
    }

    // A list sorted the other way keeps that way.
    tree->treeView()->setCurrentIndex(units);
    // The toolbar is tried only when the context menu didn't carry out the command.
    ASSERT_TRUE(m_app.contextCommand(m_demo, units, CTreeVw::CmdSortDescending)
                || m_app.toolBarCommand(CTreeVw::CmdSortDescending));
    // In ascending order this name came first; finding it last proves the sort was reversed before
    // the next rename.
    ASSERT_EQ(names().last(), QStringLiteral("AA Day shift")) << qPrintable(names().join(','));
    // Ascending order would put this name last, as in the first case above, so the first row shows
    // that the rename kept the descending order.
    rename(QStringLiteral("zz Night shift"));
    EXPECT_EQ(names().first(), QStringLiteral("zz Night shift")) << qPrintable(names().join(','));
    // The renamed item stays the one selected.
    EXPECT_EQ(tree->GetActiveItemObject(), unit);
}
