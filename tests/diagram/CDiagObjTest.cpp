// The diagram object: size rules, scale, painting order, grid and page lines,
// bounding rectangle, blocking tests, image-map areas, copying.
#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDiagObjType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CDiagRelType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "CommandRouter.h"
#include "DcRecordingDevice.h"
#include "Prompt.h"
#include "ScriptedPrompt.h"
#include "DrawContext.h"

#include <ViewHint.h>
#include <View.h>

#include <QAction>
#include <QMenu>

#include "TestClasses.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A symbol that paints its rectangle filled and records its calls.
class BoxSymbol : public CDiagRel
{
public:
    // The log is borrowed, not owned: the vector passed in must outlive each Draw call. Null means
    // that nothing is recorded.
    explicit BoxSymbol(std::vector<QString> *log = nullptr) : m_log(log) {}
    Rect GetRect() const override { return m_rect; }
    void Draw(DrawContext &dc, bool shadowPass, Rect *bounds) override
    {
        // The suffix tells the two passes apart, so one log shows both the order of the symbols
        // and the order of the passes.
        if (m_log)
            m_log->push_back(m_name + (shadowPass ? QStringLiteral(":shadow") : QString()));
        dc.fillRect(m_rect, DcBrush::solid(m_colour));
        if (bounds)
            GrowBounds(bounds, m_rect);
    }
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override
    {
        // Id 47 is answered from the shadow state set on the symbol. Other ids, and a null
        // attribute, go on to the base class.
        if (atr && atr->m_id == 47) {
            value = Variant::fromLong(int32_t(shadow()));
            return true;
        }
        return CDiagRel::GetAtrValue(atr, value);
    }
    int Intersects(const Rect &rect, bool) const override
    {
        // Y grows upwards, so bottom is the smaller value. The comparisons are strict: rectangles
        // that share just an edge do not meet, while a flat query such as (250, 50, 350, 50) still
        // meets a box from y 0 to 100.
        return rect.left < m_rect.right && m_rect.left < rect.right && rect.bottom < m_rect.top
               && m_rect.bottom < rect.top;
    }
    int GetBorderPoint(const Point &a, const Point &b, Point *) const override
    {
        // Axis-parallel segments only, which is what the tests pass.
        const Rect seg(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x),
                       std::min(a.y, b.y));
        // Unlike Intersects, this counts touching as a hit. The segment is tested as its bounding
        // box, which is exact just for horizontal and vertical segments, and the out point is left
        // unset.
        return seg.left <= m_rect.right && m_rect.left <= seg.right && seg.bottom <= m_rect.top
               && m_rect.bottom <= seg.top;
    }

    QString m_name;
    ColorRef m_colour = 0xFF0000;

private:
    std::vector<QString> *m_log;
};

// Counts the document's notices that a diagram's size changed.
class SizeNotices : public View
{
public:
    int count = 0;
    void OnUpdate(View *, int hint, SerialObject *) override
    {
        // Other hints reach this view too and must not be counted.
        if (hint == HintDiagramSize)
            ++count;
    }
};

// Gives each test a fresh dictionary, a document and one diagram of type 11. Tests add symbols
// with box() and then call the diagram directly or through its attributes in m_atr.
class CDiagObjTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        // Attributes 38 and 86 are created but not appended to the type below, so the type carries
        // no default for them; m_atr still gives tests access to them.
        for (int32_t id : {35, 37, 38, 51, 52, 86, 109, 110, 111})
            m_atr[id] = TypeDictTest::addBareAtr(m_scope.dictionary(), id);
        CDiagObjType *type = TypeDictTest::addBareType<CDiagObjType>(m_scope.dictionary(), 11);
        for (int32_t id : {35, 37, 51, 52, 109, 110, 111})
            type->appendAtrType(m_atr[id]);
        // Stores one default on the type. These calls must come before the diagram is built at the
        // end of SetUp, because a new diagram takes its size and colours from them.
        const auto def = [&](int32_t id, const Variant &v) {
            SetAtrTypeDefDefault(type->atrTypeDefs(), m_atr[id], v, 1);
        };
        def(37, Variant::fromLong(2)); // inch
        def(35, Variant::fromLong(100));
        // A type keeps its default size in 1/720 inch: 10 by 8 inch.
        def(51, Variant::fromLong(7200));
        def(52, Variant::fromLong(5760));
        def(109, Variant::fromLong(0xFFFFFF));
        def(110, Variant::fromLong(0x0000FF));
        def(111, Variant::fromLong(0x00FF00));
        m_type = type;
        m_diagram = new CDiagObj(&m_doc, m_type, QStringLiteral("D"));
    }

    // Puts a symbol on m_diagram. Diagram, element and rectangle are set before AddToDoc, which
    // enters the symbol in the lists of the diagram and of the element. A symbol added later lies
    // above the earlier ones.
    BoxSymbol *box(const QString &name, const Rect &r, std::vector<QString> *log = nullptr,
                   CDict *element = nullptr)
    {
        auto *s = new BoxSymbol(log);
        s->m_name = name;
        s->setId(m_doc.NewObjId());
        s->m_pDiagram = m_diagram;
        s->SetShownElement(element);
        s->m_rect = r;
        s->AddToDoc(&m_doc);
        return s;
    }
    // A type owned by the dictionary, which outlives the document.
    static CObjType *type(int32_t id)
    {
        return TypeDictTest::addBareType(TypeDictionary::current(), id);
    }
    // Sizes are given in inches because the type's default for attribute 37 is inch. The narrowing
    // to float is harmless at these magnitudes: 4100 / 720 still comes back as 4100 units.
    Variant inches(double v) const { return Variant::fromFloat(float(v)); }

    // Declared before m_doc so that it is destroyed after it: the objects of the document point to
    // types and attributes that the dictionary owns.
    TypeDictionaryScope m_scope{std::make_unique<TypeDictionary>()};
    std::map<int32_t, CAtrType *> m_atr;
    CDiagObjType *m_type = nullptr;
    CProjDoc m_doc;
    CDiagObj *m_diagram = nullptr;
};

