// The matrix graphic page of the property window, on a new project with one
// matrix shown from the tree.
#include "ComposedApp.h"

#include <CDictEdit.h>
#include <CMatObj.h>
#include <CPropPageGrm.h>
#include <CPropVw2.h>
#include <CTreeVw.h>

#include <AtrTypeLookup.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <VarConv.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
constexpr int32_t MatrixType = 150;

// Each test starts from a matrix that has been through save and load, with m_page already showing
// it. The pointers are filled in after the project is opened again, so none of them refers to the
// document that was closed in SetUp.
class PropertyMatrixPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        // A project with one matrix, saved and opened again as the user finds it.
        CProjDoc *made = m_app.newProject(QStringLiteral("Matrices"));
        ASSERT_NE(made, nullptr) << qPrintable(m_app.prompt().boxTexts());
        const int32_t trx = made->BeginUndoTrx();
        auto *matrix = new CMatObj(made, FindObjTypeById(MatrixType), QStringLiteral("Duties"));
        // Both low bits set, so both name checks start ticked: 0x2 goes with the name row and 0x1
        // with the name column.
        matrix->m_flags = 0x3;
        // Activities against systems, joined by the system use.
        matrix->setRowType(FindObjTypeById(2));
        matrix->setColType(FindObjTypeById(32));
        made->EndUndoTrx(trx);
        // Id and path are read before the close: the pointers belong to the closing document,
        // while the id finds the same matrix in the reopened one.
        const int32_t matrixId = matrix->id();
        const QString path = made->GetPathName();
        ASSERT_TRUE(made->OnSaveDocument(path)) << qPrintable(m_app.prompt().boxTexts());
        made->OnCloseDocument();
        ComposedApp::processEvents();
        m_doc = m_app.open(path);
        ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
        m_matrix = dynamic_cast<CMatObj *>(m_doc->FindObjInListById(matrixId));
        ASSERT_NE(m_matrix, nullptr);

        const QModelIndex item = m_app.treeItem(m_doc, m_matrix);
        ASSERT_TRUE(item.isValid());
        ASSERT_TRUE(m_app.contextCommand(m_doc, item, CTreeVw::CmdProperties));
        ComposedApp::processEvents();
        m_view = qobject_cast<CPropVw2 *>(m_doc->propertyView());
        ASSERT_NE(m_view, nullptr);
        m_page = m_view->matrixGraphicPage();
        // indexOf gives -1 for a widget that is not a tab of the sheet, so this asks whether the
        // page is offered for a matrix.
        ASSERT_GE(m_view->sheet()->indexOf(m_page), 0);
        m_view->sheet()->setCurrentWidget(m_page);
        ComposedApp::processEvents();
        ASSERT_EQ(m_page->matrix(), m_matrix);
    }

    // Reads a stored attribute back from the matrix, not from the page's controls. The result
    // starts at 0, so an expected 0 also covers a value that is not set.
    int32_t valueOf(int32_t atrId) const
    {
        Variant value;
        m_matrix->GetAtrValue(FindAtrTypeById(atrId, m_matrix->type()), value);
        int32_t number = 0;
        VarToLong(value, number);
        return number;
    }

    ComposedApp m_app;
    CProjDoc *m_doc = nullptr;
    CMatObj *m_matrix = nullptr;
    CPropVw2 *m_view = nullptr;
    CPropPageGrm *m_page = nullptr;
};

// The flags go 0x3, 0x1, 0x0, 0x2 over three clicks, each a transaction of its own; a single Undo
// then returns to 0x0 and not to the start.
TEST_F(PropertyMatrixPageTest, TheNameChecksChangeOnlyTheirOwnBitEachInOneStep)
{
    QCheckBox *nameRow = m_page->check(CPropPageGrm::IdShowNameRow);
    QCheckBox *nameCol = m_page->check(CPropPageGrm::IdShowNameCol);
    ASSERT_TRUE(nameRow->isChecked());
    ASSERT_TRUE(nameCol->isChecked());
    nameRow->click();
    EXPECT_EQ(valueOf(117), 0x1);
    EXPECT_EQ(m_doc->undoTrxCount(), 1);
    nameCol->click();
    EXPECT_EQ(valueOf(117), 0x0);
    nameRow->click();
    EXPECT_EQ(valueOf(117), 0x2);
    EXPECT_EQ(m_doc->undoTrxCount(), 3);
    ASSERT_TRUE(m_doc->OnEditUndo());
    EXPECT_EQ(valueOf(117), 0x0);
}

