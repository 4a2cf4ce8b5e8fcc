// The symbols' graphic and geometric attributes: z-order steps with their
// undo, sizes in the diagram's unit, effective values against the layout
// template, and the graphic commands over a selection.
#include "CDiagRelTestSupport.h"

#include "CDiagRelSim.h"

using namespace SymbolTest;

namespace {

class SymbolAttributes : public SymbolTestBase
{};

size_t undoCount(const CProjDoc &doc)
{
    return doc.undoList().size();
}

void undoLast(CProjDoc &doc)
{
    ASSERT_FALSE(doc.undoList().empty());
    doc.UndoTrx(doc.undoList().back()->m_trxId, false);
}

} // namespace

TEST_F(SymbolAttributes, ZOrderStepPassesTheNextOverlappingSymbolAndUndoStepsBack)
{
    Scene s;
    CDiagRelRect *low = s.rect(Rect(0, 100, 100, 0));
    CDiagRelRect *apart = s.rect(Rect(1000, 100, 1100, 0)); // overlaps nothing
    CDiagRelRect *high = s.rect(Rect(50, 150, 150, 50));
    const std::vector<CObj *> before{low, apart, high};
    ASSERT_EQ(s.diagram->m_elements, before);

    // Up: past `apart` (no overlap) to just above `high`.
    ASSERT_EQ(low->SetAtrValue(CObj::SetUndo, &s.doc, atr(107), Variant::fromLong(1)), 1);
    EXPECT_EQ(s.diagram->m_elements, (std::vector<CObj *>{apart, high, low}));
    ASSERT_FALSE(s.doc.undoList().empty());
    EXPECT_EQ(s.doc.undoList().front()->m_oldValue, Variant::fromLong(-1));

    undoLast(s.doc);
    EXPECT_EQ(s.diagram->m_elements, before);
}

TEST_F(SymbolAttributes, ZOrderStepThatMovesNothingRecordsNothing)
{
    Scene s;
    CDiagRelRect *low = s.rect(Rect(0, 100, 100, 0));
    CDiagRelRect *apart = s.rect(Rect(1000, 100, 1100, 0));
    CDiagRelRect *high = s.rect(Rect(50, 150, 150, 50));
    const std::vector<CObj *> before{low, apart, high};
    struct Case
    {
        CDiagRelRect *symbol;
        int32_t step;
    };
    // The top going up, the bottom going down, a symbol overlapping nothing,
    // and values that are no step.
    for (const Case &c : {Case{high, 1}, Case{low, -1}, Case{apart, 1}, Case{apart, -1},
                          Case{low, 0}, Case{low, 2}}) {
        EXPECT_EQ(c.symbol->SetAtrValue(CObj::SetUndo, &s.doc, atr(107), Variant::fromLong(c.step)),
                  0)
            << c.step;
        EXPECT_EQ(s.diagram->m_elements, before);
    }
    EXPECT_EQ(undoCount(s.doc), 0u);
    EXPECT_FALSE(s.doc.IsUndoTrxOpen());
}

TEST_F(SymbolAttributes, ZOrderStepDownSkipsLines)
{
    Scene s;
    CDiagRelRect *a = s.rect(Rect(0, 100, 100, 0));
    auto *line = new CDiagRelLine;
    line->setId(s.nextId++);
    line->m_pDiagram = s.diagram;
    line->m_rect = Rect(0, 100, 100, 0);
    s.diagram->InsertElement(line, 1);
    s.doc.AddObj(line);
    CDiagRelRect *b = s.rect(Rect(50, 150, 150, 50));
    ASSERT_EQ(s.diagram->m_elements, (std::vector<CObj *>{a, line, b}));

    ASSERT_EQ(b->SetAtrValue(CObj::SetUndo, &s.doc, atr(107), Variant::fromLong(-1)), 1);
    EXPECT_EQ(s.diagram->m_elements, (std::vector<CObj *>{b, a, line}));
}

TEST_F(SymbolAttributes, WidthAndHeightInTheDiagramUnit)
{
    Scene s;
    s.diagram->m_unit = 2; // inch
    CDiagRelRect *r = s.rect(Rect(0, 720, 1440, 0));
    Variant v;
    ASSERT_TRUE(r->GetAtrValue(atr(45), v));
    EXPECT_EQ(v, Variant::fromFloat(2.0f));
    ASSERT_TRUE(r->GetAtrValue(atr(46), v));
    EXPECT_EQ(v, Variant::fromFloat(1.0f));

    // 2.0004 inch is 1440.29 units: the same width, no change and no record.
    EXPECT_EQ(r->SetAtrValue(CObj::SetUndo, &s.doc, atr(45), Variant::fromDouble(2.0004)), 0);
    EXPECT_EQ(undoCount(s.doc), 0u);

    // Width keeps the left edge, height the top edge; both undo.
    ASSERT_EQ(r->SetAtrValue(CObj::SetUndo, &s.doc, atr(45), Variant::fromDouble(0.5)), 1);
    ASSERT_EQ(r->SetAtrValue(CObj::SetUndo, &s.doc, atr(46), Variant::fromDouble(0.25)), 1);
    EXPECT_EQ(r->m_rect, Rect(0, 720, 360, 540));
    undoLast(s.doc);
    undoLast(s.doc);
    EXPECT_EQ(r->m_rect, Rect(0, 720, 1440, 0));
}

