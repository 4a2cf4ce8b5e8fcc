// Matrix rows and columns: attribute 107 as an index, and deletion with undo
// giving a row back its place.
#include "CDiagRelCol.h"
#include "CMatObj.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "TestClasses.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three columns, cols[0] to cols[2], and one row, cols[3], show the same object on one matrix.
// cols keeps the order of creation, while the matrix's own list changes as the tests move and
// delete symbols.
class MatrixSymbols : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        auto dict = std::make_unique<TypeDictionary>();
        CAtrType *zOrder =
            TypeDictTest::addBareAtr(*dict, CDiagRel::AtrZOrder, QStringLiteral("ZORDER"));
        // The index travels as a long value, hence the number type.
        zOrder->m_dataType = CAtrType::DtNumber;
        m_scope = std::make_unique<TypeDictionaryScope>(std::move(dict));

        obj = new CDictObj;
        obj->setId(1);
        doc.AddObj(obj);
        mat = new CMatObj;
        mat->setId(2);
        doc.AddObj(mat);
        for (int i = 0; i < 4; ++i) {
            auto *col = new CDiagRelCol;
            col->setId(10 + i);
            col->m_isColumn = i < 3 ? 1 : 0;
            // Matrix and shown object are set before AddToDoc, which enters the symbol in the
            // matrix's list and counts; the fixture makes no other call for that.
            col->m_pDiagram = mat;
            col->SetShownElement(obj);
            col->AddToDoc(&doc);
            cols.push_back(col);
        }
    }
    void TearDown() override
    {
        m_scope.reset();
        ModelState::reset();
    }

    static const CAtrType *zOrder() { return FindAtrTypeById(CDiagRel::AtrZOrder, nullptr); }
    // Turns positions in cols into pointers, so {1, 2, 0, 3} reads as the expected sequence of the
    // original symbols.
    std::vector<CObj *> order(std::initializer_list<int> indexes) const
    {
        std::vector<CObj *> list;
        for (int i : indexes)
            list.push_back(cols[size_t(i)]);
        return list;
    }
    void undoLast()
    {
        // A fatal failure here leaves this helper but not the calling test.
        ASSERT_FALSE(doc.undoList().empty());
        doc.UndoTrx(doc.undoList().back()->m_trxId, false);
    }

    CProjDoc doc;
    CDictObj *obj = nullptr;
    CMatObj *mat = nullptr;
    std::vector<CDiagRelCol *> cols;

private:
    std::unique_ptr<TypeDictionaryScope> m_scope;
};

} // namespace

TEST_F(MatrixSymbols, ZOrderValueIsTheIndexInTheMatrixAndUndoPutsTheSymbolBack)
{
    struct Case
    {
        int moved;
        int32_t index;
        int changed;
        std::initializer_list<int> after;
    };
    // The index counts after the symbol has been taken out. Moving 0 to 2: without it the list is
    // 1, 2, 3, position 2 holds 3, and 0 goes in before it, giving 1, 2, 0, 3.
    const Case cases[] = {
        {0, 2, 1, {1, 2, 0, 3}},  // before the element now at index 2
        {3, 0, 1, {3, 0, 1, 2}},  // to the front
        {1, 99, 1, {0, 2, 3, 1}}, // past the end: the tail
        {1, -4, 1, {1, 0, 2, 3}}, // below the head: the head
        {2, 2, 0, {0, 1, 2, 3}},  // its own place: no change, no record
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "move " << c.moved << " to " << c.index);
        const size_t records = doc.undoList().size();
        EXPECT_EQ(cols[size_t(c.moved)]->SetAtrValue(CObj::SetUndo, &doc, zOrder(),
                                                     Variant::fromLong(c.index)),
                  c.changed);
        EXPECT_EQ(mat->m_elements, order(c.after));
        Variant value;
        cols[size_t(c.moved)]->GetAtrValue(zOrder(), value);
        // The value read is the place actually taken, not the number asked for: 99 reads back as 3
        // and -4 as 0.
        EXPECT_EQ(value, Variant::fromLong(mat->IndexOfElement(cols[size_t(c.moved)])));
        if (!c.changed) {
            EXPECT_EQ(doc.undoList().size(), records);
            continue;
        }
        // Brings back the starting order, from which each case's expected result is counted. An
        // unchanged move skips this, having left no record to undo.
        undoLast();
        EXPECT_EQ(mat->m_elements, order({0, 1, 2, 3}));
    }
}

TEST_F(MatrixSymbols, DeletedColumnComesBackToItsPlaceAndCount)
{
    const int32_t trx = doc.BeginUndoTrx();
    cols[1]->Delete(CObj::DeleteUndo, &doc);
    doc.EndUndoTrx(trx);
    EXPECT_EQ(mat->m_colCount, 2);
    EXPECT_EQ(mat->m_rowCount, 1);
    EXPECT_EQ(mat->m_elements, order({0, 2, 3}));

    ASSERT_TRUE(doc.OnEditUndo());
    EXPECT_EQ(mat->m_colCount, 3);
    // The list holds pointers, so undo has to bring back the same symbol, not an equal one, and
    // put it at index 1 between the others.
    EXPECT_EQ(mat->m_elements, order({0, 1, 2, 3}));
}

TEST_F(MatrixSymbols, ACopyIsARowOrColumnAsTheOriginalAndSaysWhichOnWhatMatrix)
{
    for (CDiagRelCol *original : {cols[0], cols[3]}) {
        SCOPED_TRACE(original->m_isColumn);
        // With no target CopyTo makes a new object, and the test owns it.
        std::unique_ptr<CObj> copy(original->CopyTo(&doc, nullptr));
        auto *col = dynamic_cast<CDiagRelCol *>(copy.get());
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->m_isColumn, original->m_isColumn);
        EXPECT_EQ(col->GetShownElement(), obj);
        EXPECT_EQ(col->GetHoldingView(), nullptr);
        // Into a target of the kind the flag is set as well.
        CDiagRelCol target;
        // Starts with the opposite flag, so the check passes only if CopyTo writes it.
        target.m_isColumn = original->m_isColumn ? 0 : 1;
        original->CopyTo(&doc, &target);
        EXPECT_EQ(target.m_isColumn, original->m_isColumn);
    }
    mat->m_name = QStringLiteral("Tasks");
    obj->m_name = QStringLiteral("Sales");
    EXPECT_EQ(cols[0]->GetDisplayName(0),
              QStringLiteral("Column on matrix 'Tasks' of Object 'Sales'"));
    EXPECT_EQ(cols[3]->GetDisplayName(0),
              QStringLiteral("Row on matrix 'Tasks' of Object 'Sales'"));
    // With no matrix and no object set, placeholders fill the name; a new symbol counts as a
    // column.
    CDiagRelCol loose;
    EXPECT_EQ(loose.GetDisplayName(0),
              QStringLiteral("Column on matrix '<no matrix>' of Object '<no Object>'"));
}
