// A matrix over the shipped dictionary: its cell texts and the relation a
// click picks, the image map of its picture, its length rules and an older
// file's flag word.
#include "CDiagRelCol.h"
#include "CMatObj.h"
#include "MatrixWizardChoices.h"

#include "AtrHooks.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "ProjectLoadContext.h"

#include "ArchiveTestUtil.h"
#include "ShippedDictionary.h"

#include "Archive.h"
#include "OleDate.h"

#include "TestClasses.h"

#include <gtest/gtest.h>

namespace {
enum : int32_t {
    Activity = 2,
    InfoSystem = 32,
    SystemUse = 62,
    UsageMatrix = 151
};

// The undo transaction opened in SetUp stays open until TearDown, so whatever a test builds falls
// inside it. A test that needs rows and columns creates its objects first and then calls fill.
class MatrixCells : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        QString error;
        m_dict = ShippedDictionary::install(&error);
        ASSERT_NE(m_dict, nullptr) << qPrintable(error);
        m_trx = m_doc.BeginUndoTrx();
        m_matrix = new CMatObj(&m_doc, FindObjTypeById(UsageMatrix), QStringLiteral("M"));
    }
    void TearDown() override
    {
        m_doc.EndUndoTrx(m_trx);
        ModelState::reset();
    }

    CDictObj *object(int32_t type, const QString &name)
    {
        return new CDictObj(&m_doc, FindObjTypeById(type), name);
    }
    CDictRel *relation(int32_t type, CDictObj *source, CDictObj *target)
    {
        // The cast isn't checked, so the id must be that of a relation type. Source comes before
        // target, which decides between ">" and "<" in a cell.
        return new CDictRel(&m_doc, static_cast<CDictRelType *>(FindObjTypeById(type)), nullptr,
                            source, target);
    }
    // Rows of every activity and columns of every information system.
    void fill(CObjType *relType)
    {
        MatrixWizardChoices choices;
        choices.rowType = FindObjTypeById(Activity);
        choices.colType = FindObjTypeById(InfoSystem);
        // Null lets relations of any type count in the cells; otherwise only those of the given
        // type do.
        choices.relType = relType;
        m_matrix->InitFromWizard(choices);
    }

    // Declared before m_doc and so destroyed after it: the document goes while this scope still
    // exists.
    std::unique_ptr<TypeDictionaryScope> m_dict;
    CProjDoc m_doc;
    int32_t m_trx = 0;
    CMatObj *m_matrix = nullptr;
};
} // namespace

TEST_F(MatrixCells, WithoutRelationTypeEveryRelationShowsItsDirectionAndAClickPicksItsStrip)
{
    CDictObj *act = object(Activity, QStringLiteral("Order"));
    CDictObj *sys = object(InfoSystem, QStringLiteral("Shop"));
    CDictRel *first = relation(SystemUse, act, sys);
    CDictRel *second = relation(SystemUse, act, sys);
    // Another type, backwards: counts too without a relation type.
    CDictObjType *actType = static_cast<CDictObjType *>(FindObjTypeById(Activity));
    CDictRelType *back = nullptr;
    // Looks for a relation type that leads from an information system to an activity. There is no
    // break, so with several matches the last one is used; with none, back stays null.
    for (CDictRelType *t :
         static_cast<CDictObjType *>(FindObjTypeById(InfoSystem))->m_refRelTypes) {
        if (t->m_isRef == actType)
            back = t;
    }
    fill(nullptr);
    ASSERT_EQ(m_matrix->rows().size(), 1u);
    ASSERT_EQ(m_matrix->columns().size(), 1u);
    EXPECT_EQ(m_matrix->m_rowCount, 1);
    EXPECT_EQ(m_matrix->m_colCount, 1);

    QStringList lines;
    std::vector<CDictRel *> rels;
    // The column's object comes first, then the row's. rels runs parallel to lines, so rels[i] is
    // the relation whose text is lines[i]. A ">" means from row to column.
    m_matrix->GetCellLines(lines, sys, act, 0, &rels);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral(">\n")));
    // Equal lines keep the order they were found in.
    EXPECT_EQ(rels, (std::vector<CDictRel *>{first, second}));

    // Without a backward type a third forward relation is made, so the cell has three lines for
    // the clicks below either way.
    CDictRel *third = back ? relation(back->m_id, sys, act) : relation(SystemUse, act, sys);
    m_matrix->GetCellLines(lines, sys, act, 0, &rels);
    ASSERT_EQ(lines.size(), 3);
    if (back) {
        // "<" sorts before ">": the relation from the column comes first.
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("<\n")));
        EXPECT_EQ(rels.front(), third);
    }
    struct Case
    {
        double fraction;
        size_t index;
    };
    // The fraction is the click's place in the cell, and the three lines share it in equal strips:
    // 0.34 * 3 is 1.02, strip 1; 5/6 * 3 is 2.5, strip 2. At 1.0 the product is 3, one too many,
    // so it is held at the last strip, 2, as is 7.5.
    const Case cases[] = {{0.0, 0}, {0.34, 1}, {5.0 / 6.0, 2}, {1.0, 2}, {7.5, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fraction);
        EXPECT_EQ(m_matrix->GetCellLines(lines, sys, act, c.fraction), rels[c.index]);
    }
    // An empty cell answers none.
    CDictObj *other = object(InfoSystem, QStringLiteral("Books"));
    // lines still holds three entries from the loop, so the call must clear it as well as return
    // null.
    EXPECT_EQ(m_matrix->GetCellLines(lines, other, act, 0.5), nullptr);
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(MatrixCells, ARelationTypeFiltersTheCellsAndTheShowAttributeGivesTheirText)
{
    CDictObj *act = object(Activity, QStringLiteral("Order"));
    CDictObj *sys = object(InfoSystem, QStringLiteral("Shop"));
    CDictRel *use = relation(SystemUse, act, sys);
    CObjType *useType = FindObjTypeById(SystemUse);
    fill(useType);
    QStringList lines;
    EXPECT_EQ(m_matrix->GetCellLines(lines, sys, act, 0), use);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], QStringLiteral(">\n") + use->GetDisplayName(3));

    // Only relations of the matrix's type count, whatever their direction.
    CDictObjType *actType = static_cast<CDictObjType *>(FindObjTypeById(Activity));
    for (CDictRelType *t :
         static_cast<CDictObjType *>(FindObjTypeById(InfoSystem))->m_refRelTypes) {
        // Relations pile up from turn to turn, yet the count stays at 1, since the filter lets
        // through the single SystemUse relation.
        if (t->m_isRef == actType && t != useType) {
            relation(t->m_id, sys, act);
            m_matrix->GetCellLines(lines, sys, act, 0);
            EXPECT_EQ(lines.size(), 1);
        }
    }
}