TEST_F(CDiagObjTest, NewDiagramTakesTheTypeSizeAndItsExtent)
{
    EXPECT_EQ(m_diagram->size(), Size(7200, 5760));
    // The origin is not in a corner: a quarter of the width lies to its left and a quarter of the
    // height above it. 7200 / 4 = 1800 leaves 5400 on the right; 5760 / 4 = 1440 leaves 4320
    // below.
    EXPECT_EQ(m_diagram->extent(), Rect(-1800, 1440, 5400, -4320));
    EXPECT_EQ(m_diagram->m_backColour, 0xFFFFFFu);
    EXPECT_EQ(m_diagram->m_pen1.color, 0xFF0000u); // 0x0000FF as a colour reference
}

TEST_F(CDiagObjTest, SizesOutsideTheAbsoluteLimitsAreRefusedWithTheirText)
{
    struct Case
    {
        int32_t atr;
        double value;
        const char *message;
    };
    // At 720 units to the inch, 0.9 inch is 648 units and falls below the minimum of 720, while
    // exactly 1.0 passes. Zero gets the ordinary minimum message, with no meaning of its own.
    const Case cases[] = {
        {51, 0.9, "Horizontal diagramsize is below absolute minimum (2.54 cm or 1.00 inch)"},
        {52, 0.9, "Vertical diagramsize is below absolute minimum (2.54 cm or 1.00 inch)"},
        {51, 0.0, "Horizontal diagramsize is below absolute minimum (2.54 cm or 1.00 inch)"},
        {51, 100, "Horizontal diagramsize exceeds absolute maximum (231.19 cm or 91.02 inch)"},
        {52, 100, "Vertical diagramsize exceeds absolute maximum (231.19 cm or 91.02 inch)"},
        {51, 1.0, ""},
        {52, 91.0, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.atr) + " " + std::to_string(c.value));
        // Starts non-empty so that the accepted rows prove that success clears the message instead
        // of leaving the caller's old text.
        QString message = QStringLiteral("stale");
        EXPECT_EQ(CDiagObj::ValidateDiagramSize(m_diagram, c.atr, inches(c.value), &message),
                  *c.message == 0);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        // The type's default is checked in the type's own unit.
        EXPECT_EQ(CDiagObj::ValidateDiagramSize(m_type, c.atr, inches(c.value), nullptr),
                  *c.message == 0);
        if (*c.message) {
            // The refused values alone are really set. Storing an accepted one would change the
            // size that the later rows compare with 7200 by 5760.
            EXPECT_EQ(
                m_diagram->SetAtrValue(CObj::SetNoUndo, &m_doc, m_atr[c.atr], inches(c.value)), 0);
            EXPECT_EQ(m_diagram->size(), Size(7200, 5760));
        }
    }
}

TEST_F(CDiagObjTest, SizeOfTheSameUnitsIsNoChange)
{
    // 10.0001 inch is 7200 units as 10 inch is: nothing stored, nothing recorded.
    const size_t records = m_doc.undoList().size();
    // 10.0001 * 720 = 7200.072, which becomes 7200. The comparison is made on whole units, so
    // rounding in a dialog cannot fill the undo list with empty steps.
    EXPECT_EQ(m_diagram->SetAtrValue(CObj::SetUndo, &m_doc, m_atr[51], inches(10.0001)), 0);
    EXPECT_EQ(m_doc.undoList().size(), records);
    EXPECT_EQ(m_diagram->SetAtrValue(CObj::SetUndo, &m_doc, m_atr[51], inches(9.5)), 1);
    EXPECT_EQ(m_diagram->size(), Size(6840, 5760));
    // 9.5 inch is 6840 units: 6840 / 4 = 1710 to the left and 5130 to the right. The height keeps
    // its old split.
    EXPECT_EQ(m_diagram->extent(), Rect(-1710, 1440, 5130, -4320));
}

