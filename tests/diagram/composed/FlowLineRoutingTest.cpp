// Relation lines drawn on the demo's flow diagram in the running program: the
// route a new line takes among the symbols, and what editing then does to it.
#include "DiagramEditorFixture.h"

#include <RouteAround.h>

#include <CDictObj.h>

#include <CommandId.h>
#include <NumberedMessages.h>

#include <map>

namespace {

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Whether a line's arrowhead shows: its tip on its target's outline, reached
// by its last segment from outside the target. Just short of the tip, where
// the arrowhead lies, the line runs neither inside the target nor along its
// edge.
bool arrowShows(const CDiagRelLine *line)
{
    const auto &p = line->polyline().points();
    const Rect t = NormalizeLogRect(line->target()->GetRect());
    const Point tip = p.back();
    const bool onOutline =
        PtInLogRect(t, tip)
        && (tip.x == t.left || tip.x == t.right || tip.y == t.top || tip.y == t.bottom);
    size_t i = p.size() - 1;
    while (i > 0 && p[i - 1] == tip)
        --i;
    if (!onOutline || i == 0)
        return false;
    const Point &from = p[i - 1];
    return !PtInLogRect(t, Point(tip.x - sign(tip.x - from.x), tip.y - sign(tip.y - from.y)));
}

class FlowLineRoutingTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        for (CDiagObj *diagram : diagrams(3)) {
            if (diagram->GetName() == QStringLiteral("Selling a bicycle"))
                m_diagram = diagram;
        }
        ASSERT_NE(m_diagram, nullptr);
        m_diagram->m_zoom = 100;
        m_diagram->m_snapToGrid = 0;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    CDiagRelRect *symbolNamed(const QString &name) const { return rectNamed(m_diagram, name); }

    // The rectangles a line does not join.
    std::vector<Rect> othersThan(const CDiagRelLine *line) const
    {
        std::vector<Rect> others;
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            if (rect != line->source() && rect != line->target())
                others.push_back(NormalizeLogRect(rect->GetRect()));
        }
        return others;
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};

} // namespace

TEST_F(FlowLineRoutingTest, ANewLineGoesRoundTheSymbolsBetweenAndItsSegmentsMove)
{
    // Two activities of one column with two symbols between them.
    CDiagRelRect *from = symbolNamed(QStringLiteral("Advise the customer"));
    CDiagRelRect *to = symbolNamed(QStringLiteral("Send the invoice"));
    ASSERT_TRUE(from && to);
    const size_t outgoing = from->m_outgoing.size();
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdAddRelation));
    drag(m_view, pixelOf(m_view, from->GetCenter()), m_view->LPtoDP(to->GetCenter()).toQPoint());
    ASSERT_EQ(from->m_outgoing.size(), outgoing + 1) << qPrintable(m_app.prompt().boxTexts());
    CDiagRelLine *line = from->m_outgoing.back();
    ASSERT_EQ(line->target(), to);
    const std::vector<Point> points = line->polyline().points();
    EXPECT_FALSE(Routing::RouteCrosses(points, othersThan(line)));
    ASSERT_GE(points.size(), 4u);

    // Each inner segment of it can be dragged a little across itself: the
    // route is free, so a small move keeps it free.
    int movedSegments = 0;
    for (size_t s = 1; s + 2 < points.size(); ++s) {
        const std::vector<Point> before = line->polyline().points();
        // A point of the segment where a click takes this line.
        bool selected = false;
        QPoint at;
        for (int k = 1; k < 8 && !selected; ++k) {
            const Point p(before[s].x + (before[s + 1].x - before[s].x) * k / 8,
                          before[s].y + (before[s + 1].y - before[s].y) * k / 8);
            at = pixelOf(m_view, p);
            click(m_view, at);
            selected = m_view->GetSelectedSymbols() == std::vector<CDiagRel *>{line};
        }
        ASSERT_TRUE(selected) << s;
        ResetMsg();
        const QPoint by = before[s].y == before[s + 1].y ? QPoint(0, 6) : QPoint(6, 0);
        drag(m_view, at, at + by);
        EXPECT_NE(PendingMsgNumber(), 81u) << s;
        if (line->polyline().points() != before)
            ++movedSegments;
        EXPECT_FALSE(Routing::RouteCrosses(line->polyline().points(), othersThan(line)));
    }
    EXPECT_GT(movedSegments, 0);
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
}