TEST_F(MatrixCells, TheImageMapHasARectPerRowAndAPolyPerColumnInElementOrder)
{
    CDictObj *a1 = object(Activity, QStringLiteral("A1"));
    object(InfoSystem, QStringLiteral("S1"));
    CDictObj *a2 = object(Activity, QStringLiteral("A2"));
    object(InfoSystem, QStringLiteral("S2"));
    object(InfoSystem, QStringLiteral("S3"));
    fill(nullptr);
    // Rows and columns interleaved, as sorting and adding leave them.
    CObj *firstColumn = m_matrix->columns().front();
    // Without the first column the list is A1, A2 and two columns. Putting it back at index 1
    // gives row, column, row, column, column, which is the sequence of shapes expected below.
    m_matrix->RemoveElement(firstColumn);
    m_matrix->InsertElement(firstColumn, 1);
    ASSERT_EQ(m_matrix->rows().size(), 2u);
    ASSERT_EQ(m_matrix->columns().size(), 3u);

    const Rect model = m_matrix->GetBoundRect();
    // The model's y grows upwards, so its height is negative; the minus sign gives a picture a
    // tenth of the size with y growing downwards.
    const Rect picture(0, 0, model.width() / 10, -model.height() / 10);
    QStringList shapes, coords, links;
    m_matrix->WriteHtmlMapArea(
        false, model, picture, shapes, coords, links,
        [](const QString &, CObj *element) { return element->GetDisplayName(3); });
    EXPECT_EQ(shapes, (QStringList{"rect", "poly", "rect", "poly", "poly"}));
    EXPECT_EQ(links[0], a1->GetDisplayName(3));
    EXPECT_EQ(links[2], a2->GetDisplayName(3));
    const double scale = double(picture.width()) / double(model.width());
    // Picture coordinates, worked out apart from the matrix. With a scale of 0.1, a point 726 to
    // the right of the left edge gives 72.6; adding 0.5 and cutting off gives 73, and plus 1 is
    // 74. py turns the sign round, so 726 below the top gives 74 too.
    const auto px = [&](int x) { return int((x - model.left) * scale + 0.5) + 1; };
    const auto py = [&](int y) { return int(0.5 - (y - model.top) * scale) + 1; };
    const Rect row0 = m_matrix->RowHeaderRect(0, m_matrix->extent().left);
    EXPECT_EQ(coords[0], QStringLiteral("%1,%2,%3,%4")
                             .arg(px(row0.left))
                             .arg(py(row0.top))
                             .arg(px(row0.right))
                             .arg(py(row0.bottom)));
    // Column 0 is element 1 here, so its polygon belongs to coords[1], as x,y pairs in the
    // polygon's own order.
    const auto strip =
        m_matrix->ColumnHeaderPolygon(0, m_matrix->extent().left, m_matrix->extent().top);
    QStringList values;
    for (const Point &p : strip)
        values << QString::number(px(p.x)) << QString::number(py(p.y));
    EXPECT_EQ(coords[1], values.join(QLatin1Char(',')));

    // The attribute form names the values; a column adds its lower edge.
    shapes.clear();
    coords.clear();
    m_matrix->WriteHtmlMapArea(true, model, picture, shapes, coords, links);
    EXPECT_TRUE(
        coords[0].startsWith(QStringLiteral(" dg_left=\"") + QString::number(px(row0.left))));
    EXPECT_TRUE(coords[1].contains(QStringLiteral(" dg_botleft=\"")));
    EXPECT_TRUE(coords[1].contains(QStringLiteral(" dg_objtype=\"")));
}

