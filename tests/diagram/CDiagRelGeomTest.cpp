// What every symbol shares of geometry: handles, the half-open hit test and
// the handle squares at a zoom, moves through undo, and copies.
#include "CDiagRelTestSupport.h"
#include "CDictRelType.h"
#include "CSymRect.h"

#include "SymbolView.h"

#include "DcMapping.h"

#include "Archive.h"

#include <QBuffer>

#include <algorithm>

using namespace SymbolTest;

namespace {

class SymbolGeometry : public SymbolTestBase
{};

// A view that notes what the symbol asks of it.
class NotingView : public SymbolView
{
public:
    explicit NotingView(CDictVwObj *diagram, int zoom = 100) : m_diagram(diagram), m_zoom(zoom) {}
    DcMapping mapping() const override { return DcMapping::model(96, 96, m_zoom); }
    CDictVwObj *shownDiagram() const override { return m_diagram; }
    int zoomPercent() const override { return m_zoom; }
    void invalidateSymbol(CDiagRel *) override { ++invalidated; }
    void openElement(CDict *element) override { opened = element; }
    void beginTextEdit(CDiagRel *, CLayTemplObj *, const Rect &area, const QString &startText,
                       int textLimit, int align, int twips) override
    {
        editArea = area;
        text = startText;
        limit = textLimit;
        alignment = align;
        fontTwips = twips;
        ++edits;
    }

    int invalidated = 0;
    CDict *opened = nullptr;
    Rect editArea;
    QString text;
    int limit = -1;
    int alignment = -1;
    int fontTwips = 0;
    int edits = 0;

private:
    CDictVwObj *m_diagram;
    int m_zoom;
};

} // namespace

TEST_F(SymbolGeometry, HandlesAndTheirCursors)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 100, 201, -100));
    const Point expected[] = {{0, 100},    {100, 100},  {201, 100}, {201, 0},
                              {201, -100}, {100, -100}, {0, -100},  {0, 0}};
    for (int h = 1; h <= 8; ++h)
        EXPECT_EQ(r->GetHandle(h), expected[h - 1]) << h;
    EXPECT_EQ(r->GetHandle(11), Point(11, 11));
    EXPECT_EQ(r->GetHandleCursor(1), Qt::SizeFDiagCursor);
    EXPECT_EQ(r->GetHandleCursor(6), Qt::SizeVerCursor);
    EXPECT_EQ(r->GetHandleCursor(7), Qt::SizeBDiagCursor);
    EXPECT_EQ(r->GetHandleCursor(8), Qt::SizeHorCursor);
}

TEST_F(SymbolGeometry, HitTestIsHalfOpenInEitherOrderOfTheStoredEdges)
{
    Scene s;
    const DcMapping mapping = DcMapping::model(96, 96, 100);
    for (const Rect &stored : {Rect(0, 100, 200, -100), Rect(200, -100, 0, 100)}) {
        CDiagRelRect *r = s.rect(stored);
        struct Case
        {
            Point p;
            int hit;
        };
        // Left edge and top edge belong to the symbol, right and bottom do not.
        for (const Case &c :
             {Case{{0, 0}, 1}, Case{{200, 0}, 0}, Case{{100, 100}, 1}, Case{{100, -100}, 0},
              Case{{100, -99}, 1}, Case{{199, 0}, 1}, Case{{-1, 0}, 0}, Case{{100, 101}, 0}})
            EXPECT_EQ(r->HitTest(c.p, mapping, false), c.hit) << c.p.x << "," << c.p.y;
    }
}

TEST_F(SymbolGeometry, HandleHitsUseThreePixelsEachWayAtTheZoom)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 720, 720, 0));
    // At 96 dpi and 100 % a pixel is 7.5 units: 3 pixels reach 22 units; at
    // 200 % only 11.
    const DcMapping at100 = DcMapping::model(96, 96, 100);
    const DcMapping at200 = DcMapping::model(96, 96, 200);
    EXPECT_EQ(r->HitTest(Point(0, 720), at100, true), 1);
    EXPECT_EQ(r->HitTest(Point(20, 700), at100, true), 1);
    EXPECT_EQ(r->HitTest(Point(20, 700), at200, true), 0);
    EXPECT_EQ(r->HitTest(Point(10, 710), at200, true), 1);
    EXPECT_EQ(r->HitTest(Point(720, 360), at100, true), 4);
    EXPECT_EQ(r->HitTest(Point(360, 360), at100, true), 0); // the middle is no handle
}