TEST_F(CDiagObjTest, SizeTooSmallForTheSymbolsIsRefusedAndTheOldSizeKept)
{
    // Bounds (-1025, 125, 3025, -3026) after the margins of 25 and 26.
    box(QStringLiteral("a"), Rect(-1000, 100, -500, -100));
    box(QStringLiteral("b"), Rect(2500, -2000, 3000, -3000));
    // The symbols together span (-1000, 100, 3000, -3000). The margin is 25 on the left, top and
    // right, but 26 at the bottom.
    EXPECT_EQ(m_diagram->GetBoundRect(), Rect(-1025, 125, 3025, -3026));

    struct Case
    {
        int32_t atr;
        double inches;
        const char *message;
    };
    SizeNotices sizes;
    // The view is a local object and the document outlives it, so it must be removed again before
    // the test ends.
    m_doc.AddView(&sizes);
    // Width: max(4 * 1025, 4 * 3025 / 3) = 4100 units; height: max(4 * 125,
    // 4 * 3026 / 3) = 4034 units.
    const Case cases[] = {
        {51, 5.5,
         "Horizontal diagramsize should be at least 14.46 cm or 5.69 inch, so all "
         "objects will fit!"},
        {52, 5.5,
         "Vertical diagramsize should be at least 14.23 cm or 5.60 inch, so all "
         "objects will fit!"},
        {51, 4100.0 / 720, ""},
        {52, 4034.0 / 720, ""},
    };
    // The rows build on each other: the accepted width stays in force while the height is set,
    // which gives 4100 by 4034 after the last row.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.atr);
        QString message;
        const bool fits = *c.message == 0;
        // A quarter of the width must hold the 1025 units left of the origin, hence 4 * 1025 =
        // 4100, and three quarters must hold the 3025 on the right, hence about 4033. The larger
        // wins. 5.5 inch is 3960 units and fails both ways round.
        EXPECT_EQ(CDiagObj::ValidateDiagramSize(m_diagram, c.atr, inches(c.inches), &message),
                  fits);
        EXPECT_EQ(message, QString::fromLatin1(c.message));
        const Size before = m_diagram->size();
        EXPECT_EQ(m_diagram->SetAtrValue(CObj::SetUndo, &m_doc, m_atr[c.atr], inches(c.inches)),
                  fits ? 1 : 0);
        if (!fits) {
            EXPECT_EQ(m_diagram->size(), before);
        }
    }
    EXPECT_EQ(m_diagram->size(), Size(4100, 4034));
    // One notice for each accepted size; the two refused ones send none.
    EXPECT_EQ(sizes.count, 2);
    m_doc.RemoveView(&sizes);
    // The two parts of the height are truncated separately: 4034 / 4 gives 1008 and 3 * 4034 / 4
    // gives 3025. The extent is therefore one unit less tall than the size.
    EXPECT_EQ(m_diagram->extent(), Rect(-1025, 1008, 3075, -3025));
    // Undo restores the old size even though the symbols no longer fit it.
    ASSERT_TRUE(m_doc.OnEditUndo());
    // Width and height were separate undo steps, so a single undo takes back just the height.
    EXPECT_EQ(m_diagram->size(), Size(4100, 5760));
}

TEST_F(CDiagObjTest, ScaleOutsideItsRangeIsRefusedAndReadsAsTheDefault)
{
    // 0 and 401 are both refused with the return value 0, the same value an unchanged attribute
    // gives.
    EXPECT_EQ(m_diagram->SetAtrValue(CObj::SetNoUndo, &m_doc, m_atr[35], Variant::fromLong(0)), 0);
    EXPECT_EQ(m_diagram->SetAtrValue(CObj::SetNoUndo, &m_doc, m_atr[35], Variant::fromLong(401)),
              0);
    EXPECT_EQ(m_diagram->SetAtrValue(CObj::SetNoUndo, &m_doc, m_atr[35], Variant::fromLong(50)), 1);
    EXPECT_EQ(m_diagram->scalePercent(), 50);
    // Writing the member directly goes round the check in SetAtrValue, which is the only way here
    // to get a bad scale into the diagram.
    m_diagram->m_zoom = 0; // as a damaged file gives it
    EXPECT_EQ(m_diagram->scalePercent(), 100);
    m_diagram->m_pageLines = 1;
    // The extent now runs from -5000 to 15000, which gives page lines room. Drawing them depends
    // on the scale, so lines coming out show that the bad zoom of 0 did not reach the calculation.
    m_diagram->SetSize(Size(20000, 20000));
    DcRecordingDevice device;
    DrawContext dc(&device);
    m_diagram->Draw(dc, m_diagram->extent(), true);
    EXPECT_GT(device.count(DcOp::Kind::Line), 0);
}

TEST_F(CDiagObjTest, PaintsBackgroundThenShadowsThenSymbolsBottomUp)
{
    std::vector<QString> log;
    BoxSymbol *a = box(QStringLiteral("a"), Rect(0, 100, 100, 0), &log);
    box(QStringLiteral("b"), Rect(50, 150, 150, 50), &log);
    BoxSymbol *c = box(QStringLiteral("c"), Rect(200, 100, 300, 0), &log);
    a->setShadow(1);
    c->setShadow(1);
    DcRecordingDevice device;
    DrawContext dc(&device);
    m_diagram->Draw(dc, Rect(-100, 200, 400, -100), false);
    // Shadows are a complete pass of their own before the first symbol, so the shadow of c cannot
    // fall over a or b. The box b has no shadow and is missing from that pass.
    EXPECT_EQ(log, (std::vector<QString>{"a:shadow", "c:shadow", "a", "b", "c"}));
    ASSERT_FALSE(device.ops().empty());
    const DcOp &first = device.ops().front();
    EXPECT_EQ(first.kind, DcOp::Kind::FillRect);
    // The background covers exactly the rectangle handed to Draw, not the whole extent of the
    // diagram.
    EXPECT_EQ(first.rect, Rect(-100, 200, 400, -100));
    EXPECT_EQ(first.state.brush.color, 0xFFFFFFu);
    // Without the grid flag no grid or page line is drawn.
    EXPECT_EQ(device.count(DcOp::Kind::Line), 0);
}

