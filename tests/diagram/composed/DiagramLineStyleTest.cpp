// The line styles of a tree's lines in the running program: a fork or wing
// that carries one line becomes that normal line, and a normal line branches
// into a fork or wing again, each in one undo step.
#include "DiagramEditorFixture.h"
#include "UnitChartSource.h"

#include <CommandId.h>
#include <NumberedMessages.h>

namespace {

// Runs the line style commands, bar drags and Balance Fork on tree diagrams and checks points,
// selection, messages and undo. The first three tests let findNormalLineDown choose a line and
// leave it in m_line with its diagram in m_diagram; the balance tests build a chart or look one up
// by name. Fork Line keeps the line object as the drop to the child and adds a new symbol for the
// fork, which is why the tests reach the fork through FindJoinedLine. Model y grows upwards, so
// moving down lowers y, and at zoom 100 one pixel is 7.5 units.
enum : int {
    NormalLine = 33120,
    ForkLine = 33121,
    RightWing = 33124,
};

// Starts without a diagram or line: a test has to set m_diagram, itself or through
// findNormalLineDown, before it calls inDiagram.
class DiagramLineStyleTest : public DiagramEditorFixture
{
protected:
    // A tree diagram with a normal line straight down from a parent to its
    // child, hanging on nothing.
    bool findNormalLineDown()
    {
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (!type || !type->IsGenKind1Or2())
                continue;
            for (CDiagRel *symbol : diagram->symbols()) {
                auto *line = dynamic_cast<CDiagRelLine *>(symbol);
                // Both ends must be rectangles, since the tests use parent and child, and a joined
                // line would mean that this one already hangs on a fork or wing.
                if (!line || line->editKind() != CDiagRelLine::KindNormal || !line->source()
                    || !line->target() || line->FindJoinedLine())
                    continue;
                const auto &p = line->polyline().points();
                // Compares the first two points: the same x and a lower second y, as in (500,
                // -800) to (500, -1400).
                if (p.size() >= 2 && p[0].x == p[1].x && p[1].y < p[0].y) {
                    m_diagram = diagram;
                    m_line = line;
                    return true;
                }
            }
        }
        return false;
    }

    // The length of a fork's bar, from its leftmost to its rightmost point.
    static int barWidth(const CDiagRelLine *fork)
    {
        // Point 0 is the stem's start at the parent and is left out; points 1 to 3 lie on the bar,
        // so the fork needs at least four points. With x values 1000, 1000 and 1360 the width is
        // 360.
        const auto &p = fork->polyline().points();
        const auto [left, right] = std::minmax({p[1].x, p[2].x, p[3].x});
        return right - left;
    }

    bool inDiagram(const CDiagRel *symbol) const
    {
        // Compares pointers without following them, so it can also be asked about a fork that has
        // left the diagram.
        const std::vector<CDiagRel *> all = m_diagram->symbols();
        return std::find(all.begin(), all.end(), symbol) != all.end();
    }

    // The line of the diagram from the symbol of one named object to that
    // of another.
    static CDiagRelLine *lineBetween(const CDiagObj *diagram, const QString &from,
                                     const QString &to)
    {
        // The null check matters for forks, which have no target: they fail the match instead of
        // being dereferenced. A rectangle at a line's end must show an object.
        const auto named = [](const CDiagRel *symbol, const QString &name) {
            return symbol && symbol->GetShownElement()->GetName() == name;
        };
        for (CDiagRel *symbol : diagram->symbols()) {
            auto *line = dynamic_cast<CDiagRelLine *>(symbol);
            if (line && named(line->source(), from) && named(line->target(), to))
                return line;
        }
        return nullptr;
    }

    // Makes the line a fork with Fork Line, as the user does; the fork.
    CDiagRelLine *forkFrom(CDiagVw *view, CDiagRelLine *line)
    {
        // The style commands act on the selection, so the line is made the only selected and the
        // current symbol first.
        view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        if (!m_app.command(ForkLine))
            return nullptr;
        // The line itself now hangs on the new fork. Null here or above both mean that no fork
        // came about, and callers assert on it.
        return line->FindJoinedLine();
    }

    CDiagObj *m_diagram = nullptr;
    CDiagRelLine *m_line = nullptr;
};

} // namespace