TEST_F(SymbolGeometry, MoveToGoesThroughUndoAndTellsTheView)
{
    Scene s;
    CDiagRelRect *r = s.rect(Rect(0, 100, 100, 0));
    NotingView view(s.diagram);
    EXPECT_EQ(r->MoveTo(&s.doc, Rect(0, 100, 100, 0), &view), 0); // unchanged
    EXPECT_EQ(view.invalidated, 0);
    ASSERT_EQ(r->MoveTo(&s.doc, Rect(50, 150, 150, 50), &view), 1);
    EXPECT_EQ(r->m_rect, Rect(50, 150, 150, 50));
    EXPECT_EQ(view.invalidated, 2); // old and new place
    s.doc.UndoTrx(s.doc.undoList().back()->m_trxId, false);
    EXPECT_EQ(r->m_rect, Rect(0, 100, 100, 0));

    s.doc.setReadOnly(true);
    EXPECT_EQ(r->MoveTo(&s.doc, Rect(50, 150, 150, 50), &view), 0);
    EXPECT_EQ(r->m_rect, Rect(0, 100, 100, 0));
}

TEST_F(SymbolGeometry, CopyTakesLookAndPlaceButNotShadow)
{
    Scene s;
    CDictObj *obj = s.object(QStringLiteral("A"));
    CDiagRelRect *r = s.rect(Rect(0, 100, 100, 0), obj);
    CLayTempl templ;
    r->setLayTempl(&templ);
    r->setLogPen(LogPen{0, 9, 0, 0x123456});
    r->setShadow(1);
    r->m_fillColour = 0x654321;
    r->makeTextRects().resize(1);

    std::unique_ptr<CDiagRel> copy(r->CopySymbol(nullptr, nullptr, s.diagram));
    ASSERT_TRUE(copy->isKindOf(CDiagRelRect::staticClass()));
    EXPECT_EQ(copy->m_rect, r->m_rect);
    EXPECT_EQ(copy->GetShownElement(), obj);
    EXPECT_EQ(copy->m_pDiagram, s.diagram);
    EXPECT_EQ(copy->layTempl(), &templ);
    EXPECT_EQ(copy->logPen(), r->logPen());
    EXPECT_EQ(static_cast<CDiagRelRect *>(copy.get())->m_fillColour, 0x654321u);
    EXPECT_EQ(copy->shadow(), 0u);
    EXPECT_FALSE(copy->textRects());
    EXPECT_EQ(s.diagram->IndexOfElement(copy.get()), -1); // not entered in the list
}

TEST_F(SymbolGeometry, InPlaceEditorOpensOverTheTextLine)
{
    Scene s;
    CDictObj *obj = s.object(QString());
    CDiagRelRect *r = s.rect(Rect(0, 720, 1440, 0), obj);
    CLayTempl templ;
    auto *line = templ.addObject(std::make_unique<CLayTemplObj>());
    line->m_type = CLayTemplObj::SourceOwn;
    line->m_position = 3; // top right
    line->m_txtFont.height = 10;
    line->m_idAttr.set(text);
    r->setLayTempl(&templ);
    r->makeTextRects().assign(1, Rect(100, -10, 400, -110));

    NotingView view(s.diagram, 100);
    r->EditTextInPlace(&view, line, Point());
    ASSERT_EQ(view.edits, 1);
    EXPECT_EQ(view.text, QStringLiteral(" ")); // an empty text starts as one blank
    EXPECT_EQ(view.limit, 40);
    EXPECT_EQ(view.alignment, 2);
    EXPECT_EQ(view.fontTwips, 200);
    // 85..415 by 610..710 units, at 7.5 units a pixel, y down.
    EXPECT_EQ(view.editArea, view.mapping().toDevice(Rect(85, 710, 415, 610)).normalized());

    // The commit goes through undo; an unchanged value changes nothing.
    const CAtrType *shadow = atr(47);
    EXPECT_EQ(r->CommitTextEdit(&s.doc, r, shadow, Variant::fromBool(true), &view), 1);
    EXPECT_EQ(r->shadow(), 1u);
    EXPECT_EQ(r->CommitTextEdit(&s.doc, r, shadow, Variant::fromBool(true), &view), 0);
    s.doc.UndoTrx(s.doc.undoList().back()->m_trxId, false);
    EXPECT_EQ(r->shadow(), 0u);

    s.doc.setReadOnly(true);
    r->EditTextInPlace(&view, line, Point());
    EXPECT_EQ(view.edits, 1);
    EXPECT_EQ(r->CommitTextEdit(&s.doc, r, shadow, Variant::fromBool(true), &view), 0);
    EXPECT_EQ(r->shadow(), 0u);

    r->OnOpen(&view);
    EXPECT_EQ(view.opened, obj);
}

