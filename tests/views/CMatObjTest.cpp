// Matrix object and its row and column symbols: records, counts and links.
#include "CDiagRelCol.h"
#include "CMatObj.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CMatObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "Archive.h"

#include <QBuffer>

#include <memory>

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {

// Resetting ModelState both before and after each test keeps one test's model state from reaching
// the next, whichever order they run in.
class MatrixRecords : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
    }
    void TearDown() override { ModelState::reset(); }
};

// The id is set before AddObj, so the object enters the document under its final id. The returned
// pointer is only borrowed: the document's list holds its objects by smart pointer, and the tests
// never delete them.
template <class T>
T *make(CProjDoc &doc, int32_t id)
{
    auto *obj = new T;
    obj->setId(id);
    doc.AddObj(obj);
    return obj;
}

// Sets the kind flag, the matrix and the shown object before AddToDoc, so the symbol is complete
// when it enters the document. A symbol with m_isColumn 1 counts in m_colCount, one with 0 in
// m_rowCount.
CDiagRelCol *addCol(CProjDoc &doc, int32_t id, CMatObj *mat, CDictObj *obj, bool column)
{
    auto *col = new CDiagRelCol;
    col->setId(id);
    col->m_isColumn = column ? 1 : 0;
    col->m_pDiagram = mat;
    col->SetShownElement(obj);
    col->AddToDoc(&doc);
    return col;
}

} // namespace

TEST_F(MatrixRecords, CountsFollowTheSymbolsWhateverTheirOrder)
{
    CProjDoc doc;
    CDictObj *obj = make<CDictObj>(doc, 1);
    CMatObj *mat = make<CMatObj>(doc, 2);
    mat->m_colWidth = 100;
    mat->m_rowHeight = 50;
    mat->m_widthFirstCol = 300;
    mat->m_heightFirstRow = 200;
    mat->m_refText = QStringLiteral(">");
    mat->m_selValue = Variant::fromLong(4);
    // Columns and rows alternate, so a count that relied on grouped symbols would show: indexes 0,
    // 2 and 4 are columns, 1 and 3 rows.
    const bool kinds[] = {true, false, true, false, true};
    for (int i = 0; i < 5; ++i)
        addCol(doc, 10 + i, mat, obj, kinds[i]);
    EXPECT_EQ(mat->m_colCount, 3);
    EXPECT_EQ(mat->m_rowCount, 2);
    // Width is 300 + 3 * 100 = 600 and height 200 + 2 * 50 = 300. The rectangle is centred on the
    // origin with y pointing up, so each side lies at half of that.
    EXPECT_EQ(mat->extent(), Rect(-300, 150, 300, -150)); // 600 wide, 300 high

    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        // No object count is written. The loader therefore reads until the archive has nothing
        // left, and gets the objects in list order.
        for (const auto &o : doc.GetObjList())
            ar.writeObject(o.get());
        ar.flush();
    }
    CProjDoc doc2;
    std::vector<CObj *> read;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        ProjectLoadScope scope(&doc2);
        while (ar.remaining() > 0) {
            auto *o = static_cast<CObj *>(ar.readObject(CObj::staticClass()));
            read.push_back(o);
            doc2.AddObj(o);
        }
        // Linking waits for a second pass: the matrix comes before its symbols in the stream, and
        // only now does doc2 hold everything that was read.
        for (CObj *o : read)
            o->LinkAfterLoad(&doc2);
    }
    // The dictionary object was added first and the matrix second, hence index 1. The cast checks
    // nothing, so the class test below ends the test if the order differs.
    auto *mat2 = static_cast<CMatObj *>(read[1]);
    ASSERT_TRUE(mat2->isKindOf(CMatObj::staticClass()));
    EXPECT_EQ(mat2->m_colCount, 3);
    EXPECT_EQ(mat2->m_rowCount, 2);
    EXPECT_EQ(mat2->m_elements.size(), 5u);
    EXPECT_EQ(mat2->m_refText, QStringLiteral(">"));
    EXPECT_EQ(mat2->m_selValue, Variant::fromLong(4));
    EXPECT_EQ(mat2->extent(), mat->extent());

    // Deleting a row with undo and undoing it restores the count.
    const int32_t trx = doc2.BeginUndoTrx();
    // Element 1 comes from kinds[1], which is false, so it is a row. The pointer is used again
    // after the undo, which must bring back this same object at its old position.
    auto *row = static_cast<CDiagRelCol *>(mat2->m_elements[1]);
    row->Delete(CObj::DeleteUndo, &doc2);
    doc2.EndUndoTrx(trx);
    EXPECT_EQ(mat2->m_rowCount, 1);
    ASSERT_TRUE(doc2.OnEditUndo());
    EXPECT_EQ(mat2->m_rowCount, 2);
    EXPECT_EQ(mat2->IndexOfElement(row), 1);
}