TEST_F(DiagramLineStyleTest, ANormalLineBranchesIntoAForkAndTheForkBecomesTheLineAgain)
{
    ASSERT_TRUE(findNormalLineDown()) << "no line straight down on the demo's trees";
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    CDiagRelLine *line = m_line;
    CDiagRelRect *parent = line->source();
    CDiagRelRect *child = line->target();
    // The points before any command; the second undo at the end must restore exactly these.
    const std::vector<Point> before = line->polyline().points();

    view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    // Free forms never; a normal line is no normal line again.
    EXPECT_FALSE(m_app.isEnabled(33125));
    EXPECT_FALSE(m_app.isEnabled(33126));
    EXPECT_FALSE(m_app.isEnabled(NormalLine));
    ASSERT_TRUE(m_app.isEnabled(ForkLine));
    // A wing is offered only while the child has no lines going out to children of its own.
    EXPECT_EQ(m_app.isEnabled(RightWing), child->m_outgoing.empty());
    ASSERT_TRUE(m_app.command(ForkLine));
    // The command leaves the new fork as the only selected symbol, in place of the line.
    ASSERT_EQ(view->GetSelectedSymbols().size(), 1u);
    auto *fork = dynamic_cast<CDiagRelLine *>(view->GetSelectedSymbols().front());
    ASSERT_NE(fork, nullptr);
    EXPECT_NE(fork, line);
    EXPECT_EQ(fork->kind(), CDiagRelLine::KindFork);
    EXPECT_EQ(fork->source(), parent);
    EXPECT_EQ(fork->target(), nullptr);
    EXPECT_EQ(fork->GetShownElement(), nullptr);
    // The fork takes over the place where the line left the parent, while the line keeps the end
    // on the child's top edge.
    EXPECT_EQ(fork->polyline().points().front(), before.front());
    EXPECT_EQ(line->FindJoinedLine(), fork);
    EXPECT_EQ(line->target(), child);
    EXPECT_EQ(line->polyline().points().back().y, NormalizeLogRect(child->GetRect()).top);
    // The state between the two commands, kept to check that the first undo returns to it and no
    // further.
    const std::vector<Point> forkPoints = fork->polyline().points();
    const std::vector<Point> dropPoints = line->polyline().points();

    // The fork carries one line: it becomes that line again.
    ASSERT_TRUE(m_app.isEnabled(NormalLine));
    ASSERT_TRUE(m_app.command(NormalLine));
    // The fork leaves the diagram and the surviving line gets its source back at the old starting
    // point.
    EXPECT_FALSE(inDiagram(fork));
    EXPECT_EQ(line->kind(), CDiagRelLine::KindNormal);
    EXPECT_EQ(line->source(), parent);
    EXPECT_EQ(line->target(), child);
    EXPECT_EQ(line->polyline().points().front(), before.front());
    EXPECT_EQ(line->FindJoinedLine(), nullptr);
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{line});

    // One undo step each.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // This undo takes back Normal Line only, so the fork is there again with the line hanging on
    // it.
    EXPECT_TRUE(inDiagram(fork));
    EXPECT_EQ(fork->polyline().points(), forkPoints);
    EXPECT_EQ(line->polyline().points(), dropPoints);
    EXPECT_EQ(line->FindJoinedLine(), fork);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // The second undo takes back Fork Line, which leaves the single line as it was found.
    EXPECT_FALSE(inDiagram(fork));
    EXPECT_EQ(line->polyline().points(), before);
    EXPECT_EQ(line->FindJoinedLine(), nullptr);
}