TEST_F(SymbolGeometry, ConsistencyCheckReportsBrokenLinksAndWhatTheDictionaryLacks)
{
    Scene s;
    CDictObj *obj = s.object(QStringLiteral("A"));
    CDiagRelRect *sound = s.rect(Rect(0, 100, 100, 0), obj);
    QStringList lines;
    const CheckLineSink sink = [&lines](const QString &line) { lines.append(line); };
    EXPECT_EQ(sound->CheckConsistency(&s.doc, 3, sink).modelErrors, 0);
    EXPECT_TRUE(lines.isEmpty());

    // Out of its element's list, twice in the diagram's, naming a template
    // and a shape that no dictionary has.
    CDiagRelRect *broken = s.rect(Rect(200, 100, 300, 0), obj);
    obj->m_symbols.erase(std::find(obj->m_symbols.begin(), obj->m_symbols.end(), broken));
    s.diagram->m_elements.push_back(broken);
    CLayTempl ghost;
    ghost.m_idDrt = 77;
    ghost.m_seqNrLt = 5;
    broken->setLayTempl(&ghost);
    CSymRect ghostShape;
    ghostShape.m_id = -7; // any stored number comes back as it was
    broken->setShape(&ghostShape);
    {
        // Keep the keys, lose the template and the shape: what a load with
        // another dictionary leaves.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive out(&buffer, Archive::Store);
        broken->SerializeBody(out);
        out.flush();
        buffer.close();
        buffer.open(QIODevice::ReadOnly);
        Archive in(&buffer, Archive::Load);
        broken->SerializeBody(in);
        broken->m_pDiagram = s.diagram;
        broken->SetShownElement(obj);
    }
    ASSERT_EQ(broken->layTempl(), nullptr);
    EXPECT_EQ(broken->shape(), nullptr);
    EXPECT_EQ(broken->shapeId(), -7);
    lines.clear();
    const CheckTally tally = broken->CheckConsistency(&s.doc, 3, sink);
    const QString self = QStringLiteral("DaRId: %1").arg(broken->id());
    EXPECT_EQ(
        lines,
        (QStringList{
            self + QStringLiteral("; Dict with id %1 not consistent1!").arg(obj->id()),
            self + QStringLiteral("; DictVwObj with id %1 not consistent2!").arg(s.diagram->id()),
            self + QStringLiteral("; layout template 5 of type 77 not in the dictionary"),
            self + QStringLiteral("; shape -7 not in the dictionary")}));
    EXPECT_EQ(tally.modelErrors, 4);
    EXPECT_EQ(s.doc.checkMessages().size(), 4u);
    // Checks of other levels say nothing.
    EXPECT_EQ(broken->CheckConsistency(&s.doc, 1, sink).modelErrors, 0);

    CDiagRelRect *orphan = s.rect(Rect(400, 100, 500, 0));
    lines.clear();
    EXPECT_EQ(orphan->CheckConsistency(nullptr, 3, sink).modelErrors, 1);
    EXPECT_EQ(lines, QStringList{QStringLiteral("Error: no ref from CDiagRelRect to CDict!")});
}

TEST_F(SymbolGeometry, FlowDiagramActivitiesWantFlowLinesInAndOut)
{
    ScriptedPrompt prompt;
    Scene s;
    CDiagObjType flowDiagram;
    flowDiagram.m_id = 12;
    CDictObjType activity;
    activity.m_id = 2;
    CDiagRelLineType flowLine;
    flowLine.m_id = 93;
    s.diagram->setType(&flowDiagram);
    CDictObj *a = s.object(QStringLiteral("Order"));
    CDictObj *b = s.object(QStringLiteral("Ship"));
    CDictObj *c = s.object(QStringLiteral("Bill"));
    for (CDictObj *obj : {a, b, c})
        obj->setType(&activity);
    CDiagRelRectType box;
    activity.m_symbolTypes.push_back(&box);
    CDiagRelRect *ra = s.rect(Rect(0, 100, 100, 0), a);
    CDiagRelRect *rb = s.rect(Rect(200, 100, 300, 0), b);
    CDiagRelRect *rc = s.rect(Rect(400, 100, 500, 0), c);
    for (CDiagRelRect *r : {ra, rb, rc})
        r->setType(&box);
    auto *line = new CDiagRelLine;
    line->setId(s.nextId++);
    line->setType(&flowLine);
    line->m_pDiagram = s.diagram;
    line->AddToDoc(&s.doc);
    line->setEnd(1, ra);
    line->setEnd(2, rb);

    struct Case
    {
        CDiagRelRect *symbol;
        int32_t message; // 0: none
    };
    for (const Case &c : {Case{ra, 131}, Case{rb, 132}, Case{rc, 130}}) {
        QStringList lines;
        const CheckTally tally =
            c.symbol->CheckConsistency(&s.doc, 3, [&lines](const QString &l) { lines.append(l); });
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QString::number(c.message))) << lines[0].toStdString();
        EXPECT_EQ(tally.modelWarnings, 1);
        EXPECT_EQ(s.doc.checkMessages().back()->msgNr, c.message);
    }
    EXPECT_TRUE(prompt.boxes.isEmpty()) << qPrintable(prompt.boxTexts());
    s.diagram->setType(nullptr);
    for (CDictObj *obj : {a, b, c})
        obj->setType(nullptr);
    for (CDiagRelRect *r : {ra, rb, rc})
        r->setType(nullptr);
    line->setType(nullptr);
}

