// The matrix window's own commands in the running program: the current row's
// object copied and found in the project tree.
#include "MatrixTestSupport.h"

#include <ObjDragData.h>

#include <ChildFrame.h>

#include <CommandId.h>

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace MatrixTest;

namespace {

class MatrixCommandsTest : public MatrixFixture
{
protected:
    void SetUp() override
    {
        MatrixFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_view = openFromTree();
        ASSERT_NE(m_view, nullptr);
        m_view->GetParentFrame()->resize(900, 700);
        ComposedApp::processEvents();
    }

    CMatVw *m_view = nullptr;
};

} // namespace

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