TEST_F(MatrixCells, TheLengthRulesOfTheGridAndTheirMessages)
{
    m_matrix->m_unit = 1; // centimetres
    // The cases fit 720 units to the inch: 360 is 1.27 cm and 720 is 2.54 cm. So a width of 1.0 cm
    // doesn't exceed the start, a start of 2.54 cm just equals the width and is allowed, and one
    // of 3.0 cm, about 850 units, is beyond it.
    m_matrix->m_startFirstCol = 360;
    m_matrix->m_widthFirstCol = 720;
    struct Case
    {
        int32_t atr;
        double cm;
        bool ok;
        const char *message;
    };
    // The upper limit of 7.06 cm is 2000 units: 7.05 cm is about 1998 and passes, 8.0 cm is about
    // 2268 and doesn't. The width, 1091, has to keep to both this limit and the start column.
    const Case cases[] = {
        {1089, 8.0, false, "Value exceeds maximum (7.06 cm or 2.78 inch)"},
        {1090, 0.0, false, "Value is equal or below minimum (0.00 cm or 0.00 inch)"},
        {1092, -1.0, false, "Value is equal or below minimum (0.00 cm or 0.00 inch)"},
        {1092, 7.05, true, ""},
        {1091, 1.0, false, "Value should exceed the value of field 'Start first Column'!"},
        {1091, 9.0, false, "Value exceeds maximum (7.06 cm or 2.78 inch)"},
        {1088, -0.1, false, "Value should not be less than zero!"},
        {1088, 3.0, false,
         "Value should be less than or equal to the value of field 'Width first Column'!"},
        {1088, 2.54, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.atr);
        SCOPED_TRACE(c.cm);
        const CAtrType *atr = FindAtrTypeById(c.atr, m_matrix->type());
        ASSERT_NE(atr, nullptr);
        // As the property grid asks: through the attribute's hook.
        AtrValidateFunc check = GetAtrValidateFunc(m_matrix, atr);
        ASSERT_NE(check, nullptr);
        Variant value = Variant::fromDouble(c.cm);
        QString message;
        EXPECT_EQ(check(&m_doc, m_matrix, atr, value, &message), c.ok);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
    }
}

TEST_F(MatrixCells, AnOlderRecordTakesTheFlagWordFromTheMatrixRecord)
{
    struct Case
    {
        uint32_t version;
        uint32_t expect;
    };
    // The expected values differ so that a default can't pass for a value read. The first two
    // versions have the flag word in the record; 20000000 has none and must end up with 3.
    const Case cases[] = {{30000000, 1}, {20100000, 2}, {20000000, 3}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // The values carry no names, so their order and types must match what Serialize reads for
        // that version, down to the four extra numbers before 30000000 and the extra text from
        // 20100000 on.
        const QByteArray record = ArchiveTestUtil::store([&](Archive &ar) {
            // The object: id, status, dates, no type; then the dictionary
            // object's texts and no slot values.
            ar << int32_t(900) << uint32_t(0) << OleDate() << OleDate() << int32_t(0);
            if (c.version < 30000000)
                ar << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(0);
            ar << uint32_t(0) << int32_t(1) << QStringLiteral("key") << QStringLiteral("M")
               << QStringLiteral("t61");
            if (c.version >= 20100000)
                ar << QStringLiteral("t108");
            ar << uint16_t(0);
            // The matrix.
            ar << int32_t(1) << int32_t(100) << int32_t(0) << int32_t(1440) << int32_t(288)
               << int32_t(2160) << int32_t(288) << QStringLiteral("X") << QStringLiteral("x")
               << int32_t(Activity) << int32_t(InfoSystem) << int32_t(0) << int32_t(0) << Variant()
               << int32_t(0);
            if (c.version >= 20100000)
                ar << uint32_t(c.expect);
        });
        // Serialize picks the layout by this global version, so it is set for the load and put
        // back afterwards. The check in between is EXPECT, since a fatal one would skip putting it
        // back.
        const uint32_t old = ModelState::projectVersion();
        ModelState::setProjectVersion(c.version);
        CMatObj read;
        EXPECT_TRUE(ArchiveTestUtil::load(record, [&](Archive &ar) { read.Serialize(ar); }));
        ModelState::setProjectVersion(old);
        EXPECT_EQ(read.m_flags, c.expect);
        EXPECT_EQ(read.m_heightFirstRow, 1440);
        // The row type lies behind the lengths and texts in the record, so it comes out right only
        // if what precedes it was read at its place.
        EXPECT_EQ(read.rowType(), FindObjTypeById(Activity));
    }
}