TEST_F(DiagramLineStyleTest, ALineTooShortForABarTakesTheSubtreeDownToTheLevelSpacing)
{
    ASSERT_TRUE(findNormalLineDown()) << "no line straight down on the demo's trees";
    m_diagram->m_zoom = 100;
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    CDiagRelLine *line = m_line;
    CDiagRelRect *child = line->target();
    const auto gap = [&] {
        // Reads the symbols afresh at each call, so the same expression gives the distance before
        // and after the drag. It runs from the line's start at the parent down to the child's top
        // edge.
        return line->polyline().points().front().y - NormalizeLogRect(child->GetRect()).top;
    };
    // The child dragged up close below its parent.
    const QPoint centre = pixelOf(view, child->GetCenter());
    // Aims to leave a gap of 150 units. The surplus is turned into pixels at 96 per 720 units: a
    // gap of 900 gives 750 * 96 / 720 = 100 pixels up.
    drag(view, centre, centre - QPoint(0, (gap() - 150) * 96 / 720));
    ASSERT_GT(gap(), 0) << qPrintable(PendingMsgText());
    // Below 360 units the bar, which sits 360 under the line's start, would not fit above the
    // child.
    ASSERT_LT(gap(), 360) << qPrintable(PendingMsgText());

    std::vector<CDiagRel *> below;
    child->CollectSubtree(100, below);
    // The child is entered by hand ahead of its subtree, since it has to move by the same distance
    // as the symbols below it.
    std::vector<std::pair<CDiagRel *, Rect>> before{{child, child->GetRect()}};
    for (CDiagRel *symbol : below) {
        // Lines are left out because the check below shifts whole rectangles; the line to the
        // child, for one, is stretched and not shifted.
        if (!symbol->IsLineSymbol())
            before.emplace_back(symbol, symbol->GetRect());
    }
    const std::vector<Point> shortLine = line->polyline().points();
    // Taken before the command, as gap() changes with it. The result is negative, meaning down: a
    // gap of 150 gives 150 - 720 = -570.
    const int dy = gap() - 720;

    view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.command(ForkLine));
    // The child's top lands 720 units below the line's start, and the bar checked further on lies
    // halfway, at 360.
    EXPECT_EQ(NormalizeLogRect(child->GetRect()).top, shortLine.front().y - 720);
    for (const auto &[symbol, rect] : before)
        EXPECT_EQ(symbol->GetRect(), rect.translated(0, dy))
            << symbol->GetDisplayName(0).toStdString();
    CDiagRelLine *fork = line->FindJoinedLine();
    ASSERT_NE(fork, nullptr);
    EXPECT_EQ(fork->polyline().points()[1].y, shortLine.front().y - 360);
    EXPECT_EQ(line->polyline().points().back().y, NormalizeLogRect(child->GetRect()).top);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    for (const auto &[symbol, rect] : before)
        EXPECT_EQ(symbol->GetRect(), rect);
    // One undo has to bring back the subtree, the short line and the diagram without a fork, all
    // together.
    EXPECT_EQ(line->polyline().points(), shortLine);
    EXPECT_FALSE(inDiagram(fork));
}

TEST_F(DiagramLineStyleTest, AForksBarDragsUpAndDownWithItsDropsInOneUndoStep)
{
    ASSERT_TRUE(findNormalLineDown()) << "no line straight down on the demo's trees";
    m_diagram->m_zoom = 100;
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);
    CDiagRelLine *line = m_line;
    CDiagRelRect *child = line->target();
    view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    ASSERT_TRUE(m_app.command(ForkLine));
    CDiagRelLine *fork = line->FindJoinedLine();
    ASSERT_NE(fork, nullptr);
    // The child moved aside, so that the bar reaches over to it.
    for (int dx : {48, -48}) {
        const QPoint centre = pixelOf(view, child->GetCenter());
        drag(view, centre, centre + QPoint(dx, 0));
        // 48 pixels are 360 units. If the move to the right did not widen the bar to at least 90
        // units, the loop tries the left, starting from wherever the child now is.
        if (barWidth(fork) >= 90)
            break;
    }
    // Taken after the child has been moved aside, so the undo and the refused drags are compared
    // with the widened bar.
    const std::vector<Point> bar = fork->polyline().points();
    const std::vector<Point> drop = line->polyline().points();
    ASSERT_GE(barWidth(fork), 90) << qPrintable(PendingMsgText());
    ASSERT_EQ(line->FindJoinedLine(), fork);

    // 12 pixels down at 100 % are 90 units.
    const auto [left, right] = std::minmax({bar[1].x, bar[2].x, bar[3].x});
    // Gripping the bar halfway keeps the press away from both of its ends.
    const Point middle((left + right) / 2, bar[1].y);
    view->Select(fork, CDiagVw::SelClearFirst);
    QPoint at = pixelOf(view, middle);
    drag(view, at, at + QPoint(0, 12));
    const std::vector<Point> moved = fork->polyline().points();
    ASSERT_EQ(moved.size(), bar.size());
    // The stem's start stays on the parent while the other points of the fork go down, so the stem
    // grows longer.
    EXPECT_EQ(moved[0], bar[0]);
    for (size_t i = 1; i < bar.size(); ++i)
        EXPECT_EQ(moved[i], bar[i] + Size(0, -90)) << i;
    // Only the drop's upper end follows the bar; its lower end stays on the child, so the drop
    // gets shorter.
    EXPECT_EQ(line->polyline().points().front(), drop.front() + Size(0, -90));
    EXPECT_EQ(line->polyline().points().back(), drop.back());
    EXPECT_EQ(line->FindJoinedLine(), fork);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(fork->polyline().points(), bar);
    EXPECT_EQ(line->polyline().points(), drop);

    // Up into the parent, or down onto the child: refused, nothing moves.
    const Rect parent = NormalizeLogRect(fork->source()->GetRect());
    const Rect below = NormalizeLogRect(child->GetRect());
    const struct
    {
        const char *what;
        // Each target lies 90 units inside the rectangle: above the parent's bottom edge, or below
        // the child's top edge.
        int toY;
    } cases[] = {{"into the parent", parent.bottom + 90}, {"onto the child", below.top - 90}};
    for (const auto &c : cases) {
        view->Select(fork, CDiagVw::SelClearFirst);
        at = pixelOf(view, middle);
        // Clears any message left by earlier steps, so that number 80 can only come from this
        // drag.
        ResetMsg();
        drag(view, at, pixelOf(view, Point(middle.x, c.toY)));
        EXPECT_EQ(PendingMsgNumber(), 80u) << c.what;
        EXPECT_EQ(fork->polyline().points(), bar) << c.what;
        EXPECT_EQ(line->polyline().points(), drop) << c.what;
    }
}

