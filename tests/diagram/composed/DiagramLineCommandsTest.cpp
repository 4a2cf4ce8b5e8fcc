// Distribute Lines and Renew Line in the running program: the line ends on
// each side of a rectangle are spread evenly, and bent lines routed anew,
// each in one undo step; neither is offered on a tree.
#include "DiagramEditorFixture.h"

#include <CLayTempl.h>
#include <CLijnstuk.h>
#include <CSymRect.h>
#include <SymbolShapes.h>
#include <CommandId.h>
#include <UndoTransaction.h>

#include <map>

namespace {

class DiagramLineCommandsTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2() && !lines(diagram).empty()) {
                m_diagram = diagram;
                break;
            }
        }
        ASSERT_NE(m_diagram, nullptr);
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    static std::vector<CDiagRelLine *> lines(const CDiagObj *diagram)
    {
        std::vector<CDiagRelLine *> found;
        for (CDiagRel *symbol : diagram->symbols()) {
            if (auto *line = dynamic_cast<CDiagRelLine *>(symbol))
                found.push_back(line);
        }
        return found;
    }

    // Where a line meets the rectangle: (side, position along it), the side
    // 0 left, 1 top, 2 right, 3 bottom as the spreading sorts them.
    static std::pair<int, int> endOn(const CDiagRelRect *rect, const CDiagRelLine *line)
    {
        const Rect r = NormalizeLogRect(rect->GetRect());
        const auto &pts = line->polyline().points();
        const Point p = line->target() == rect ? pts.back() : pts.front();
        if (p.x == r.left)
            return {0, p.y};
        if (p.y == r.top)
            return {1, p.x};
        if (p.x == r.right)
            return {2, p.y};
        return {3, p.x};
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};

} // namespace

TEST_F(DiagramLineCommandsTest, DistributeLinesSpreadsTheEndsOnEachSideEvenly)
{
    // The rectangle with the most line ends.
    CDiagRelRect *rect = nullptr;
    size_t most = 0;
    for (CDiagRelRect *candidate : rectsOf(m_diagram)) {
        const size_t ends = candidate->m_incoming.size() + candidate->m_outgoing.size();
        if (ends > most) {
            most = ends;
            rect = candidate;
        }
    }
    ASSERT_NE(rect, nullptr);
    ASSERT_GE(most, 2u);
    m_view->Select(rect, CDiagVw::SelClearFirst);
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdDistributeLines));

    // On each side the ends lie at equal steps along the stretch of the
    // side where the symbol's shape takes lines.
    const Rect r = NormalizeLogRect(rect->GetRect());
    const CSymRect *shape = rect->symRect()    ? rect->symRect()
                            : rect->layTempl() ? rect->layTempl()->symRect()
                                               : nullptr;
    std::map<int, std::vector<int>> sides;
    for (const auto *list : {&rect->m_incoming, &rect->m_outgoing}) {
        for (const CDiagRelLine *line : *list) {
            const auto [side, at] = endOn(rect, line);
            sides[side].push_back(at);
        }
    }
    for (auto &[side, at] : sides) {
        SCOPED_TRACE(side);
        const bool across = side == 1 || side == 3;
        const int shapeSide[] = {3, 2, 4, 1}; // left, top, right, bottom
        Point s1, s2;
        ASSERT_TRUE(GetShapeSidePoints(shape, r, shapeSide[side], &s1, &s2));
        std::sort(at.begin(), at.end());
        if (!across)
            std::reverse(at.begin(), at.end()); // from the upper end down
        const float step = float(across ? s2.x - s1.x : s1.y - s2.y) / float(at.size() + 1);
        for (size_t k = 0; k < at.size(); ++k) {
            const int wanted = s1 == s2 ? (across ? s1.x : s1.y)
                               : across ? int(float(k + 1) * step + float(s1.x))
                                        : int(float(s1.y) - float(k + 1) * step);
            EXPECT_LE(std::abs(at[k] - wanted), 1) << at[k] << " " << wanted;
        }
    }
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));

    // Trees keep their own layout: neither command is offered there.
    const std::vector<CDiagObj *> trees = diagrams(1);
    ASSERT_FALSE(trees.empty());
    CDiagVw *tree = openFromTree(trees.front());
    ASSERT_NE(tree, nullptr);
    tree->Select(rectsOf(trees.front()).front(), CDiagVw::SelClearFirst);
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdDistributeLines));
    for (CDiagRel *symbol : trees.front()->symbols()) {
        if (symbol->IsLineSymbol()) {
            tree->Select(symbol, CDiagVw::SelClearFirst);
            break;
        }
    }
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdRenewLine));
}

// Renew Line routes every selected line between its ends as the line tool
// routes a new one: two lines bent by hand come off their detours in one undo
// step. Renewed again they stay where they are (a line is not its own
// neighbour on its symbol's side) and leave no step, so one Undo brings the
// detours back.
TEST_F(DiagramLineCommandsTest, RenewLineRoutesTheSelectedLinesAsNewOnceAndForAll)
{
    std::vector<CDiagRelLine *> bent;
    for (CDiagRelLine *line : lines(m_diagram)) {
        if (bent.size() < 2 && line->source() && line->target() && line->polyline().count() >= 2)
            bent.push_back(line);
    }
    ASSERT_EQ(bent.size(), 2u);
    std::vector<std::vector<Point>> detour;
    {
        UndoTransaction trx(m_doc);
        for (CDiagRelLine *line : bent) {
            // A detour to the right and back, as a hand might leave it.
            const Point a = line->polyline().points().front();
            const Point b = line->polyline().points().back();
            const int right = std::max(a.x, b.x) + 200;
            CLijnstuk list(line->polyline());
            list.points() = {a, Point(right, a.y), Point(right, b.y), b};
            ASSERT_TRUE(line->SetPoints(m_doc, list));
            detour.push_back(line->polyline().points());
        }
    }
    m_view->Select(bent[0], CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
    m_view->Select(bent[1], 0);
    ASSERT_EQ(m_view->GetSelectedSymbols().size(), 2u);
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdRenewLine)) << qPrintable(m_app.prompt().boxTexts());
    std::vector<std::vector<Point>> renewed;
    for (size_t i = 0; i < bent.size(); ++i) {
        renewed.push_back(bent[i]->polyline().points());
        EXPECT_NE(renewed[i], detour[i]) << i;
        EXPECT_LE(renewed[i].front().x, detour[i][1].x - 200) << i << ": off the detour";
    }
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdRenewLine));
    for (size_t i = 0; i < bent.size(); ++i)
        EXPECT_EQ(bent[i]->polyline().points(), renewed[i]) << i;
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    for (size_t i = 0; i < bent.size(); ++i)
        EXPECT_EQ(bent[i]->polyline().points(), detour[i]) << i;
}
