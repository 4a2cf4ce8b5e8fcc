// The matrix window's own commands in the running program: a row or column
// added through the select-or-create dialog, the headers sorted up and down,
// each in one undo step, and the current row's object copied and found in
// the project tree.
#include "MatrixTestSupport.h"

#include <CDlgSelObj.h>
#include <CRelListCtrl.h>
#include <ObjDragData.h>

#include <ChildFrame.h>

#include <CommandId.h>

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMimeData>
#include <QTest>

using namespace MatrixTest;

namespace {

// The names of the objects the headers show, in their order.
QStringList namesOf(const std::vector<CDiagRelCol *> &symbols)
{
    QStringList names;
    for (const CDiagRelCol *symbol : symbols)
        names << symbol->GetShownElement()->GetName();
    return names;
}

using MatrixCommandsTest = OpenMatrixFixture;

} // namespace

// Add Column and Add Row ask through the select-or-create dialog, which
// leaves out what the matrix shows already. The demo's matrix shows every
// activity and its one system: for a column the user types a new system, for
// a row she moves to an activity made for the test with the keys.
TEST_F(MatrixCommandsTest, AddColumnAndAddRowTakeAPickedOrNewObjectInOneUndoStep)
{
    {
        const int32_t trx = m_demo->BeginUndoTrx();
        new CDictObj(m_demo, m_matrix->rowType(), QStringLiteral("Check the frame"));
        m_demo->EndUndoTrx(trx);
    }
    const struct
    {
        int command;
        bool columns;
        QString typed; // empty: the first object offered is picked
    } cases[] = {{CMatVw::CmdAddColumn, true, QStringLiteral("Ledger")},
                 {CMatVw::CmdAddRow, false, QString()}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const auto symbols = [&] { return c.columns ? m_matrix->columns() : m_matrix->rows(); };
        const QStringList before = namesOf(symbols());
        QStringList offered;
        QString added = c.typed;
        m_app.prompt().dialogAnswers = {[&](QDialog &dialog) {
            auto *sel = qobject_cast<CDlgSelObj *>(&dialog);
            if (!sel)
                return int(QDialog::Rejected);
            for (int i = 0; i < sel->list()->topLevelItemCount(); ++i)
                offered << sel->list()->topLevelItem(i)->text(0);
            if (!c.typed.isEmpty()) {
                QTest::keyClicks(sel->nameEdit(), c.typed);
            } else if (offered == QStringList{QStringLiteral("Check the frame")}) {
                // Chosen with the keys: the proposed new name stays in
                // the edit, yet the row is the answer.
                QTest::keyClick(sel->list(), Qt::Key_Home);
                added = offered.first();
            }
            sel->buttons()->button(QDialogButtonBox::Ok)->click();
            return sel->result();
        }};
        ASSERT_TRUE(m_app.menuCommand(c.command));
        ASSERT_FALSE(added.isEmpty()) << "nothing offered to add";
        for (const QString &name : before)
            EXPECT_FALSE(offered.contains(name)) << "offered again: " << qPrintable(name);
        const QStringList after = namesOf(symbols());
        ASSERT_EQ(after.size(), before.size() + 1) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_TRUE(after.contains(added)) << qPrintable(after.join(QLatin1Char(',')));
        // A picked object is taken as it is: no second one of its name.
        const auto named = [&](const QString &name) {
            const auto &all = m_demo->GetObjList();
            return std::count_if(all.begin(), all.end(),
                                 [&](const auto &obj) { return obj->GetName() == name; });
        };
        EXPECT_EQ(named(added), 1);
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_EQ(namesOf(symbols()), before);
        if (!c.typed.isEmpty()) {
            EXPECT_EQ(findByName(m_demo, c.typed), nullptr);
        }
    }
}

TEST_F(MatrixCommandsTest, SortRowsAndColumnsGoUpThenDownInOneStepEachAndNoneWhenInOrder)
{
    // A second system, so that the columns have an order to sort.
    m_app.prompt().dialogAnswers = {[](QDialog &dialog) {
        auto *sel = qobject_cast<CDlgSelObj *>(&dialog);
        if (!sel)
            return int(QDialog::Rejected);
        QTest::keyClicks(sel->nameEdit(), QStringLiteral("Accounts ledger"));
        sel->buttons()->button(QDialogButtonBox::Ok)->click();
        return sel->result();
    }};
    ASSERT_TRUE(m_app.menuCommand(CMatVw::CmdAddColumn));
    ASSERT_EQ(m_matrix->columns().size(), 2u) << qPrintable(m_app.prompt().boxTexts());

    const struct
    {
        int command;
        bool columns;
    } cases[] = {{CMatVw::CmdSortRows, false}, {CMatVw::CmdSortColumns, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const auto names = [&] {
            return namesOf(c.columns ? m_matrix->columns() : m_matrix->rows());
        };
        const QStringList before = names();
        ASSERT_GE(before.size(), 2);
        QStringList up = before;
        std::sort(up.begin(), up.end(), [](const QString &a, const QString &b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
        QStringList down = up;
        std::reverse(down.begin(), down.end());
        ASSERT_NE(before, up) << "the fixture must start out of order";

        ASSERT_TRUE(m_app.menuCommand(c.command));
        EXPECT_EQ(names(), up);
        ASSERT_TRUE(m_app.menuCommand(c.command));
        EXPECT_EQ(names(), down);
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_EQ(names(), up);
        // Up again on headers in that order already: no step of its own,
        // so the next Undo takes back the first sort.
        ASSERT_TRUE(m_app.menuCommand(c.command));
        EXPECT_EQ(names(), up);
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_EQ(names(), before);
    }
}

TEST_F(MatrixCommandsTest, TheCurrentRowsObjectIsCopiedAndFoundInTheTree)
{
    CObj *sell = findByName(m_demo, QStringLiteral("Sell a bicycle"));
    const int row = rowOf(m_matrix, sell);
    ASSERT_GE(row, 0);
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, rowHeader(m_view, row).center());
    ASSERT_EQ(m_view->GetCurrentObject(), sell);

    // Synchronize Selection: the tree shows the object.
    ASSERT_TRUE(m_app.menuCommand(CMatVw::CmdSyncSelection));
    EXPECT_EQ(m_app.tree(m_demo)->GetActiveItemObject(), sell);

    // Copy (Ctrl+C): through the dialog that confirms what goes, onto the
    // clipboard.
    m_view->GetParentFrame()->ActivateFrame(); // back from the tree
    ComposedApp::processEvents();
    QApplication::clipboard()->clear();
    m_app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(m_app.command(CommandId::EditCopy));
    const ObjDragData::Decoded held =
        ObjDragData::decode(QApplication::clipboard()->mimeData(), ObjDragData::objListMimeType());
    ASSERT_TRUE(held.valid);
    EXPECT_EQ(held.source, m_demo);
    EXPECT_EQ(held.objIds, std::vector<int32_t>{sell->id()});
}