// Balance Fork from the Format menu on a fork whose only child hangs right
// of the parent: the child comes under the stem with the bar following, in
// one undo step. With a unit standing
// where the child would go, the balance is refused once, the unit in the way
// is selected and nothing moves.
TEST_F(DiagramLineStyleTest, BalanceForkCentresTheChildUnderTheStemOrSaysOnceWhatIsInTheWay)
{
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "blocked" : "free");
        const QString source =
            UnitChart::source(QStringLiteral("Balance"),
                              {{"Aside", 4600, -1700}, {"Other", 3000, -1900, nullptr, blocked}});
        // The flag goes into the name as 0 or 1, so the two runs build projects of different
        // names.
        m_doc = buildProject(QStringLiteral("Balance%1").arg(blocked), source);
        ASSERT_NE(m_doc, nullptr);
        m_diagram = diagrams().front();
        m_diagram->m_zoom = 100;
        CDiagVw *view = openFromTree(m_diagram);
        ASSERT_NE(view, nullptr);
        CDiagRelLine *line = nullptr;
        CDiagRelRect *other = nullptr;
        for (CDiagRel *symbol : m_diagram->symbols()) {
            // Keeps the last line met, which is enough for a chart with one line. The other unit
            // is needed in the blocked run alone.
            if (auto *l = dynamic_cast<CDiagRelLine *>(symbol))
                line = l;
            auto *r = dynamic_cast<CDiagRelRect *>(symbol);
            if (r && r->GetShownElement()->GetName() == QStringLiteral("Other"))
                other = r;
        }
        ASSERT_NE(line, nullptr);
        CDiagRelRect *child = line->target();
        view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        ASSERT_TRUE(m_app.command(ForkLine)) << qPrintable(m_app.prompt().boxTexts());
        CDiagRelLine *fork = line->FindJoinedLine();
        ASSERT_NE(fork, nullptr);
        const std::vector<Point> bar = fork->polyline().points();
        const Rect aside = child->GetRect();
        const int stemX = bar[1].x;
        // How far the drop hangs to the right of the stem, and so how far the balance must move
        // the child left: a drop at 4600 and a stem at 3000 would give 1600.
        const int d = line->polyline().points().front().x - stemX;
        ASSERT_GT(d, 2);
        // Taken with the fork already made, because a refused balance must leave the fork in place
        // too.
        const DiagramSnapshot before(m_diagram);

        view->Select(fork, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        // Messages from building or forking are dropped, so the count below covers the balance
        // alone.
        m_app.prompt().boxes.clear();
        ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdBalanceFork));
        if (blocked) {
            ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
            EXPECT_TRUE(m_app.prompt().boxes.front().text.contains(QLatin1String("(63)")))
                << qPrintable(m_app.prompt().boxTexts());
            EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{other});
            EXPECT_TRUE(DiagramSnapshot(m_diagram) == before);
            // A refused balance has moved nothing, so the checks of the move and its undo are for
            // the free run only.
            continue;
        }
        EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(line->polyline().points().front().x, stemX);
        // The child moves sideways by exactly d; its height on the chart and its size stay.
        EXPECT_EQ(child->GetRect(), Rect(aside.left - d, aside.top, aside.right - d, aside.bottom));
        EXPECT_EQ(fork->polyline().points()[1], bar[1]) << "the stem stays";

        // In balance now: a second Balance changes nothing and leaves no
        // step, so one Undo takes back the first.
        const DiagramSnapshot balanced(m_diagram);
        ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdBalanceFork));
        EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_TRUE(DiagramSnapshot(m_diagram) == balanced);
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        // Back to the bar as forked, not to the plain line: had the second balance left a step,
        // this undo would not reach the first one.
        EXPECT_EQ(fork->polyline().points(), bar);
        EXPECT_EQ(child->GetRect(), aside);
    }
}