TEST_F(FlowLineRoutingTest, AfterAlignLeftEveryLineStillEndsOnTheOutlineOfItsTarget)
{
    // Each pair of symbols that Align Left can stack without overlap.
    const std::vector<CDiagRelRect *> rects = rectsOf(m_diagram);
    int aligned = 0;
    for (CDiagRelRect *a : rects) {
        for (CDiagRelRect *b : rects) {
            const Rect ra = NormalizeLogRect(a->GetRect());
            const Rect rb = NormalizeLogRect(b->GetRect());
            if (a == b || ra.left >= rb.left || (ra.top >= rb.bottom && rb.top >= ra.bottom))
                continue;
            m_view->Select(a, CDiagVw::SelClearFirst);
            m_view->Select(b, CDiagVw::SelMakeCurrent);
            if (!m_app.command(CDiagVw::CmdAlignLeft))
                continue;
            if (NormalizeLogRect(b->GetRect()).left != ra.left)
                continue; // refused: it would cover another symbol
            ++aligned;
            for (CDiagRel *symbol : m_diagram->symbols()) {
                auto *line = dynamic_cast<CDiagRelLine *>(symbol);
                if (!line || !line->target() || line->polyline().count() < 2)
                    continue;
                EXPECT_TRUE(arrowShows(line))
                    << qPrintable(b->GetShownElement()->GetName()) << " to "
                    << qPrintable(a->GetShownElement()->GetName()) << ": "
                    << qPrintable(line->GetDisplayName(0));
            }
            ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        }
    }
    EXPECT_GT(aligned, 0);
}

namespace {
// Three activities: the line from the first enters the second by its left
// side, the third stands at the far left below them.
const char *const SideEntrySource = R"(project "Side entry"
object whole  ACT "Handle the order"
object first  ACT "Take the order"
object second ACT "Pack it"
object third  ACT "Send it"
object fourth ACT "Bill it"
relation hFirst  AHI whole first
relation hSecond AHI whole second
relation hThird  AHI whole third
relation hFourth AHI whole fourth
relation fPack   FLO first second
relation fBill   FLO fourth second
diagram flow FDI "Side entry" root whole
symbol sFirst  flow S24 first   100 -100 1440 600
symbol sSecond flow S24 second 3900 -1600 1440 600
symbol sThird  flow S24 third   100 -3000 1440 600
symbol sFourth flow S24 fourth 2000 -100 1440 600
line lPack flow S93 fPack sFirst sSecond
line lBill flow S93 fBill sFourth sSecond
)";

} // namespace

// A line whose end segment is shorter than the way its symbol is aligned,
// or exactly as long, is laid anew: it never turns back through the symbol
// it enters, and its arrowhead still points into it from outside.
TEST_F(DiagramEditorFixture, AlignLeftPastALinesLastBendKeepsItsArrowheadOutside)
{
    m_doc = buildProject(QStringLiteral("Side entry"), QString::fromUtf8(SideEntrySource));
    ASSERT_NE(m_doc, nullptr);
    CDiagObj *diagram = diagrams().front();
    diagram->m_snapToGrid = 0;
    CDiagVw *view = openFromTree(diagram);
    ASSERT_NE(view, nullptr);
    std::map<QString, CDiagRelRect *> rects;
    for (CDiagRelRect *rect : rectsOf(diagram))
        rects[rect->GetShownElement()->GetName()] = rect;
    std::vector<CDiagRelLine *> lines;
    for (CDiagRel *symbol : diagram->symbols())
        if (auto *line = dynamic_cast<CDiagRelLine *>(symbol))
            lines.push_back(line);
    ASSERT_EQ(lines.size(), 2u);
    // As a user may have drawn them: down from the source, then across into
    // the left side of "Pack it". The line from "Bill it" bends exactly where
    // that side will come to lie.
    const Rect second = NormalizeLogRect(rects[QStringLiteral("Pack it")]->GetRect());
    const int middle = (second.top + second.bottom) / 2;
    for (CDiagRelLine *line : lines) {
        CLijnstuk route(line->polyline());
        if (line->source() == rects[QStringLiteral("Take the order")])
            route.points() = {Point(820, -700), Point(820, middle), Point(second.left, middle)};
        else
            route.points() = {Point(2720, -700), Point(2720, -1300), Point(100, -1300),
                              Point(100, middle), Point(second.left, middle)};
        ASSERT_TRUE(line->SetPoints(m_doc, route));
    }
    for (CDiagRelLine *line : lines)
        ASSERT_TRUE(arrowShows(line)) << qPrintable(line->source()->GetShownElement()->GetName());

    // All four selected by clicks, aligned from the menu.
    click(view, pixelOf(view, rects[QStringLiteral("Take the order")]->GetCenter()));
    for (const char *name : {"Pack it", "Send it", "Bill it"})
        click(view, pixelOf(view, rects[QString::fromLatin1(name)]->GetCenter()),
              Qt::ShiftModifier);
    ASSERT_EQ(view->GetSelectedSymbols().size(), 4u);
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdAlignLeft));
    ASSERT_EQ(NormalizeLogRect(rects[QStringLiteral("Pack it")]->GetRect()).left, 100);
    for (CDiagRelLine *line : lines)
        EXPECT_TRUE(arrowShows(line))
            << qPrintable(line->source()->GetShownElement()->GetName()) << ": "
            << line->polyline().points().back().x << "," << line->polyline().points().back().y;
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
}

