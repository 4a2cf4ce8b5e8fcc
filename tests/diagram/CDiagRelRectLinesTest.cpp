// A rectangle and its lines: joining a line with and without undo, lines that
// follow (or are kept from following) a move, the searches of trees, and the
// flow lines and annotation ties seen from a rectangle.
#include "CDiagRelLineTestSupport.h"

#include "CDiagRelLineType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CLayTemplObj.h"
#include "SymbolTexts.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using Lines = std::vector<CDiagRelLine *>;

struct RectLines : LineDiagram
{
    explicit RectLines(int genKind = 0) : LineDiagram(genKind, Size(20000, 16000)) {}

    template <typename T>
    T *type(int32_t id)
    {
        auto t = std::make_unique<T>();
        t->m_id = id;
        T *raw = t.get();
        scope.dictionary().ObjTypeList.push_back(std::move(t));
        return raw;
    }
    CDictObj *object(CObjType *t = nullptr)
    {
        auto *o = new CDictObj;
        o->setId(nextId++);
        o->setType(t);
        doc.AddObj(o);
        return o;
    }
    // A relation entered in its ends' lists as the model keeps them.
    CDictRel *relation(CDictRelType *t, CDictObj *from, CDictObj *to, CDictObj *carried)
    {
        auto *r = new CDictRel;
        r->setId(nextId++);
        r->setType(t);
        r->m_source = from;
        r->m_target = to;
        r->m_intermediate = carried;
        if (from)
            from->m_outgoing.push_back(r);
        if (to)
            to->m_incoming.push_back(r);
        if (carried)
            carried->m_carried.push_back(r);
        doc.AddObj(r);
        return r;
    }
};

} // namespace

TEST(CDiagRelRectLinesTest, AttachLineWithUndoOrDirectly)
{
    RectLines f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelRect *c = f.rect(Rect(0, 1300, 400, 1000));
    CDiagRelLine *l = f.line(a, b, {{400, 100}, {1000, 100}});

    // Undo mode: the line leaves a's list for c's, and undo brings it back.
    ASSERT_EQ(c->AttachLine(CObj::SetUndo, &f.doc, l, 1), 1);
    EXPECT_EQ(l->source(), c);
    EXPECT_EQ(c->m_outgoing, Lines{l});
    EXPECT_TRUE(a->m_outgoing.empty());
    ASSERT_TRUE(f.undo());
    EXPECT_EQ(l->source(), a);
    EXPECT_EQ(a->m_outgoing, Lines{l});
    EXPECT_TRUE(c->m_outgoing.empty());

    // Direct: no undo step; attaching twice enters the line once.
    const int32_t before = f.doc.GetUndoTrxId();
    ASSERT_EQ(c->AttachLine(CObj::SetNoUndo, &f.doc, l, 3), 1);
    ASSERT_EQ(c->AttachLine(CObj::SetNoUndo, &f.doc, l, 3), 1);
    EXPECT_EQ(f.doc.GetUndoTrxId(), before);
    EXPECT_EQ(l->third(), c);
    EXPECT_EQ(c->m_thirdLines, Lines{l});

    EXPECT_EQ(c->AttachLine(CObj::SetUndo, &f.doc, l, 0), 0);
    EXPECT_EQ(c->AttachLine(CObj::SetUndo, &f.doc, nullptr, 2), 0);
    f.doc.setReadOnly(true);
    EXPECT_EQ(c->AttachLine(CObj::SetUndo, &f.doc, l, 2), 0);
    EXPECT_EQ(l->target(), b);
}

TEST(CDiagRelRectLinesTest, FollowMoveLeavesExcludedLinesWhereTheyAre)
{
    RectLines f;
    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    CDiagRelLine *kept = f.line(a, b, {{400, 100}, {1000, 100}});
    CDiagRelLine *follows = f.line(b, a, {{1000, 200}, {400, 200}});
    const Rect old = a->m_rect;
    a->m_rect = Rect(0, 350, 400, 50);
    ASSERT_EQ(a->FollowMove(old, true, {kept}, nullptr), 1);
    EXPECT_EQ(f.pts(kept), (std::vector<Point>{{400, 100}, {1000, 100}}));
    // A straight line whose end moves off its line is routed afresh.
    const auto moved = f.pts(follows);
    EXPECT_EQ(moved.front(), Point(1000, 200));
    EXPECT_EQ(moved.back(), Point(400, 250));
}