// The lines of one parent meet where they branch: a fork's child that comes
// under the stem touches its sibling's line there, and that is no obstacle.
TEST_F(DiagramLineStyleTest, BalanceForkBesideASiblingsLineBringsTheChildUnderTheStem)
{
    m_doc = buildProject(QStringLiteral("Siblings"),
                         UnitChart::source(QStringLiteral("Siblings"),
                                           {{"Left", 900, -1700}, {"Right", 4800, -1700}}));
    ASSERT_NE(m_doc, nullptr);
    m_diagram = diagrams().front();
    // The zoom is left alone here, since this test gives commands and compares model units without
    // using the mouse.
    CDiagVw *view = openFromTree(m_diagram);
    ASSERT_NE(view, nullptr);
    CDiagRelLine *line = lineBetween(m_diagram, QStringLiteral("Top"), QStringLiteral("Left"));
    ASSERT_NE(line, nullptr);
    CDiagRelLine *fork = forkFrom(view, line);
    ASSERT_NE(fork, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const int stemX = fork->polyline().points()[1].x;
    // Read after the fork was made, as the undo at the end takes back the balance only.
    const Rect left = line->target()->GetRect();

    view->Select(fork, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    m_app.prompt().boxes.clear();
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdBalanceFork));
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(line->polyline().points().front().x, stemX);
    // Both the drop and the child's middle must be on the stem, so the child is centred and not
    // merely touching it.
    EXPECT_EQ(line->target()->GetRect().center().x, stemX);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(line->target()->GetRect(), left);
}

namespace {
// Puts a symbol into words for a failure message. Missing ends and symbols without an object
// become "?", so a fork from DemoComp reads "line DemoComp -> ? kind" and its number.
std::string describe(const CDiagRel *symbol)
{
    const auto name = [](const CDiagRel *s) {
        return s && s->GetShownElement() ? s->GetShownElement()->GetName().toStdString()
                                         : std::string("?");
    };
    if (const auto *line = dynamic_cast<const CDiagRelLine *>(symbol))
        return "line " + name(line->source()) + " -> " + name(line->target()) + " kind "
               + std::to_string(line->kind());
    return name(symbol);
}
} // namespace

// On the demo's chart a fork made from the line down to Sales cannot come
// into balance: Sales would land on Workshop. One message, Workshop selected,
// nothing moved.
TEST_F(DiagramLineStyleTest, BalanceForkOnTheDemoChartSelectsTheUnitSalesWouldLandOn)
{
    CDiagObj *chart = nullptr;
    for (CDiagObj *diagram : diagrams()) {
        if (diagram->GetName() == QStringLiteral("Organisation of DemoComp"))
            chart = diagram;
    }
    ASSERT_NE(chart, nullptr);
    m_diagram = chart;
    CDiagVw *view = openFromTree(chart);
    ASSERT_NE(view, nullptr);
    CDiagRelRect *sales = rectNamed(chart, QStringLiteral("Sales"));
    CDiagRelRect *workshop = rectNamed(chart, QStringLiteral("Workshop"));
    ASSERT_TRUE(sales && workshop);
    CDiagRelLine *line = lineBetween(chart, QStringLiteral("DemoComp"), QStringLiteral("Sales"));
    ASSERT_NE(line, nullptr);
    CDiagRelLine *fork = forkFrom(view, line);
    ASSERT_NE(fork, nullptr) << qPrintable(m_app.prompt().boxTexts());
    // Includes the fork, so the comparison at the end shows that the refused balance moved neither
    // it nor any rectangle.
    const DiagramSnapshot before(chart);

    view->Select(fork, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    m_app.prompt().boxes.clear();
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdBalanceFork));
    ASSERT_EQ(m_app.prompt().boxes.size(), 1) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes.front().text.contains(QLatin1String("(63)")));
    const std::vector<CDiagRel *> selected = view->GetSelectedSymbols();
    // Stops the test unless exactly one symbol is selected, as front() on an empty list is
    // undefined.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected.front(), workshop) << describe(selected.front());
    EXPECT_TRUE(DiagramSnapshot(chart) == before);
}