namespace {
// A decision whose two outcomes go down to the left and to the right.
const char *const OutcomesSource = R"(project "Outcomes"
object whole  ACT "Handle the order"
object check  ACT "Check the order"
object ok     DEC "Complete?"
object ship   ACT "Ship it"
object ask    ACT "Ask the customer"
relation hCheck AHI whole check
relation hShip  AHI whole ship
relation hAsk   AHI whole ask
relation fCheck FLO check ok
relation fYes   FLO ok ship
relation fNo    FLO ok ask
diagram flow FDI "Outcomes" root whole
symbol sCheck flow S24 check 2000  -100 1440 600
symbol sOk    flow S25 ok    2000 -1000 1440 600
symbol sShip  flow S24 ship   100 -2200 1440 600
symbol sAsk   flow S24 ask   3900 -2200 1440 600
line lCheck flow S74 fCheck sCheck sOk
line lYes   flow S77 fYes   sOk    sShip
line lNo    flow S77 fNo    sOk    sAsk
)";
} // namespace

// The labels of a decision's outcomes stand apart, each beside its own line,
// also where both lines leave the decision from one point.
TEST_F(DiagramEditorFixture, TheOutcomeLabelsOfADecisionDoNotOverlap)
{
    m_doc = buildProject(QStringLiteral("Outcomes"), QString::fromUtf8(OutcomesSource));
    ASSERT_NE(m_doc, nullptr);
    CDiagObj *diagram = diagrams().front();
    CDiagVw *view = openFromTree(diagram);
    ASSERT_NE(view, nullptr);
    std::vector<CDiagRelLine *> outcomes;
    for (CDiagRel *symbol : diagram->symbols())
        if (auto *line = dynamic_cast<CDiagRelLine *>(symbol);
            line && line->source() && line->source()->GetShownElement()
            && line->source()->GetShownElement()->GetName() == QStringLiteral("Complete?"))
            outcomes.push_back(line);
    ASSERT_EQ(outcomes.size(), 2u);
    // Both leave from one point, as the routing of a decision's lines has them.
    EXPECT_EQ(outcomes[0]->polyline().points().front(), outcomes[1]->polyline().points().front());

    view->viewport()->grab(); // the labels are placed as they are first drawn
    Rect labels[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(outcomes[size_t(i)]->GetTextLineRect(0, &labels[i]));
        labels[i] = NormalizeLogRect(labels[i]);
    }
    Rect meet;
    EXPECT_FALSE(IntersectRectIncl(labels[0], labels[1], &meet))
        << labels[0].left << "," << labels[0].top << " " << labels[1].left << "," << labels[1].top;
    // Each stands on the side its line goes to.
    for (int i = 0; i < 2; ++i) {
        const Point start = outcomes[size_t(i)]->polyline().points().front();
        const Point end = outcomes[size_t(i)]->polyline().points().back();
        EXPECT_EQ(labels[i].left < start.x, end.x < start.x) << i;
    }
}
