// Drawing relation lines between symbols with the relation tool of the
// diagram's tool bar in the running program, through the relation choice.
#include "DiagramEditorFixture.h"

#include <CDlgRelChoice.h>
#include <CRelListCtrl.h>
#include <ToolTables.h>

#include <CDiagRelLineType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <DictRelValidation.h>

#include <CommandId.h>
#include <NumberedMessages.h>

#include <QDialogButtonBox>
#include <QPushButton>

#include <cstdlib>

namespace {

class DiagramRelationToolTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        // A flow diagram and two symbols that a line type of it joins.
        for (CDiagObj *diagram : diagrams()) {
            const auto *type = dynamic_cast<const CDictVwObjType *>(diagram->type());
            if (type && !type->IsGenKind1Or2() && !m_a)
                findPair(diagram);
        }
        ASSERT_NE(m_a, nullptr) << "no two symbols a line tool joins";
        m_diagram->m_zoom = 100;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_view->UpdateScrollSizes(false);
    }

    void findPair(CDiagObj *diagram)
    {
        const std::vector<CDiagRelRect *> rects = rectsOf(diagram);
        for (CDiagRelRect *a : rects) {
            for (CDiagRelRect *b : rects) {
                CDiagRelRect *from = nullptr;
                CDiagRelRect *to = nullptr;
                CDiagRelLineType *lineType = nullptr;
                if (a == b
                    || CDiagRelLine::ValidateNewRelationLine(
                        diagram, a->GetCenter(), b->GetCenter(), nullptr, &from, &to, &lineType)
                    || from != a || to != b)
                    continue;
                m_diagram = diagram;
                m_lineType = lineType;
                m_a = a;
                m_b = b;
                return;
            }
        }
        ResetMsg();
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    CDiagRelLineType *m_lineType = nullptr;
    int m_command = CDiagVw::CmdAddRelation;
    CDiagRelRect *m_a = nullptr;
    CDiagRelRect *m_b = nullptr;
};

} // namespace

TEST_F(DiagramRelationToolTest, AGestureFromAToBMakesOneLineWithTheChosenRelationInOneStep)
{
    // A relation of the line's kind between the two objects that no symbol
    // of this diagram shows yet: the relation choice offers it.
    auto *relType = dynamic_cast<CDictRelType *>(m_lineType->m_dictType);
    auto *source = dynamic_cast<CDictObj *>(m_a->GetShownElement());
    auto *target = dynamic_cast<CDictObj *>(m_b->GetShownElement());
    ASSERT_TRUE(source && target);
    const int32_t trx = m_doc->BeginUndoTrx();
    auto *existing = new CDictRel(m_doc, RelTypeToCreate(relType), nullptr, source, target);
    m_doc->EndUndoTrx(trx);

    const size_t outgoing = m_a->m_outgoing.size();
    const size_t incoming = m_b->m_incoming.size();
    const size_t symbols = m_diagram->symbols().size();
    ASSERT_TRUE(m_app.toolBarCommand(m_command));
    int offered = -1;
    m_app.prompt().dialogAnswers = {[&offered](QDialog &dialog) {
        auto *choice = qobject_cast<CDlgRelChoice *>(&dialog);
        if (!choice)
            return int(QDialog::Rejected);
        offered = choice->list()->topLevelItemCount();
        choice->list()->topLevelItem(0)->setSelected(true);
        choice->buttons()->button(QDialogButtonBox::Ok)->click();
        return choice->result();
    }};
    const QPoint from = pixelOf(m_view, m_a->GetCenter());
    const QPoint to = m_view->LPtoDP(m_b->GetCenter()).toQPoint();
    drag(m_view, from, to);

    EXPECT_EQ(offered, 1) << qPrintable(m_app.prompt().dialogsRun.join(','));
    ASSERT_EQ(m_a->m_outgoing.size(), outgoing + 1) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(m_b->m_incoming.size(), incoming + 1);
    CDiagRelLine *line = m_a->m_outgoing.back();
    EXPECT_EQ(m_b->m_incoming.back(), line);
    EXPECT_EQ(line->GetShownElement(), existing);
    EXPECT_EQ(line->type(), m_lineType);
    EXPECT_EQ(m_diagram->symbols().size(), symbols + 1);
    EXPECT_EQ(m_view->currentType(), nullptr); // the select tool again
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{line});

    // The undone line leaves the selection with the diagram.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_TRUE(m_view->GetSelectedSymbols().empty());
    EXPECT_EQ(m_a->m_outgoing.size(), outgoing);
    EXPECT_EQ(m_b->m_incoming.size(), incoming);
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
}