TEST_F(SymbolAttributes, EffectiveValuesComeFromTheTemplateUnlessOwn)
{
    Scene s;
    CLayTempl templ;
    templ.m_pen = CLayTempl::Pen{0, 7, 0, 0x0000FF}; // red as a colour reference
    templ.m_brush.color = 0x00FF00;
    templ.m_shadow = 1;
    CDiagRelRect *r = s.rect(Rect(0, 100, 100, 0));
    r->setLayTempl(&templ);
    r->setLogPen(LogPen{0, 3, 0, 0xFF0000}); // blue
    r->m_fillColour = 0x0000FF;
    r->setShadow(0);

    struct Case
    {
        int32_t atr;
        uint32_t ownFlag;
        Variant fromTemplate;
        Variant own;
    };
    const Case cases[] = {
        {113, CDiagRel::OwnLineWidth, Variant::fromLong(7), Variant::fromLong(3)},
        {114, CDiagRel::OwnLineColour, Variant::fromLong(0xFF0000), Variant::fromLong(0x0000FF)},
        {116, CDiagRel::OwnFillColour, Variant::fromLong(0x00FF00), Variant::fromLong(0xFF0000)},
        {47, CDiagRel::OwnShadow, Variant::fromBool(true), Variant::fromBool(false)},
    };
    for (const Case &c : cases) {
        Variant v;
        r->m_flags = 0;
        ASSERT_TRUE(r->GetPropValue(atr(c.atr), v));
        EXPECT_EQ(v, c.fromTemplate) << c.atr;
        r->m_flags = c.ownFlag;
        ASSERT_TRUE(r->GetPropValue(atr(c.atr), v));
        EXPECT_EQ(v, c.own) << c.atr;
    }

    // Without an own shape the template's answers; no template at all gives
    // the defaults rather than nothing.
    templ.setSymbolId(12);
    Variant v;
    ASSERT_TRUE(r->GetPropValue(atr(115), v));
    EXPECT_EQ(v, Variant::fromLong(12));
    r->setLayTempl(nullptr);
    r->m_flags = 0;
    ASSERT_TRUE(r->GetPropValue(atr(113), v));
    EXPECT_EQ(v, Variant::fromLong(CLayTempl().m_pen.widthX));
    EXPECT_FALSE(r->GetPropValue(atr(93), v));
}

TEST_F(SymbolAttributes, SelectionCommandSetsOwnFlagAndValueInOneTransaction)
{
    Scene s;
    CDiagRelRect *a = s.rect(Rect(0, 100, 100, 0));
    CDiagRelRect *b = s.rect(Rect(200, 100, 300, 0));
    auto *sim = new CDiagRelSim;
    sim->setId(s.nextId++);
    sim->m_pDiagram = s.diagram;
    sim->AddToDoc(&s.doc);
    b->m_flags = CDiagRel::OwnLineColour;
    {
        LogPen pen = b->logPen();
        pen.color = 0x00FFFF; // already yellow
        b->setLogPen(pen);
    }

    const std::vector<CDiagRel *> selection{a, b, sim};
    ASSERT_EQ(CDiagRel::SetGraphicAtrOfSelection(&s.doc, selection, 114,
                                                 Variant::fromLong(0xFFFF00), nullptr),
              1);
    EXPECT_EQ(a->m_flags, CDiagRel::OwnLineColour);
    EXPECT_EQ(a->logPen().color, 0x00FFFFu);
    EXPECT_EQ(sim->m_flags, 0u); // simple symbols take no graphic attributes
    EXPECT_EQ(s.doc.undoTrxCount(), 1);

    // Nothing left to change: no transaction stays behind.
    EXPECT_EQ(CDiagRel::SetGraphicAtrOfSelection(&s.doc, selection, 114,
                                                 Variant::fromLong(0xFFFF00), nullptr),
              0);
    EXPECT_EQ(s.doc.undoTrxCount(), 1);
    EXPECT_FALSE(s.doc.IsUndoTrxOpen());

    // Reset clears the own flag (the template's colour applies again).
    ASSERT_EQ(CDiagRel::ResetGraphicAtrsOfSelection(&s.doc, selection, {114, 116}, nullptr), 1);
    EXPECT_EQ(a->m_flags, 0u);
    EXPECT_EQ(b->m_flags, 0u);

    undoLast(s.doc);
    EXPECT_EQ(a->m_flags, CDiagRel::OwnLineColour);

    s.doc.setReadOnly(true);
    EXPECT_EQ(CDiagRel::ResetGraphicAtrsOfSelection(&s.doc, selection, {114}, nullptr), 0);
    EXPECT_EQ(a->m_flags, CDiagRel::OwnLineColour);
}

TEST_F(SymbolAttributes, GridSnapping)
{
    struct Case
    {
        int c;
        int snapped;
    };
    // Nearest multiple of 100; an exact half goes towards zero, with the sign kept.
    for (const Case &c : {Case{149, 100}, Case{151, 200}, Case{150, 100}, Case{-151, -200},
                          Case{-150, -100}, Case{0, 0}, Case{49, 0}})
        EXPECT_EQ(CDiagRel::SnapToGrid(c.c, 100), c.snapped) << c.c;

    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 400, 300, 0));
    Rect moved(130, 560, 430, 160);
    r->SnapRectToGrid(&moved, true, 100);
    EXPECT_EQ(moved, Rect(100, 600, 400, 200)); // size kept

    Rect sized(0, 400, 370, 20); // right and bottom dragged
    r->SnapRectToGrid(&sized, false, 100);
    EXPECT_EQ(sized, Rect(0, 400, 400, 0));
}