// A parent with a stem, a fork at its foot and a stray wing; a child reached
// by a wing first and by a tree line second.
TEST(CDiagRelRectLinesTest, TreeSearchesFindTheLineFromTheParentAndTheForkBelow)
{
    RectLines f(1);
    CDiagRelRect *parent = f.rect(Rect(1000, 2000, 2000, 1500));
    CDiagRelRect *child = f.rect(Rect(1000, 500, 2000, 0));
    CDiagRelRect *other = f.rect(Rect(3000, 2000, 4000, 1500));
    using K = CDiagRelLine;

    EXPECT_EQ(parent->FindAlignedOutgoingLine(), nullptr);
    CDiagRelLine *plain = f.line(parent, child, {{1500, 1500}, {1500, 500}}, K::KindNormal);
    f.line(parent, nullptr, {{2500, 1500}, {2500, 1000}}, K::KindRightWing); // off the edge
    EXPECT_EQ(parent->FindAlignedOutgoingLine(), nullptr) << "plain lines and ends off the edge";
    CDiagRelLine *onEdge = f.line(parent, nullptr, {{1200, 1500}, {1200, 1000}}, K::KindLeftWing);
    EXPECT_EQ(parent->FindAlignedOutgoingLine(), onEdge);

    // With a stem only the line starting at the stem's foot counts.
    f.line(parent, nullptr, {{1500, 1500}, {1500, 1200}}, K::KindStem);
    EXPECT_EQ(parent->FindAlignedOutgoingLine(), nullptr);
    CDiagRelLine *fork = f.line(
        parent, nullptr, {{1500, 1200}, {1500, 1000}, {1000, 1000}, {2000, 1000}}, K::KindFork);
    EXPECT_EQ(parent->FindAlignedOutgoingLine(), fork);

    EXPECT_EQ(child->FindFirstIncomingFlowLine(), plain);
    CDiagRelRect *leaf = f.rect(Rect(3000, 500, 4000, 0));
    CDiagRelLine *wing = f.line(parent, leaf, {{1800, 1500}, {3500, 500}}, K::KindRightWing);
    EXPECT_EQ(leaf->FindFirstIncomingFlowLine(), nullptr);
    CDiagRelLine *tree = f.line(other, leaf, {{3500, 1500}, {3500, 500}}, K::KindTree);
    EXPECT_EQ(leaf->FindFirstIncomingFlowLine(), tree);
    EXPECT_EQ(leaf->m_incoming, (Lines{wing, tree}));
}

// Lines read from a project file have no kind of their own (0): one starting
// on the parent's bottom edge or at its stem's foot is no fork, nor is a free
// polyline.
TEST(CDiagRelRectLinesTest, LinesWithoutAForkOrWingKindAreNoForkBelow)
{
    using K = CDiagRelLine;
    for (const int kind : {0, int(K::KindFreePolyline)}) {
        RectLines f(1);
        CDiagRelRect *parent = f.rect(Rect(1000, 2000, 2000, 1500));
        CDiagRelRect *child = f.rect(Rect(1000, 500, 2000, 0));
        f.line(parent, child, {{1200, 1500}, {1200, 500}}, kind);
        EXPECT_EQ(parent->FindAlignedOutgoingLine(), nullptr) << "on the edge, kind " << kind;

        f.line(parent, nullptr, {{1500, 1500}, {1500, 1200}}, K::KindStem);
        f.line(parent, child, {{1500, 1200}, {1500, 500}}, kind);
        EXPECT_EQ(parent->FindAlignedOutgoingLine(), nullptr)
            << "at the stem's foot, kind " << kind;
        CDiagRelLine *fork = f.line(
            parent, nullptr, {{1500, 1200}, {1500, 1000}, {1000, 1000}, {2000, 1000}}, K::KindFork);
        EXPECT_EQ(parent->FindAlignedOutgoingLine(), fork) << "kind " << kind;
    }
}

