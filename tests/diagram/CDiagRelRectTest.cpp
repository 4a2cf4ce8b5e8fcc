// Rectangle symbols: painting with the layout template's texts, shadow and
// colours; the texts' hit test; rectangle hit tests and border points; the
// fill colour attribute; creation and deletion.
#include "CDiagRelTestSupport.h"

#include "CSymRect.h"

#include "DcMapping.h"
#include "DcPainterDevice.h"
#include "DcRecordingDevice.h"
#include "DcTextLayout.h"
#include "DrawContext.h"

#include <QImage>
#include <QPainter>

using namespace SymbolTest;

namespace {

class RectSymbols : public SymbolTestBase
{};

CLayTemplObj *addLine(CLayTempl &templ, int32_t source, int position)
{
    auto *line = templ.addObject(std::make_unique<CLayTemplObj>());
    line->m_type = source;
    line->m_position = position;
    line->m_txtFont.height = 10;
    return line;
}

std::vector<const DcOp *> textOps(const DcRecordingDevice &device)
{
    std::vector<const DcOp *> out;
    for (const DcOp &op : device.ops()) {
        if (op.kind == DcOp::Kind::Text)
            out.push_back(&op);
    }
    return out;
}

// Draws both passes into a recording device with the model mapping.
Rect drawRecorded(CDiagRelRect *r, DcRecordingDevice &device)
{
    DrawContext dc(&device);
    dc.setMapping(DcMapping::model(720, 720, 100));
    Rect bounds;
    r->Draw(dc, true, &bounds);
    r->Draw(dc, false, &bounds);
    return bounds;
}

} // namespace

TEST_F(RectSymbols, EmptyAttributeWithoutDefaultDrawsItsNameInAngleBrackets)
{
    Scene s;
    CDictObj *obj = s.object(QStringLiteral("Order entry"));
    CDiagRelRect *r = s.rect(Rect(0, 720, 1440, 0), obj);
    CLayTempl templ;
    addLine(templ, CLayTemplObj::SourceOwn, 2); // the name, top centre
    CLayTemplObj *remark = addLine(templ, CLayTemplObj::SourceOwn, 8);
    remark->m_idAttr.set(text);
    r->setLayTempl(&templ);

    DcRecordingDevice device;
    drawRecorded(r, device);
    EXPECT_EQ(device.texts(),
              (QStringList{QStringLiteral("Order entry"), QStringLiteral("<Remark>")}));
    // Two measured text rectangles kept, relative to the symbol's corner and
    // inside it.
    ASSERT_TRUE(r->textRects());
    ASSERT_EQ(r->textRects()->size(), 2u);
    for (const Rect &t : *r->textRects()) {
        EXPECT_GE(t.left, 0);
        EXPECT_LE(t.right, 1440);
        EXPECT_LE(t.top, 0);
        EXPECT_GE(t.bottom, -720);
        EXPECT_GT(t.top, t.bottom);
    }
    // The name stands at the top, the remark at the bottom.
    EXPECT_GT((*r->textRects())[0].top, (*r->textRects())[1].top);
}

TEST_F(RectSymbols, RelatedObjectsDrawOneLineEachInTheirOrder)
{
    Scene s;
    CDictObj *unit = s.object(QStringLiteral("Sales"));
    s.relate(unit, s.object(QStringLiteral("Anna")));
    s.relate(unit, s.object(QStringLiteral("Bert")));
    s.relate(s.object(QStringLiteral("Carl")), unit); // incoming: not this line's
    CDiagRelRect *r = s.rect(Rect(0, 720, 2880, 0), unit);
    CLayTempl templ;
    CLayTemplObj *people = addLine(templ, CLayTemplObj::SourceOneStep, 5);
    people->m_steps[0].relStart = 1;
    people->m_steps[0].relEnd = 2;
    people->m_bin = CLayTemplObj::FlagShowObjects;
    r->setLayTempl(&templ);

    DcRecordingDevice device;
    drawRecorded(r, device);
    const auto texts = textOps(device);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, QStringLiteral("Anna\nBert"));
    ASSERT_EQ(texts[0]->runs.size(), 2u);
    EXPECT_EQ(texts[0]->runs[0].text, QStringLiteral("Anna"));
    EXPECT_EQ(texts[0]->runs[1].text, QStringLiteral("Bert"));
    EXPECT_EQ(texts[0]->format & DcText::Center, DcText::Center);
}