TEST_F(DiagramRelationToolTest, ANewRelationIsMadeWhenNoneExists)
{
    const size_t objects = m_doc->GetObjList().size();
    ASSERT_TRUE(m_app.toolBarCommand(m_command));
    drag(m_view, pixelOf(m_view, m_a->GetCenter()), m_view->LPtoDP(m_b->GetCenter()).toQPoint());
    ASSERT_FALSE(m_a->m_outgoing.empty()) << qPrintable(m_app.prompt().boxTexts());
    auto *rel = dynamic_cast<CDictRel *>(m_a->m_outgoing.back()->GetShownElement());
    ASSERT_NE(rel, nullptr);
    EXPECT_EQ(rel->m_source, m_a->GetShownElement());
    EXPECT_EQ(rel->m_target, m_b->GetShownElement());
    EXPECT_GT(m_doc->GetObjList().size(), objects);
}

TEST_F(DiagramRelationToolTest, EndsCloserThan70UnitsAreRefusedWithMessage44)
{
    const size_t symbols = m_diagram->symbols().size();
    const size_t objects = m_doc->GetObjList().size();
    ASSERT_TRUE(m_app.toolBarCommand(m_command));
    // From inside A, just over its right edge: 4 pixels are 30 units.
    const Rect r = m_a->GetRect();
    const QPoint from = pixelOf(m_view, Point(r.right - 15, (r.top + r.bottom) / 2));
    drag(m_view, from, from + QPoint(4, 0));
    EXPECT_EQ(PendingMsgNumber(), 44u);
    EXPECT_EQ(m_diagram->symbols().size(), symbols);
    EXPECT_EQ(m_doc->GetObjList().size(), objects);
}

namespace {

// A line drawn from A to B, and a third rectangle C that the line's relation
// may reach from A instead of B.
class DiagramLineEndTest : public DiagramRelationToolTest
{
protected:
    void SetUp() override
    {
        DiagramRelationToolTest::SetUp();
        ASSERT_TRUE(m_app.toolBarCommand(m_command));
        drag(m_view, pixelOf(m_view, m_a->GetCenter()),
             m_view->LPtoDP(m_b->GetCenter()).toQPoint());
        ASSERT_FALSE(m_a->m_outgoing.empty()) << qPrintable(m_app.prompt().boxTexts());
        m_line = m_a->m_outgoing.back();
        m_rel = dynamic_cast<CDictRel *>(m_line->GetShownElement());
        ASSERT_NE(m_rel, nullptr);
        auto *type = dynamic_cast<CDictRelType *>(m_rel->type());
        for (CDiagRelRect *c : rectsOf(m_diagram)) {
            auto *obj = dynamic_cast<CDictObj *>(c->GetShownElement());
            if (c == m_a || c == m_b || !obj || obj == m_rel->m_target
                || !ValidateNewRel(m_doc, m_rel->m_source, 1, obj, type, m_rel, false))
                continue;
            m_c = c;
            break;
        }
        ResetMsg();
    }

    // Drags the line's last point to a model point; the line is selected.
    void dragEndTo(const Point &to)
    {
        m_view->Select(m_line, CDiagVw::SelClearFirst);
        const QPoint target = pixelOf(m_view, to);
        const QPoint end = m_view->LPtoDP(m_line->polyline().points().back()).toQPoint();
        drag(m_view, end, target);
    }

    CDiagRelLine *m_line = nullptr;
    CDictRel *m_rel = nullptr;
    CDiagRelRect *m_c = nullptr;
};

} // namespace

TEST_F(DiagramLineEndTest, AnEndDroppedOnAnotherRectangleTakesTheRelationAlongInOneStep)
{
    ASSERT_NE(m_c, nullptr) << "no third symbol the relation may reach";
    CDictObj *oldTarget = m_rel->m_target;
    dragEndTo(m_c->GetCenter());

    EXPECT_EQ(m_line->target(), m_c) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(m_rel->m_target, m_c->GetShownElement());
    EXPECT_NE(std::find(m_c->m_incoming.begin(), m_c->m_incoming.end(), m_line),
              m_c->m_incoming.end());
    EXPECT_EQ(std::find(m_b->m_incoming.begin(), m_b->m_incoming.end(), m_line),
              m_b->m_incoming.end());
    // The line now ends on C's outline.
    const Point end = m_line->polyline().points().back();
    const Rect c = NormalizeLogRect(m_c->GetRect());
    EXPECT_TRUE(c.left <= end.x && end.x <= c.right && c.bottom <= end.y && end.y <= c.top);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_line->target(), m_b);
    EXPECT_EQ(m_rel->m_target, oldTarget);
}