TEST(CDiagRelRectLinesTest, FlowLinesOfARectangleAndTheTiesOfTheirObjects)
{
    RectLines f(3);
    auto *flowType = f.type<CDiagRelLineType>(CDiagRelLine::FlowLineSymbolType);
    auto *otherLineType = f.type<CDiagRelLineType>(94);
    auto *tie = f.type<CDictRelType>(CDiagRelLine::AnnotationRelType);
    auto *flowRel = f.type<CDictRelType>(56);

    CDictObj *carried = f.object();
    CDictObj *note1 = f.object();
    CDictObj *note2 = f.object();
    CDictRel *tie1 = f.relation(tie, note1, carried, nullptr);
    CDictRel *tie2 = f.relation(tie, carried, note2, nullptr);
    f.relation(flowRel, carried, note1, nullptr); // not a tie
    CDictRel *flow = f.relation(flowRel, nullptr, nullptr, carried);

    CDiagRelRect *a = f.rect(Rect(0, 300, 400, 0));
    CDiagRelRect *b = f.rect(Rect(1000, 300, 1400, 0));
    const auto typed = [&](CDiagRelLine *l, CObjType *t) {
        l->setType(t);
        l->SetShownElement(flow);
        return l;
    };
    // Two flow lines for the same object: its ties are collected once.
    CDiagRelLine *f1 = typed(f.line(a, b, {{400, 100}, {1000, 100}}), flowType);
    CDiagRelLine *f2 = typed(f.line(a, b, {{400, 200}, {1000, 200}}), flowType);
    typed(f.line(a, b, {{400, 250}, {1000, 250}}), otherLineType);
    CDiagRelLine *back = typed(f.line(b, a, {{1000, 50}, {400, 50}}), flowType);

    struct Case
    {
        CDiagRelRect *rect;
        int direction;
        Lines lines;
        std::vector<CDictRel *> rels;
    };
    const Case cases[] = {
        {a, 0, {f1, f2}, {tie2, tie1}},
        {a, 1, {back}, {tie2, tie1}},
        {b, 0, {back}, {tie2, tie1}},
        {b, 1, {f1, f2}, {tie2, tie1}},
    };
    for (const Case &c : cases) {
        Lines lines;
        std::vector<CDictRel *> rels;
        c.rect->CollectLinesOfType93(c.direction, lines, rels);
        EXPECT_EQ(lines, c.lines) << c.direction;
        EXPECT_EQ(rels, c.rels) << c.direction;
    }
    // A flow line standing for nothing adds no ties.
    back->SetShownElement(nullptr);
    Lines lines;
    std::vector<CDictRel *> rels;
    a->CollectLinesOfType93(1, lines, rels);
    EXPECT_EQ(lines, Lines{back});
    EXPECT_TRUE(rels.empty());
}

TEST(CDiagRelRectLinesTest, TouchesRelatedSymbolByMeetingOrByTheThirdSymbolTie)
{
    RectLines f(3);
    auto *flowRel = f.type<CDictRelType>(56);
    CDictObj *carried = f.object();
    CDictObj *shown = f.object();
    CDictRel *flow = f.relation(flowRel, nullptr, nullptr, carried);

    CDiagRelRect *note = f.rect(Rect(500, 250, 700, 150));
    CDiagRelLine *l = f.line(nullptr, nullptr, {{0, 200}, {1000, 200}});
    l->SetShownElement(flow);
    flow->AddDiagRel(&f.doc, l);

    EXPECT_EQ(note->TouchesRelatedSymbol(f.diagram, carried), 1) << "the carrying line crosses";
    EXPECT_EQ(note->TouchesRelatedSymbol(f.diagram, shown), 0) << "no symbols";
    EXPECT_EQ(note->TouchesRelatedSymbol(nullptr, carried), 0);

    CLijnstuk away(l->polyline());
    for (Point &p : away.points())
        p.y += 1000;
    l->SetPoints(nullptr, away, CDiagRelLine::SetPointsDirect);
    EXPECT_EQ(note->TouchesRelatedSymbol(f.diagram, carried), 0);
    l->setEnd(3, note);
    EXPECT_EQ(note->TouchesRelatedSymbol(f.diagram, carried), 1) << "tied as third symbol";

    // The object's own rectangle meeting the note counts; on another diagram not.
    l->setEnd(3, nullptr);
    CDiagRelRect *own = f.rect(Rect(650, 300, 900, 200));
    own->SetShownElement(shown);
    shown->AddDiagRel(&f.doc, own);
    EXPECT_EQ(note->TouchesRelatedSymbol(f.diagram, shown), 1);
    CDiagObj elsewhere;
    EXPECT_EQ(note->TouchesRelatedSymbol(&elsewhere, shown), 0);
}