TEST_F(RectSymbols, PenBrushAndShadowFollowTemplateAndOwnValues)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 720, 1440, 0));
    CLayTempl templ;
    templ.m_pen = CLayTempl::Pen{0, 7, 0, 0x0000FF};
    templ.m_brush.color = 0x00FF00;
    templ.m_shadow = 1;
    r->setLayTempl(&templ);
    r->m_fillColour = 0xFF0000;
    r->m_flags = CDiagRel::OwnFillColour;

    DcRecordingDevice device;
    const Rect bounds = drawRecorded(r, device);
    ASSERT_EQ(device.ops().size(), 2u); // shadow, then the symbol (a plain rectangle)
    const DcOp &shadow = device.ops()[0];
    const DcOp &body = device.ops()[1];
    EXPECT_EQ(shadow.state.brush.color, s.doc.backgroundBrush().colour);
    EXPECT_EQ(body.state.pen, DcPen(0, 7, 0x0000FF));
    EXPECT_EQ(body.state.brush.color, 0xFF0000u);
    // The bounds hold the symbol and its shadow.
    EXPECT_LE(bounds.left, 0);
    EXPECT_GE(bounds.right, 1440);

    // A negative own width draws no outline while the own-width flag is
    // set; the fill stays. Back to the default, the template's outline
    // returns although the own value is still negative.
    {
        LogPen pen = r->logPen();
        pen.widthX = -1;
        r->setLogPen(pen);
    }
    r->m_flags |= CDiagRel::OwnLineWidth;
    device.clear();
    drawRecorded(r, device);
    EXPECT_TRUE(device.ops().back().state.pen.isNull());
    EXPECT_EQ(device.ops().back().state.brush.color, 0xFF0000u);
    r->m_flags &= ~uint32_t(CDiagRel::OwnLineWidth);
    device.clear();
    drawRecorded(r, device);
    EXPECT_EQ(device.ops().back().state.pen, DcPen(0, 7, 0x0000FF));
}

TEST_F(RectSymbols, NegativePenWidthFillsWithoutOutlineInPixels)
{
    Scene s;
    // 72 dpi: one pixel is ten units; the symbol covers the whole image.
    CDiagRelRect *r = s.rect(Rect(0, 0, 2000, -1000));
    CLayTempl templ;
    templ.m_pen = CLayTempl::Pen{0, 60, 0, 0x000000}; // a 6-pixel black outline
    templ.m_brush.color = 0x0000FF;                   // red fill
    r->setLayTempl(&templ);

    auto paint = [&] {
        QImage img(200, 100, QImage::Format_RGB32);
        img.setDotsPerMeterX(2835);
        img.setDotsPerMeterY(2835);
        img.fill(Qt::white);
        QPainter painter(&img);
        DcPainterDevice device(&painter);
        DrawContext dc(&device);
        dc.setMapping(DcMapping::model(dc.logPixelsX(), dc.logPixelsY(), 100));
        r->Draw(dc, false, nullptr);
        painter.end();
        return img;
    };
    const QImage outlined = paint();
    EXPECT_EQ(outlined.pixel(100, 50), qRgb(255, 0, 0));
    EXPECT_EQ(outlined.pixel(100, 1), qRgb(0, 0, 0));
    {
        LogPen pen = r->logPen();
        pen.widthX = -1;
        r->setLogPen(pen);
    }
    r->m_flags |= CDiagRel::OwnLineWidth;
    const QImage bare = paint();
    EXPECT_EQ(bare.pixel(100, 50), qRgb(255, 0, 0));
    EXPECT_EQ(bare.pixel(100, 1), qRgb(255, 0, 0));
}