// A loose product on a flow diagram: a flow line meeting it that does not
// carry it, and a flow carrying it whose line misses it, are both findings;
// a carrying line that meets it, a stranger that misses it, and a line tied
// to a third symbol are not.
TEST_F(SymbolGeometry, ALooseProductMeetsTheFlowsThatCarryIt)
{
    ScriptedPrompt prompt;
    // The types outlive the scene whose objects refer to them.
    CDiagObjType flowDiagram;
    flowDiagram.m_id = 12;
    CDictObjType productType;
    productType.m_id = 35;
    CDictRelType flowProduct;
    flowProduct.m_id = 39;
    CDiagRelLineType flowLine;
    flowLine.m_id = 93;
    Scene s;
    s.diagram->setType(&flowDiagram);
    CDictObj *product = s.object(QStringLiteral("Invoice"));
    product->setType(&productType);
    CDiagRelRect *box = s.rect(Rect(400, 300, 600, 100), product);

    struct Flow
    {
        const char *name;
        int y;           // the line runs across the diagram at this height
        bool carries;    // its flow object carries the product
        bool tied;       // the line has a third symbol
        int32_t message; // 0: no finding
    };
    const Flow flows[] = {
        {"carried and met", 200, true, false, 0},   {"met, not carried", 150, false, false, 102},
        {"carried, missed", 900, true, false, 103}, {"neither", 1200, false, false, 0},
        {"tied elsewhere", 250, false, true, 0},
    };
    CDiagRelRect *elsewhere = s.rect(Rect(2000, 3000, 2200, 2800));
    for (const Flow &f : flows) {
        CDictObj *flowObj = s.object(QString::fromLatin1(f.name));
        CDictRel *flow = s.relate(s.object(QStringLiteral("from")), s.object(QStringLiteral("to")));
        flow->m_intermediate = flowObj;
        if (f.carries) {
            CDictRel *rel = s.relate(flowObj, product);
            rel->setType(&flowProduct);
        }
        auto *line = new CDiagRelLine;
        line->setId(s.nextId++);
        line->setType(&flowLine);
        line->m_pDiagram = s.diagram;
        line->AddToDoc(&s.doc);
        line->SetShownElement(flow);
        CLijnstuk points;
        points.points() = {Point(0, f.y), Point(1000, f.y)};
        line->SetPoints(nullptr, points, CDiagRelLine::SetPointsDirect);
        if (f.tied)
            line->setEnd(3, elsewhere);
    }

    // The findings among the check's lines (the box has no symbol type, which
    // the base check reports as well), in any order.
    QStringList lines;
    const auto findings = [&lines] {
        QStringList numbers;
        for (const QString &line : lines)
            for (const char *n : {"(102)", "(103)"})
                if (line.contains(QLatin1String(n)))
                    numbers.append(QLatin1String(n));
        numbers.sort();
        return numbers;
    };
    const CheckTally tally =
        box->CheckConsistency(&s.doc, 3, [&lines](const QString &l) { lines.append(l); });
    EXPECT_EQ(findings(), (QStringList{QStringLiteral("(102)"), QStringLiteral("(103)")}))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(tally.modelWarnings, 2);

    // A product with lines of its own is drawn into the flow; nothing to check.
    for (const CObj *obj : s.diagram->m_elements) {
        if (obj->isKindOf(CDiagRelLine::staticClass())
            && static_cast<const CDiagRelLine *>(obj)->third() == elsewhere) {
            const_cast<CDiagRelLine *>(static_cast<const CDiagRelLine *>(obj))->setEnd(3, box);
            break;
        }
    }
    lines.clear();
    box->CheckConsistency(&s.doc, 3, [&lines](const QString &l) { lines.append(l); });
    EXPECT_TRUE(findings().isEmpty()) << lines.join(QLatin1Char('|')).toStdString();
}