// The text "1..5" is no number and is set without a commit, so it is the click on the check that
// brings it to be stored. The refusal must take the check's own change with it: the flags stay 0x3
// and no transaction is counted or left open.
TEST_F(PropertyMatrixPageTest, ARefusedFieldRollsTheChangeBack)
{
    CDictEdit *width = m_page->edit(CPropPageGrm::IdWidthFirstCol);
    width->setText(QStringLiteral("1..5"));
    const int boxes = int(m_app.prompt().boxes.size());
    m_page->check(CPropPageGrm::IdShowNameRow)->click();
    EXPECT_EQ(valueOf(117), 0x3);
    EXPECT_TRUE(m_page->check(CPropPageGrm::IdShowNameRow)->isChecked());
    EXPECT_EQ(m_doc->undoTrxCount(), 0);
    EXPECT_FALSE(m_doc->IsUndoTrxOpen());
    EXPECT_GT(int(m_app.prompt().boxes.size()), boxes);
}

TEST_F(PropertyMatrixPageTest, SizesTextsAndChoicesAreStoredAsTheUserLeavesThem)
{
    CDictEdit *width = m_page->edit(CPropPageGrm::IdColWidth);
    width->setFocus();
    width->selectAll();
    // Inserting over the selection replaces what the field held, so the text is "3" alone.
    width->insert(QStringLiteral("3"));
    Q_EMIT width->committed();
    Variant value;
    m_matrix->GetAtrValue(FindAtrTypeById(1092, m_matrix->type()), value);
    double stored = 0;
    VarToDouble(value, stored);
    EXPECT_NEAR(stored, 3.0, 0.01);

    CDictEdit *refText = m_page->edit(CPropPageGrm::IdRefText);
    refText->setText(QStringLiteral("R"));
    Q_EMIT refText->committed();
    EXPECT_EQ(m_matrix->GetAtrValueText(1093), QStringLiteral("R"));

    // A relation type and a shown attribute of its own are stored as chosen;
    // "No selection" and "All Relations" store none, and without a relation
    // type no attribute is offered.
    const auto choose = [&](int id, int index) {
        // Qt emits activated for a user's choice but not for setCurrentIndex, so it is emitted by
        // hand. The index check leaves just this lambda when it fails, not the test.
        QComboBox *combo = m_page->combo(id);
        ASSERT_LT(index, combo->count());
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    };
    QComboBox *relTypes = m_page->combo(CPropPageGrm::IdRelType);
    QComboBox *shown = m_page->combo(CPropPageGrm::IdShowAtr);
    EXPECT_EQ(relTypes->itemData(0).toInt(), 0);
    EXPECT_EQ(shown->count(), 1);
    const int systemUse = relTypes->findData(62);
    // findData gives -1 for a missing type and 0 is the row that stands for none, so a usable row
    // is above 0.
    ASSERT_GT(systemUse, 0);
    choose(CPropPageGrm::IdRelType, systemUse);
    EXPECT_EQ(valueOf(1097), 62);
    // Choosing the relation type has refilled this combo, which held a single entry before.
    ASSERT_GT(shown->count(), 1);
    choose(CPropPageGrm::IdShowAtr, 1);
    EXPECT_EQ(valueOf(1100), shown->itemData(1).toInt());
    EXPECT_EQ(m_matrix->showAtr()->m_id, shown->itemData(1).toInt());
    choose(CPropPageGrm::IdShowAtr, 0);
    EXPECT_EQ(valueOf(1100), 0);
    choose(CPropPageGrm::IdRelType, 0);
    EXPECT_EQ(valueOf(1097), 0);
    EXPECT_EQ(shown->count(), 1);
}
} // namespace