TEST_F(RectSymbols, MissingShapeAndTemplatePaintWithDefaults)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 720, 1440, 0));
    CLayTempl templ;
    templ.setSymbolId(999); // the dictionary lacks it
    r->setLayTempl(&templ);
    DcRecordingDevice device;
    drawRecorded(r, device);
    EXPECT_EQ(device.count(DcOp::Kind::Rectangle), 1);

    r->setLayTempl(nullptr);
    device.clear();
    drawRecorded(r, device);
    ASSERT_EQ(device.count(DcOp::Kind::Rectangle), 1);
    EXPECT_EQ(device.ops().back().state.brush.color, CLayTempl().m_brush.color);
}

TEST_F(RectSymbols, TextHitTestFindsTheLineDrawnThere)
{
    Scene s;
    CDictObj *obj = s.object(QStringLiteral("Name"));
    CDiagRelRect *r = s.rect(Rect(0, 720, 2880, 0), obj);
    CLayTempl templ;
    CLayTemplObj *top = addLine(templ, CLayTemplObj::SourceOwn, 2);
    CLayTemplObj *bottom = addLine(templ, CLayTemplObj::SourceOwn, 8);
    bottom->m_idAttr.set(text);
    r->setLayTempl(&templ);
    const DcMapping mapping = DcMapping::model(96, 96, 100);
    EXPECT_EQ(r->HitTestPart(mapping, Point(0, 0)), nullptr); // not painted yet

    DcRecordingDevice device;
    drawRecorded(r, device);
    const Rect topRect = (*r->textRects())[0].translated(0, 720);
    const Rect bottomRect = (*r->textRects())[1].translated(0, 720);
    EXPECT_EQ(r->HitTestPart(mapping, mapping.toDevice(topRect.center())), top);
    EXPECT_EQ(r->HitTestPart(mapping, mapping.toDevice(bottomRect.center())), bottom);
    EXPECT_EQ(r->HitTestPart(mapping, mapping.toDevice(Point(1440, 360))), nullptr);

    // Another template drops the painted rectangles.
    CLayTempl other;
    r->setLayTempl(&other);
    EXPECT_FALSE(r->textRects());
}

TEST_F(RectSymbols, RectangleTests)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 100, 200, 0));
    // Inside a rectangle given either way up.
    EXPECT_EQ(r->HitsRect(Rect(-10, 110, 210, -10)), 1);
    EXPECT_EQ(r->HitsRect(Rect(-10, -10, 210, 110)), 1);
    EXPECT_EQ(r->HitsRect(Rect(0, 100, 200, 0)), 1); // edges count
    EXPECT_EQ(r->HitsRect(Rect(10, 110, 210, -10)), 0);

    // Sharing an edge meets only when touching counts.
    EXPECT_EQ(r->Intersects(Rect(200, 100, 300, 0), false), 0);
    EXPECT_EQ(r->Intersects(Rect(200, 100, 300, 0), true), 1);
    EXPECT_EQ(r->Intersects(Rect(150, 50, 300, -50), false), 1);
    EXPECT_EQ(r->Intersects(Rect(201, 100, 300, 0), true), 0);

    EXPECT_EQ(r->ContainsPoint(Point(200, 100)), 1);
    EXPECT_EQ(r->ContainsPoint(Point(201, 50)), 0);
    EXPECT_EQ(r->GetCenter(), Point(100, 50));
}