// Staffing relations (type 52) told apart by the role on their intermediate.
TEST(CDiagRelRectLinesTest, RelationsByTheRoleOfTheirLink)
{
    RectLines f;
    TypeDictionary &dict = f.scope.dictionary();
    auto role = std::make_unique<CAtrType>();
    role->m_id = 1042;
    role->m_code = QStringLiteral("ROLE");
    role->m_dataType = CAtrType::DtNumber;
    role->m_metaType = CAtrType::MetaSlot;
    role->m_slotIndex = 0;
    CAtrType *roleAtr = role.get();
    dict.AtrTypeList.push_back(std::move(role));

    auto *linkType = f.type<CDictObjType>(48);
    linkType->appendAtrType(roleAtr);
    linkType->m_regularSlots = 1;
    auto *unitType = f.type<CDictObjType>(3);
    auto *personType = f.type<CDictObjType>(5);
    auto *staffing = f.type<CDictRelType>(52);
    auto *otherRel = f.type<CDictRelType>(53);

    CDictObj *activity = f.object();
    const auto link = [&](int32_t value) {
        CDictObj *o = f.object(linkType);
        o->InitAtrValues();
        o->SetAtrValue(CObj::SetNoUndo, nullptr, roleAtr, Variant::fromLong(value));
        return o;
    };
    CDictObj *unit = f.object(unitType);
    CDictObj *person = f.object(personType);
    CDictRel *performer = f.relation(staffing, unit, activity, link(3));
    f.relation(staffing, unit, activity, link(2));   // responsible
    f.relation(staffing, person, activity, link(3)); // other source type
    f.relation(otherRel, unit, activity, link(3));   // other relation type
    f.relation(staffing, unit, activity, nullptr);   // no link
    CDictRel *second = f.relation(staffing, unit, activity, link(3));

    std::vector<CDictRel *> found;
    CDiagRelLine::CollectRelsByLinkAtr(activity, 2, 3, Variant::fromLong(3), found);
    CDiagRelLine::CollectRelsByLinkAtr(activity, 2, 3, Variant::fromLong(3), found);
    EXPECT_EQ(found, (std::vector<CDictRel *>{performer, second}));

    found.clear();
    CDiagRelLine::CollectRelsByLinkAtr(activity, 1, 3, Variant::fromLong(3), found);
    EXPECT_TRUE(found.empty()) << "the activity's outgoing list holds none";
    CDiagRelLine::CollectRelsByLinkAtr(nullptr, 2, 3, Variant::fromLong(3), found);
    EXPECT_TRUE(found.empty());
}

// A product's text line listing the flow-product relations that reach it
// takes, on a diagram, only those whose flows are drawn against the product's
// rectangle; without a symbol (no diagram to look at) it takes them all.
TEST(CDiagRelRectLinesTest, AProductsLineListsTheFlowsDrawnAgainstIt)
{
    RectLines f;
    auto *flowRel = f.type<CDictRelType>(56);
    auto *flowProduct = f.type<CDictRelType>(39);
    CDictObj *product = f.object();
    CDictObj *near = f.object();
    CDictObj *far = f.object();
    CDictRel *carriesNear = f.relation(flowProduct, near, product, nullptr);
    f.relation(flowProduct, far, product, nullptr);

    CDiagRelRect *productRect = f.rect(Rect(500, 250, 700, 150));
    const auto drawFlow = [&](CDictObj *carried, int y) {
        CDictRel *flow = f.relation(flowRel, nullptr, nullptr, carried);
        CDiagRelLine *l = f.line(nullptr, nullptr, {{0, y}, {1000, y}});
        l->SetShownElement(flow);
        flow->AddDiagRel(&f.doc, l);
    };
    drawFlow(near, 200);
    drawFlow(far, 2000);

    CLayTemplObj line;
    line.m_type = CLayTemplObj::SourceOneStep;
    line.m_bin = 0; // the relations, not the objects they reach
    line.m_steps[0].relType.set(flowProduct);
    line.m_steps[0].relStart = 2;
    line.m_steps[0].relEnd = 1;

    const std::vector<CObj *> onDiagram =
        SymbolTexts::CollectRelatedObjs(line, product, f.diagram, productRect);
    EXPECT_EQ(onDiagram, std::vector<CObj *>{carriesNear});
    EXPECT_EQ(SymbolTexts::CollectRelatedObjs(line, product, f.diagram).size(), 2u);

    // Showing the flow objects themselves needs no touch.
    line.m_bin = CLayTemplObj::FlagShowObjects;
    EXPECT_EQ(SymbolTexts::CollectRelatedObjs(line, product, f.diagram, productRect).size(), 2u);
}