TEST_F(DiagramLineEndTest, RefusedDropsLeaveLineAndRelationAsTheyWere)
{
    const struct
    {
        const char *what;
        Point to;
        uint32_t message;
    } cases[] = {
        {"the end's own symbol", m_b->GetCenter() + Size(0, -30), 44},
        {"the symbol at the other end", m_a->GetCenter(), 45},
    };
    CDictObj *target = m_rel->m_target;
    const std::vector<Point> points = m_line->polyline().points();
    for (const auto &c : cases) {
        ResetMsg();
        dragEndTo(c.to);
        EXPECT_EQ(PendingMsgNumber(), c.message) << c.what;
        EXPECT_EQ(m_line->target(), m_b) << c.what;
        EXPECT_EQ(m_rel->m_target, target) << c.what;
        EXPECT_EQ(m_line->polyline().points(), points) << c.what;
    }
}

TEST_F(DiagramLineEndTest, AnEndDroppedOnEmptySpaceComesOffItsSymbolButNotBothEnds)
{
    // Empty space: points beside B that no symbol covers.
    const Rect b = NormalizeLogRect(m_b->GetRect());
    std::vector<Point> empty;
    for (int dx = 200; dx < 4000 && empty.size() < 2; dx += 200) {
        for (const Point &p : {Point(b.right + dx, b.top), Point(b.left - dx, b.bottom)}) {
            if (empty.size() < 2 && m_diagram->ContainsPoints(&p, 1)
                && !m_view->HitTestSymbols(p, false))
                empty.push_back(p);
        }
    }
    ASSERT_EQ(empty.size(), 2u);
    CDictObj *target = m_rel->m_target;
    const std::vector<Point> points = m_line->polyline().points();

    dragEndTo(empty[0]);
    EXPECT_EQ(m_line->target(), nullptr) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(std::find(m_b->m_incoming.begin(), m_b->m_incoming.end(), m_line),
              m_b->m_incoming.end());
    const Point end = m_line->polyline().points().back();
    EXPECT_LE(std::abs(end.x - empty[0].x) + std::abs(end.y - empty[0].y), 100)
        << end.x << "," << end.y;
    EXPECT_EQ(m_rel->m_target, target); // the relation keeps its objects
    EXPECT_EQ(m_line->source(), m_a);

    // With that end loose the other stays on its symbol.
    ResetMsg();
    m_view->Select(m_line, CDiagVw::SelClearFirst);
    const std::vector<Point> loose = m_line->polyline().points();
    const QPoint to = pixelOf(m_view, empty[1]);
    drag(m_view, m_view->LPtoDP(loose.front()).toQPoint(), to);
    EXPECT_EQ(PendingMsgNumber(), 42u);
    EXPECT_EQ(m_line->source(), m_a);
    EXPECT_EQ(m_line->polyline().points(), loose);

    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(m_line->target(), m_b);
    EXPECT_EQ(m_line->polyline().points(), points);
}