// Vertical lines of the grid at x > 0 (the axis and the border excluded).
std::vector<int> gridLinesRight(const DcRecordingDevice &device, ColorRef colour)
{
    std::vector<int> xs;
    for (const DcOp &op : device.ops()) {
        // The size check comes before the points are indexed. Equal x values make the line
        // vertical, and the colour separates whole units from fractions.
        if (op.kind == DcOp::Kind::Line && op.points.size() == 2 && op.points[0].x == op.points[1].x
            && op.points[0].x > 0 && op.state.pen.color == colour)
            xs.push_back(op.points[0].x);
    }
    std::sort(xs.begin(), xs.end());
    // unique drops neighbouring duplicates only, so the sort has to come first. A line drawn twice
    // at one x counts once.
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    return xs;
}

TEST_F(CDiagObjTest, GridLevelsDrawWholeHalfAndQuarterUnits)
{
    // A quarter of 2880 lies left of the origin, so 720 units are on the left and 2160 on the
    // right. The edge at 2160 itself is not expected as a grid line.
    m_diagram->SetSize(Size(2880, 2880)); // right edge at 2160: three inches
    m_diagram->m_showGrid = 1;
    struct Case
    {
        int level;
        std::vector<int> first; // whole units, first-gridline colour
        std::vector<int> other; // fractions, other colour
    };
    // Level 2 steps by 720, level 3 adds the halves at 360 and level 4 the quarters at 180. Below
    // 2160 there are eleven multiples of 180; 720 and 1440 are whole units, which leaves nine in
    // the other colour.
    const Case cases[] = {
        {1, {}, {}},
        {2, {720, 1440}, {}},
        {3, {720, 1440}, {360, 1080, 1800}},
        {4, {720, 1440}, {180, 360, 540, 900, 1080, 1260, 1620, 1800, 1980}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        m_diagram->m_gridLines = c.level;
        DcRecordingDevice device;
        DrawContext dc(&device);
        m_diagram->DrawGrid(dc);
        // The two pens must differ in colour, or whole units and fractions would land in the same
        // list.
        EXPECT_EQ(gridLinesRight(device, m_diagram->m_pen2.color), c.other);
        std::vector<int> first = gridLinesRight(device, m_diagram->m_pen1.color);
        EXPECT_EQ(first, c.first);
    }
}

TEST_F(CDiagObjTest, PageLinesFollowTheScaleAndReachEveryEdge)
{
    m_diagram->SetSize(Size(40000, 40000)); // extent (-10000, 10000, 30000, -30000)
    // The page size is set and read through static calls: it belongs to the class and not to this
    // diagram, so other diagrams see the same value.
    CDiagObj::SetPrinterPageSize(Size(6120, 7920));
    CDiagObj::SetPrinterPageSize(Size(0, 100)); // refused
    ASSERT_EQ(CDiagObj::PrinterPageSize(), Size(6120, 7920));
    // Returns the positions of the page lines in one direction, in ascending order. Duplicates are
    // kept, unlike in gridLinesRight, so a line drawn twice makes the comparison fail.
    const auto lines = [&](int scale, bool vertical) {
        m_diagram->m_zoom = scale;
        DcRecordingDevice device;
        DrawContext dc(&device);
        m_diagram->DrawPageLines(dc);
        std::vector<int> at;
        for (const DcOp &op : device.ops()) {
            if (op.kind == DcOp::Kind::Line && (op.points[0].x == op.points[1].x) == vertical)
                at.push_back(vertical ? op.points[0].x : op.points[0].y);
        }
        std::sort(at.begin(), at.end());
        return at;
    };
    // Lines lie at multiples of the page width of 6120, without one at the origin. -12240 is
    // beyond the left edge at -10000 and 30600 beyond the right edge at 30000.
    EXPECT_EQ(lines(100, true), (std::vector<int>{-6120, 6120, 12240, 18360, 24480}));
    // At half scale a page holds twice as much of the diagram, so the step is 12240. The first
    // line to the left would be at -12240, outside the extent.
    EXPECT_EQ(lines(50, true), (std::vector<int>{12240, 24480}));
    // Downwards the lines run to the bottom edge, not to a quarter below.
    EXPECT_EQ(lines(100, false), (std::vector<int>{-23760, -15840, -7920, 7920}));
}

TEST_F(CDiagObjTest, BoundRectOfAnEmptyDiagramIsAllZeros)
{
    // The margins are not added when there is no symbol; otherwise this would be a small rectangle
    // round the origin.
    EXPECT_EQ(m_diagram->GetBoundRect(), Rect());
}

TEST_F(CDiagObjTest, FindSymbolInRectAndPathBlocking)
{
    BoxSymbol *low = box(QStringLiteral("low"), Rect(0, 100, 200, 0));
    // The boxes overlap from x = 100 to 200. The second is added later and so lies on top, which
    // makes the search order visible.
    BoxSymbol *high = box(QStringLiteral("high"), Rect(100, 100, 300, 0));
    CDiagRel *found = nullptr;
    // Leaving the extent blocks with no symbol.
    EXPECT_EQ(m_diagram->FindSymbolInRect(Rect(-2000, 10, 0, 0), nullptr, nullptr, &found), 1);
    EXPECT_EQ(found, nullptr);
    // The top-most symbol is found; skipping works by symbol and by list.
    EXPECT_EQ(m_diagram->FindSymbolInRect(Rect(150, 50, 160, 40), nullptr, nullptr, &found), 1);
    EXPECT_EQ(found, high);
    EXPECT_EQ(m_diagram->FindSymbolInRect(Rect(150, 50, 160, 40), high, nullptr, &found), 1);
    EXPECT_EQ(found, low);
    const std::vector<CDiagRel *> skip{low};
    // The single symbol and the list are skipped together. With nothing left the result is 0 and
    // found is set back to null, not left at its earlier value.
    EXPECT_EQ(m_diagram->FindSymbolInRect(Rect(150, 50, 160, 40), high, &skip, &found), 0);
    EXPECT_EQ(found, nullptr);
    // A zero-height rectangle (given bottom-up) still meets what it crosses.
    EXPECT_EQ(m_diagram->FindSymbolInRect(Rect(250, 50, 350, 50), nullptr, nullptr, &found), 1);
    EXPECT_EQ(found, high);
    EXPECT_EQ(m_diagram->FindSymbolInRect(Rect(400, 50, 500, 50), nullptr, nullptr, &found), 0);

    const Point clear[] = {Point(-500, 500), Point(500, 500), Point(500, -500)};
    // The path runs above the boxes at y = 500 and then down to the right of them at x = 500,
    // while they end at y = 100 and x = 300.
    EXPECT_EQ(m_diagram->IsPathBlocked(clear, 3, nullptr, &found, nullptr), 0);
    const Point through[] = {Point(-500, 50), Point(500, 50)};
    EXPECT_EQ(m_diagram->IsPathBlocked(through, 2, nullptr, &found, nullptr), 1);
    // The order is the reverse of FindSymbolInRect: where several symbols block the path, the
    // lowest is reported.
    EXPECT_EQ(found, low); // bottom up
    // Here the skip list is the last argument, after found, whereas FindSymbolInRect takes it
    // before found.
    EXPECT_EQ(m_diagram->IsPathBlocked(through, 2, low, &found, &skip), 1);
    EXPECT_EQ(found, high);
    const Point outside[] = {Point(-500, 50), Point(-5000, 50)};
    // The segment moves away from both boxes but ends at x = -5000, beyond the left edge at -1800.
    // As with a rectangle, leaving the extent blocks without a symbol.
    EXPECT_EQ(m_diagram->IsPathBlocked(outside, 2, nullptr, &found, nullptr), 1);
    EXPECT_EQ(found, nullptr);
}

TEST_F(CDiagObjTest, ImageMapAreasScaleByHeight)
{
    CObjType *objType = type(2);
    objType->m_codeShort = QStringLiteral("ACT");
    auto *obj = new CDictObj;
    obj->setId(m_doc.NewObjId());
    obj->setType(objType);
    obj->m_number = 42;
    m_doc.AddObj(obj);
    auto *rect = new CDiagRelRect;
    rect->setId(m_doc.NewObjId());
    rect->m_pDiagram = m_diagram;
    rect->SetShownElement(obj);
    rect->m_rect = Rect(100, 400, 300, 200);
    rect->AddToDoc(&m_doc);
    // Gives no area: it is not a CDiagRelRect and shows no element. The single entry expected in
    // each list below depends on its being passed over.
    box(QStringLiteral("not a rectangle symbol"), Rect(0, 0, 10, -10));

    // The picture shows (0, 500)-(1000, -500) at half size.
    const Rect model(0, 500, 1000, -500);
    // 1000 units become 500 pixels, a factor of 0.5, and y is turned round. The left edge 100
    // becomes 50, the top 400 becomes (500 - 400) / 2 = 50, the right edge 150, and the bottom 200
    // becomes (500 - 200) / 2 = 150.
    const Rect picture(0, 0, 500, 500);
    QStringList shapes, coords, links;
    m_diagram->WriteHtmlMapArea(false, model, picture, shapes, coords, links,
                                [](const QString &, CObj *element) {
                                    return QStringLiteral("link %1").arg(element->id());
                                });
    EXPECT_EQ(shapes, QStringList{"rect"});
    EXPECT_EQ(coords, QStringList{"50,50,150,150"});
    EXPECT_EQ(links, QStringList{QStringLiteral("link %1").arg(obj->id())});

    // Emptied so that the checks below see the output of the second call alone.
    shapes.clear();
    coords.clear();
    links.clear();
    // With true the area is written as named attributes that also carry the element's type code
    // and number. No link function is passed and no links come out.
    m_diagram->WriteHtmlMapArea(true, model, picture, shapes, coords, links);
    ASSERT_EQ(coords.size(), 1);
    EXPECT_EQ(coords[0], " dg_left=\"50\" dg_top=\"50\" dg_right=\"150\" dg_bottom=\"150\""
                         " dg_objtype=\"ACT\" dg_extid_num=\"42\"");
    EXPECT_TRUE(links.isEmpty());
}

TEST_F(CDiagObjTest, CopyKeepsSettingsColoursAndRoot)
{
    auto *root = new CDictObj;
    root->setId(m_doc.NewObjId());
    m_doc.AddObj(root);
    m_diagram->setRoot(root);
    m_diagram->m_gridLines = 4;
    m_diagram->m_snapToGrid = 1;
    m_diagram->m_backColour = 0x123456;
    m_diagram->m_pen2.color = 0x654321;
    auto *copy = static_cast<CDiagObj *>(m_diagram->CopyTo(&m_doc, nullptr));
    ASSERT_TRUE(copy && copy->isKindOf(CDiagObj::staticClass()));
    EXPECT_NE(copy, m_diagram);
    // The root is shared with the original and not copied along.
    EXPECT_EQ(copy->root(), root);
    EXPECT_EQ(copy->m_gridLines, 4);
    EXPECT_EQ(copy->m_snapToGrid, 1);
    EXPECT_EQ(copy->m_backColour, 0x123456u);
    EXPECT_EQ(copy->m_pen2.color, 0x654321u);
    EXPECT_EQ(copy->size(), m_diagram->size());
    // The root must list the copy exactly once: the list is how a root knows its diagrams, and a
    // second entry would survive the removal of one.
    EXPECT_EQ(std::count(root->rootedViews().begin(), root->rootedViews().end(), copy), 1);
    // The root command of a context menu, in a submenu, names what it does.
    QMenu menu;
    QMenu *sub = menu.addMenu(QStringLiteral("Diagram"));
    QAction *rootCommand = sub->addAction(QString());
    // The action is found by its command id, even inside a submenu. Its text starts empty, so the
    // text checked below can come only from UpdateRootMenuItem.
    CommandRouter::setCommandId(rootCommand, CDiagObj::CmdRootAction);
    copy->UpdateRootMenuItem(&menu);
    EXPECT_EQ(rootCommand->text(), QStringLiteral("Remove root..."));
    copy->setRoot(nullptr);
    copy->UpdateRootMenuItem(&menu);
    EXPECT_EQ(rootCommand->text(), QStringLiteral("Add root..."));
}

TEST_F(CDiagObjTest, CollectsStartSymbolCandidates)
{
    CObjType *t24 = type(24);
    CObjType *t71 = type(71);
    CObjType *t93 = type(93);
    const auto rect = [&](CObjType *type) {
        auto *r = new CDiagRelRect;
        r->setId(m_doc.NewObjId());
        r->setType(type);
        r->m_pDiagram = m_diagram;
        r->AddToDoc(&m_doc);
        return r;
    };
    // End 1 is where the line starts and end 2 where it leads. A null start makes a line that
    // hangs loose at that end.
    const auto line = [&](CDiagRelRect *from, CDiagRelRect *to) {
        auto *l = new CDiagRelLine;
        l->setId(m_doc.NewObjId());
        l->setType(t93);
        l->m_pDiagram = m_diagram;
        l->AddToDoc(&m_doc);
        l->setEnd(1, from);
        l->setEnd(2, to);
        return l;
    };
    // The lines form start -> fed -> alone, plus one with no start that also leads to alone. The
    // symbol orphan has no line.
    CDiagRelRect *start = rect(t71);
    CDiagRelRect *fed = rect(t24);
    CDiagRelRect *alone = rect(t24);
    CDiagRelRect *orphan = rect(t24);
    CDiagRelLine *fromStart = line(start, fed);
    CDiagRelLine *fromActivity = line(fed, alone);
    CDiagRelLine *loose = line(nullptr, alone);
    std::vector<CDiagRel *> found;
    m_diagram->CollectSymbolsForCheck(found);
    // Sorted by address because the order of collection is not part of the check. A symbol
    // collected twice would still fail the comparison.
    std::sort(found.begin(), found.end());
    // Expected are the symbol without lines, the line leaving the type 71 symbol and the line
    // without a start. The line from fed begins at a type 24 symbol and is not collected, nor are
    // the symbols that lines lead to.
    std::vector<CDiagRel *> expected{orphan, fromStart, loose};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    (void)fromActivity;
}

TEST_F(CDiagObjTest, DeletingADiagramTakesTheSymbolsOfDiagramsItShowsNotThoseDiagrams)
{
    // Two diagrams that show each other.
    auto *other = new CDiagObj(&m_doc, m_type, QStringLiteral("Other"));
    box(QStringLiteral("other here"), Rect(0, 100, 100, 0), nullptr, other);
    // Built by hand because box() places its symbols on m_diagram, and this one belongs on the
    // other diagram.
    auto *back = new BoxSymbol;
    back->setId(m_doc.NewObjId());
    back->m_pDiagram = other;
    back->SetShownElement(m_diagram);
    back->AddToDoc(&m_doc);
    ASSERT_EQ(m_diagram->symbols().size(), 1u);

    // The transaction joins the removal of the diagram and of its symbols, so that the single undo
    // below brings both back.
    const int32_t trx = m_doc.BeginUndoTrx();
    m_diagram->Delete(CObj::DeleteUndo, &m_doc);
    m_doc.EndUndoTrx(trx);
    EXPECT_FALSE(m_doc.ContainsObj(m_diagram));
    EXPECT_TRUE(m_doc.ContainsObj(other));
    ASSERT_TRUE(m_doc.OnEditUndo());
    // The same pointer is valid again: a deletion recorded for undo keeps the object itself and
    // puts it back, not a copy.
    EXPECT_TRUE(m_doc.ContainsObj(m_diagram));
    EXPECT_EQ(m_diagram->symbols().size(), 1u);
}

// Activities on a diagram and the relation type 7 that ties them to a root.
class CDiagObjRootTest : public CDiagObjTest
{
protected:
    void SetUp() override
    {
        // Must run first: the types below go into its dictionary, and shown() needs the diagram it
        // creates.
        CDiagObjTest::SetUp();
        m_act = TypeDictTest::addBareType<CDictObjType>(m_scope.dictionary(), 2);
        auto *rel = TypeDictTest::addBareType<CDictRelType>(m_scope.dictionary(), 7);
        // Both ends of the relation type are the same object type, and it is entered in both lists
        // so that it can be found from either end.
        rel->m_ref = m_act;
        rel->m_isRef = m_act;
        m_act->m_refRelTypes.push_back(rel);
        m_act->m_isRefRelTypes.push_back(rel);
        // The root is not shown on the diagram; a and b are. Tests that need a symbol of the root
        // add it themselves.
        m_root = object();
        m_a = object();
        m_b = object();
        shown(m_a);
        shown(m_b);
    }
    CDictObj *object()
    {
        auto *obj = new CDictObj;
        obj->setId(m_doc.NewObjId());
        obj->setType(m_act);
        m_doc.AddObj(obj);
        return obj;
    }
    BoxSymbol *shown(CDictObj *obj) { return box(QStringLiteral("s"), Rect(), nullptr, obj); }
    // Goes through attribute 86, so undo and the relations are exercised, unlike a direct call of
    // the diagram's own setRoot. The value is the object's id, and 0 clears the root. Returns 1
    // for a change and 0 for none.
    int setRoot(CDictObj *root)
    {
        return m_diagram->SetAtrValue(CObj::SetUndo, &m_doc, m_atr[86],
                                      Variant::fromLong(root ? root->id() : 0));
    }

    CDictObjType *m_act = nullptr;
    CDictObj *m_root = nullptr;
    CDictObj *m_a = nullptr;
    CDictObj *m_b = nullptr;
};

TEST_F(CDiagObjRootTest, SettingTheRootTiesTheObjectsAndClearingUntiesThem)
{
    ASSERT_EQ(setRoot(m_root), 1);
    EXPECT_EQ(m_diagram->root(), m_root);
    EXPECT_EQ(m_root->rootedViews(), std::vector<CObj *>{m_diagram});
    // One relation for each object shown on the diagram, leading from the root to a and to b.
    ASSERT_EQ(m_root->m_outgoing.size(), 2u);
    EXPECT_EQ(m_a->m_incoming.size(), 1u);
    EXPECT_EQ(m_b->m_incoming.size(), 1u);
    EXPECT_EQ(setRoot(m_root), 0); // unchanged

    // Undo takes the root and its relations back in one step.
    ASSERT_TRUE(m_doc.OnEditUndo());
    EXPECT_EQ(m_diagram->root(), nullptr);
    EXPECT_TRUE(m_root->rootedViews().empty());
    EXPECT_TRUE(m_root->m_outgoing.empty());

    ASSERT_EQ(setRoot(m_root), 1);
    // Another diagram of the same root that also shows b keeps b's relation.
    auto *other = new CDiagObj(&m_doc, m_type, QStringLiteral("E"));
    // Set directly on the second diagram. From here on the root has two diagrams, and b will be
    // shown on both.
    other->setRoot(m_root);
    auto *onOther = new BoxSymbol;
    onOther->setId(m_doc.NewObjId());
    onOther->m_pDiagram = other;
    onOther->SetShownElement(m_b); // before AddToDoc, which enters it in b's list
    onOther->AddToDoc(&m_doc);

    ASSERT_EQ(setRoot(nullptr), 1);
    EXPECT_EQ(m_diagram->root(), nullptr);
    EXPECT_EQ(m_root->rootedViews(), std::vector<CObj *>{other});
    // a was shown on this diagram only, so nothing else needs its relation.
    EXPECT_TRUE(m_a->m_incoming.empty());
    EXPECT_EQ(m_b->m_incoming.size(), 1u);
    // The root's own symbols stay on a diagram that is no tree.
    EXPECT_EQ(m_diagram->symbols().size(), 2u);
}

TEST_F(CDiagObjRootTest, ClearingTheRootOfATreeDiagramRemovesTheRootsSymbols)
{
    // The kind is set on the type, so it holds for the diagram that already exists. The value 2
    // makes it a tree here, and the next test uses 1.
    m_type->m_genKind = 2;
    // Shown before the root is set, so no further symbol is placed and the count stays at three.
    shown(m_root);
    ASSERT_EQ(setRoot(m_root), 1);
    EXPECT_TRUE(m_root->m_outgoing.empty()); // the user draws the tree
    ASSERT_EQ(m_diagram->symbols().size(), 3u);
    ASSERT_EQ(setRoot(nullptr), 1);
    // The root's symbol goes in the same step as the root, so one undo below returns both.
    EXPECT_EQ(m_diagram->symbols().size(), 2u);
    for (CDiagRel *s : m_diagram->symbols())
        EXPECT_NE(s->GetShownElement(), m_root);
    ASSERT_TRUE(m_doc.OnEditUndo());
    EXPECT_EQ(m_diagram->symbols().size(), 3u);
    EXPECT_EQ(m_diagram->root(), m_root);
}

TEST_F(CDiagObjRootTest, ATreeRootMissingFromTheDiagramIsPlacedOnIt)
{
    m_type->m_genKind = 1;
    // A new symbol needs a symbol type that joins this diagram type to the root's object type. It
    // must be in the diagram type's list before the root is set.
    auto *placedType = TypeDictTest::addBareType<CDiagRelType>(m_scope.dictionary(), 24);
    placedType->m_diagType = m_type;
    placedType->m_dictType = m_act;
    m_type->m_diagSymbolTypes.push_back(placedType);

    ASSERT_EQ(setRoot(m_root), 1);
    ASSERT_EQ(m_diagram->symbols().size(), 3u);
    // The placed symbol is last in the list and so lies on top of the others.
    CDiagRel *placed = m_diagram->symbols().back();
    EXPECT_TRUE(placed->isKindOf(CDiagRelRect::staticClass()));
    EXPECT_EQ(placed->GetShownElement(), m_root);
    EXPECT_EQ(placed->type(), placedType);
    EXPECT_EQ(m_root->symbols(), std::vector<CObj *>{placed});
    // Its top-left corner: an inch in from the extent's left and down from its top.
    const Rect &e = m_diagram->extent();
    // With the extent's corner at (-1800, 1440) this is (-1080, 720). Y grows upwards, so going
    // down subtracts.
    EXPECT_EQ(placed->GetRect().topLeft(), Point(e.left + 720, e.top - 720));
    EXPECT_TRUE(m_root->m_outgoing.empty());

    // Undo takes the placed symbol away with the root.
    ASSERT_TRUE(m_doc.OnEditUndo());
    EXPECT_EQ(m_diagram->root(), nullptr);
    EXPECT_EQ(m_diagram->symbols().size(), 2u);
    // Already shown: nothing more is placed.
    shown(m_root);
    ASSERT_EQ(setRoot(m_root), 1);
    EXPECT_EQ(m_diagram->symbols().size(), 3u);
}

TEST_F(CDiagObjRootTest, DeletedDiagramLeavesItsRootsListAndUndoBringsItBack)
{
    ASSERT_EQ(setRoot(m_root), 1);
    const int32_t trx = m_doc.BeginUndoTrx();
    m_diagram->Delete(CObj::DeleteUndo, &m_doc);
    m_doc.EndUndoTrx(trx);
    // A deleted diagram must leave this list, or the root would go on naming a diagram that is no
    // longer in the document.
    EXPECT_TRUE(m_root->rootedViews().empty());
    ASSERT_TRUE(m_doc.OnEditUndo());
    EXPECT_EQ(m_root->rootedViews(), std::vector<CObj *>{m_diagram});
    EXPECT_EQ(m_diagram->root(), m_root);
}

TEST_F(CDiagObjRootTest, ToggleRootAsksBeforeAddingAndRemoving)
{
    // Records each message box and answers it from boxAnswers in order, so it has to exist before
    // the first ToggleRoot call.
    ScriptedPrompt prompt;
    m_type->m_refType = m_act;
    m_act->m_namePl = QStringLiteral("Activities");
    m_root->m_name = QStringLiteral("Top");
    CObjType *offered = nullptr;
    const auto choose = [&](CDictObj *answer) {
        return [&offered, answer](CProjDoc *, CObjType *type) {
            offered = type;
            return answer;
        };
    };
    // Nothing chosen: nothing asked.
    EXPECT_FALSE(m_diagram->ToggleRoot(&m_doc, choose(nullptr)));
    EXPECT_EQ(offered, m_act);
    EXPECT_TRUE(prompt.boxes.isEmpty());

    // The two answers serve the next two calls: No leaves the diagram without a root, Yes sets it.
    prompt.boxAnswers = {MsgBox::IdNo, MsgBox::IdYes};
    EXPECT_FALSE(m_diagram->ToggleRoot(&m_doc, choose(m_root)));
    EXPECT_EQ(m_diagram->root(), nullptr);
    ASSERT_EQ(prompt.boxes.size(), 1);
    // Refers into the list of boxes, which the next ToggleRoot call extends, so it may be used
    // only up to that call.
    const QString &add = prompt.boxes[0].text;
    EXPECT_TRUE(add.startsWith("Are you sure you want to add the root-relation between this\n"
                               "diagram and "));
    EXPECT_TRUE(add.endsWith("Top?\n\nThis means that the 'is part of'-relations are added "
                             "between\nTop and all the Activities on this diagram!"));
    EXPECT_TRUE(m_diagram->ToggleRoot(&m_doc, choose(m_root)));
    EXPECT_EQ(m_diagram->root(), m_root);
    EXPECT_EQ(m_root->m_outgoing.size(), 2u);

    prompt.boxAnswers = {MsgBox::IdYes};
    // With a root present the call takes the removal path, so the null from the chooser does not
    // cancel it as it did at the start.
    EXPECT_TRUE(m_diagram->ToggleRoot(&m_doc, choose(nullptr)));
    EXPECT_EQ(m_diagram->root(), nullptr);
    EXPECT_TRUE(prompt.boxes.last().text.startsWith(
        "Are you sure you want to remove the relation between this\ndiagram and its root ("));
    EXPECT_TRUE(m_root->m_outgoing.empty());

    // Busy: nothing at all.
    m_doc.setBusy(true);
    // The chooser would return a valid root, so the refusal comes from the busy state alone.
    EXPECT_FALSE(m_diagram->ToggleRoot(&m_doc, choose(m_root)));
    m_doc.setBusy(false);
}

TEST_F(CDiagObjRootTest, ToggleRootRefusesATreeRootThatHangsBelowAShownObject)
{
    ScriptedPrompt prompt;
    m_type->m_genKind = 1;
    // a -> b on the diagram already: b cannot become the root.
    ASSERT_EQ(m_b->CreateRootRel(&m_doc, m_diagram, m_a, nullptr), 1);
    // Counted after the relation is made, so that a box shown during that step is not taken for
    // one from ToggleRoot.
    const int before = int(prompt.boxes.size());
    EXPECT_FALSE(m_diagram->ToggleRoot(&m_doc, [&](CProjDoc *, CObjType *) { return m_b; }));
    EXPECT_EQ(m_diagram->root(), nullptr);
    // Only the refusal was shown, no question.
    for (int i = before; i < prompt.boxes.size(); ++i)
        EXPECT_FALSE(prompt.boxes[i].text.startsWith("Are you sure"));
}

} // namespace