// A new matrix takes its lengths from the type's defaults within the bounds a
// load applies, so its first save and the save after reopening are the same.
TEST_F(MatrixRecords, NewMatrixLengthsObeyTheBoundsOfALoad)
{
    CMatObjType type;
    std::vector<std::unique_ptr<CAtrType>> atrs;
    // Values above 2000 come out as 2000, and 0 and -40 come out as 1 for the first row's height
    // and the first column's width.
    const double defaults[] = {2500, 0, 2001, -40, 5000}; // 1088 .. 1092
    for (int i = 0; i < 5; ++i) {
        atrs.push_back(std::make_unique<CAtrType>());
        atrs.back()->m_id = 1088 + i;
        atrs.back()->m_dataType = CAtrType::DtNumber;
        type.appendAtrType(atrs.back().get());
        SetObjTypeAtrDefault(&type, atrs.back().get(), Variant::fromDouble(defaults[i]), 1);
    }
    CProjDoc doc;
    auto *mat = new CMatObj(&doc, &type, QStringLiteral("M"));

    EXPECT_EQ(mat->m_startFirstCol, 2000);
    EXPECT_EQ(mat->m_heightFirstRow, 1);
    EXPECT_EQ(mat->m_rowHeight, 2000);
    EXPECT_EQ(mat->m_widthFirstCol, 1);
    EXPECT_EQ(mat->m_colWidth, 2000);
    EXPECT_EQ(mat->extent().width(), 1); // no columns yet: the first column alone

    // The flush must come before the return, because the archive is still open when the result is
    // taken.
    auto store = [](CObj *obj) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        ar.writeObject(obj);
        ar.flush();
        return bytes;
    };
    const QByteArray first = store(mat);
    CProjDoc doc2;
    // QBuffer needs an array it may modify, and first has to stay untouched for the comparison at
    // the end.
    QByteArray copy = first;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    Archive ar(&buffer, Archive::Load);
    ProjectLoadScope scope(&doc2);
    auto *read = static_cast<CObj *>(ar.readObject(CObj::staticClass()));
    ASSERT_NE(read, nullptr);
    doc2.AddObj(read);
    EXPECT_EQ(store(read), first);
}

// Setting a length keeps it within the bounds of a load, whoever sets it: a
// value out of range changes nothing and reports no change.
TEST_F(MatrixRecords, LengthsOutOfRangeAreRefused)
{
    CMatObjType type;
    std::vector<std::unique_ptr<CAtrType>> atrs;
    for (int i = 0; i < 5; ++i) {
        atrs.push_back(std::make_unique<CAtrType>());
        atrs.back()->m_id = 1088 + i;
        atrs.back()->m_dataType = CAtrType::DtNumber;
        type.appendAtrType(atrs.back().get());
        // All five lengths start at 100, within the bounds, so a refused first value shows up as
        // 100 still stored.
        SetObjTypeAtrDefault(&type, atrs.back().get(), Variant::fromDouble(100), 1);
    }
    CProjDoc doc;
    auto *mat = new CMatObj(&doc, &type, QStringLiteral("M")); // the document owns it

    struct Case
    {
        int atr;
        double value;
        int result;
        int32_t stored;
    };
    // The cases share one matrix and depend on their order. For example, 2000.6 is refused and
    // leaves 2000, which the case before it stored.
    const Case cases[] = {
        {1088, 0, 1, 0},                                // the start of the first column may be 0
        {1088, -1, 0, 0},      {1089, 0, 0, 100},       // a row height of 0 is refused
        {1090, 2000, 1, 2000}, {1090, 2000.6, 0, 2000}, // rounds to 2001
        {1092, -5, 0, 100},    {1092, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.atr);
        SCOPED_TRACE(c.value);
        EXPECT_EQ(mat->SetAtrValue(0, &doc, atrs[c.atr - 1088].get(), Variant::fromDouble(c.value)),
                  c.result);
        // The fields are listed in the order of the ids 1088 to 1092, so c.atr - 1088 picks the
        // matching entry here and in atrs.
        const int32_t stored[] = {mat->m_startFirstCol, mat->m_heightFirstRow, mat->m_rowHeight,
                                  mat->m_widthFirstCol, mat->m_colWidth};
        EXPECT_EQ(stored[c.atr - 1088], c.stored);
    }
}