TEST_F(DiagramEditorFixture, OnAnOrgChartTheManagesAndConsistsOfButtonsChooseTheLineType)
{
    // The organisation chart with units and positions: the one with most symbols.
    CDiagObj *chart = nullptr;
    for (CDiagObj *diagram : diagrams()) {
        if (diagram->type() && diagram->type()->m_id == 11
            && FindToolType(diagram->type(), CDiagVw::CmdAddRelation)
            && (!chart || diagram->symbols().size() > chart->symbols().size()))
            chart = diagram;
    }
    ASSERT_NE(chart, nullptr);
    const auto *chartType = dynamic_cast<const CDictVwObjType *>(chart->type());
    ASSERT_NE(chartType, nullptr);
    chart->m_zoom = 100;
    CDiagVw *view = openFromTree(chart);
    ASSERT_NE(view, nullptr);
    view->UpdateScrollSizes(false);

    // Two symbols that a line of the type joins, where nothing of the type
    // leaves the first (each position manages one unit), and nothing of it
    // reaches the second (each unit has one manager) or, for a unit's part,
    // leaves it (no cycle closes).
    const auto pairFor = [&](const CDiagRelType *type, bool part) {
        const auto hasOfType = [type](std::span<CDiagRelLine *const> lines) {
            return std::any_of(lines.begin(), lines.end(),
                               [type](CDiagRelLine *l) { return l->type() == type; });
        };
        for (CDiagRelRect *x : rectsOf(chart)) {
            for (CDiagRelRect *y : rectsOf(chart)) {
                CDiagRelRect *from = nullptr;
                CDiagRelRect *to = nullptr;
                CDiagRelLineType *lineType = nullptr;
                if (x != y && !hasOfType(x->m_outgoing)
                    && !hasOfType(part ? y->m_outgoing : y->m_incoming)
                    && !CDiagRelLine::ValidateNewRelationLine(chart, x->GetCenter(), y->GetCenter(),
                                                              type, &from, &to, &lineType)
                    && lineType == type && from == x && to == y)
                    return std::make_pair(x, y);
            }
        }
        return std::pair<CDiagRelRect *, CDiagRelRect *>();
    };

    const auto typeOf = [chartType](int32_t id) -> const CDiagRelType * {
        for (const CDiagRelType *t : chartType->m_diagSymbolTypes) {
            if (t && t->m_id == id)
                return t;
        }
        return nullptr;
    };

    // The buttons are offered only while the relation tool is current.
    EXPECT_FALSE(m_app.isEnabled(CDiagVw::CmdManages));
    // 'Manages': a position's line to a unit it is to manage.
    const CDiagRelType *manages = typeOf(CDiagVw::ManagesLineType);
    ASSERT_NE(manages, nullptr);
    const auto [a, b] = pairFor(manages, false);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdAddRelation));
    ASSERT_TRUE(m_app.isEnabled(CDiagVw::CmdManages));
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdManages));
    EXPECT_EQ(view->relationChoice(), CDiagVw::CmdManages);
    const size_t outgoing = a->m_outgoing.size();
    drag(view, pixelOf(view, a->GetCenter()), view->LPtoDP(b->GetCenter()).toQPoint());
    ASSERT_EQ(a->m_outgoing.size(), outgoing + 1)
        << PendingMsgNumber() << qPrintable(m_app.prompt().boxTexts());
    CDiagRelLine *line = a->m_outgoing.back();
    EXPECT_EQ(line->type(), manages);
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(a->m_outgoing.size(), outgoing);

    // 'Consists of': a unit's line to another unit takes the part-of type,
    // whose rules the demo's units, each already part of one, refuse.
    const CDiagRelType *consists = typeOf(CDiagVw::ConsistsOfLineType);
    ASSERT_NE(consists, nullptr);
    const auto [c, d] = pairFor(consists, true);
    ASSERT_TRUE(c && d);
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdAddRelation));
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdConsistsOf));
    EXPECT_EQ(view->relationChoice(), CDiagVw::CmdConsistsOf);
    const size_t symbols = chart->symbols().size();
    ResetMsg();
    drag(view, pixelOf(view, c->GetCenter()), view->LPtoDP(d->GetCenter()).toQPoint());
    EXPECT_EQ(chart->symbols().size(), symbols);
    EXPECT_EQ(PendingMsgNumber(), 11u);
    EXPECT_TRUE(PendingMsgText().contains(QStringLiteral("consists of")))
        << qPrintable(PendingMsgText());

    // Where both line types join the ends, the choice decides: with a
    // 'Manages' line allowed from unit to unit, the same gesture makes a
    // 'Manages' relation, which the dictionary allows only from a position
    // (message 9 in place of 11).
    auto *managesLine = dynamic_cast<CDiagRelLineType *>(const_cast<CDiagRelType *>(manages));
    ASSERT_NE(managesLine, nullptr);
    const auto roles = managesLine->m_rectTypes;
    managesLine->m_rectTypes[0] = managesLine->m_rectTypes[1];
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdAddRelation));
    ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdManages));
    ResetMsg();
    const size_t before = c->m_outgoing.size();
    drag(view, pixelOf(view, c->GetCenter()), view->LPtoDP(d->GetCenter()).toQPoint());
    managesLine->m_rectTypes = roles;
    EXPECT_EQ(c->m_outgoing.size(), before);
    EXPECT_EQ(PendingMsgNumber(), 9u) << qPrintable(PendingMsgText());
}