TEST_F(RectSymbols, BorderPoints)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 100, 200, 0));
    struct Case
    {
        Point a, b;
        int hit;
        Point out;
    };
    const Case cases[] = {
        {{0, 50}, {-100, 50}, 1, {0, 50}},      // a on the left edge
        {{-100, 50}, {100, 300}, 0, {}},        // slanted, passing above
        {{100, -50}, {100, 50}, 1, {100, 0}},   // vertical from below
        {{100, 200}, {100, 50}, 1, {100, 100}}, // vertical from above
        {{-50, 50}, {100, 50}, 1, {0, 50}},     // horizontal from the left
        {{300, 50}, {100, 50}, 1, {200, 50}},   // horizontal from the right
        {{300, 50}, {250, 50}, 0, {}},          // horizontal, short of it
        {{100, 50}, {400, 200}, 1, {200, 100}}, // slanted from inside through a corner
        {{-100, -50}, {100, 50}, 1, {0, 0}},    // slanted through the bottom-left corner
    };
    for (const Case &c : cases) {
        Point out(-1, -1);
        EXPECT_EQ(r->GetBorderPoint(c.a, c.b, &out), c.hit) << c.a.x << "," << c.a.y;
        if (c.hit) {
            EXPECT_EQ(out, c.out) << c.a.x << "," << c.a.y;
        }
    }
    // Without an out point the outline is taken one unit inside.
    EXPECT_EQ(r->GetBorderPoint(Point(0, 50), Point(-100, 50), nullptr), 0);
    EXPECT_EQ(r->GetBorderPoint(Point(1, 50), Point(-100, 50), nullptr), 1);
}

TEST_F(RectSymbols, FillColourAttributeIsUndoable)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 100, 200, 0));
    Variant v;
    ASSERT_TRUE(r->GetAtrValue(atr(116), v));
    EXPECT_EQ(v, Variant::fromLong(0xFFFF80)); // the default 0x80FFFF reference
    EXPECT_EQ(r->SetAtrValue(CObj::SetUndo, &s.doc, atr(116), Variant::fromLong(0xFFFF80)), 0);
    ASSERT_EQ(r->SetAtrValue(CObj::SetUndo, &s.doc, atr(116), Variant::fromLong(0x112233)), 1);
    EXPECT_EQ(r->m_fillColour, 0x332211u);
    s.doc.UndoTrx(s.doc.undoList().back()->m_trxId, false);
    EXPECT_EQ(r->m_fillColour, 0x80FFFFu);

    s.doc.setBusy(true);
    EXPECT_EQ(r->SetAtrValue(CObj::SetUndo, &s.doc, atr(116), Variant::fromLong(0x112233)), 0);
    EXPECT_EQ(r->m_fillColour, 0x80FFFFu);
}

TEST_F(RectSymbols, NewSymbolTakesTheTemplateSizeAroundItsCentre)
{
    Scene s;
    CDiagRelRect *below = s.rect(Rect(0, 100, 200, 0));
    CDiagRelRect *r = new CDiagRelRect(&s.doc, Point(1000, 500), nullptr, s.diagram, {});
    // The default template's 864 x 432, halves rounded up.
    EXPECT_EQ(r->m_rect, Rect(1000 - 432, 500 + 216, 1000 + 432, 500 - 216));
    EXPECT_EQ(s.diagram->m_elements, (std::vector<CObj *>{below, r}));
    EXPECT_TRUE(s.doc.ContainsObj(r));
    EXPECT_NE(r->id(), 0);
    EXPECT_EQ(r->GetDisplayName(0),
              QStringLiteral("Rectangle on diagram '' of Object '<no Object>'"));
}

TEST_F(RectSymbols, DeletingARectangleDeletesItsLines)
{
    Scene s;
    CDiagRelRect *a = s.rect(Rect(0, 100, 200, 0));
    CDiagRelRect *b = s.rect(Rect(400, 100, 600, 0));
    auto *line = new CDiagRelLine;
    line->setId(s.nextId++);
    line->m_pDiagram = s.diagram;
    line->AddToDoc(&s.doc);
    line->setEnd(1, a);
    line->setEnd(2, b);
    ASSERT_EQ(b->m_incoming, std::vector<CDiagRelLine *>{line});

    const int32_t trx = s.doc.BeginUndoTrx();
    a->Delete(CObj::DeleteUndo, &s.doc);
    s.doc.EndUndoTrx(trx);
    EXPECT_TRUE(b->m_incoming.empty());
    EXPECT_EQ(s.diagram->m_elements, std::vector<CObj *>{b});

    s.doc.UndoTrx(trx, false);
    EXPECT_EQ(s.diagram->m_elements.size(), 3u);
    EXPECT_EQ(b->m_incoming, std::vector<CDiagRelLine *>{line});
}
