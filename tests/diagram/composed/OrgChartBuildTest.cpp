// An organisation chart built by hand in the running program: a new chart
// from the wizard, units and positions hung below their units with the tools
// and by drops from the tree, and the chart moved by its root.
#include "DiagramEditorFixture.h"

#include <CDlgSelObj.h>

#include <CNewDiagWiz1.h>
#include <CNewDiagWiz2.h>
#include <CPropSht3.h>

#include <CDiagRelType.h>
#include <CDictObj.h>
#include <CDictRel.h>

#include <CommandId.h>
#include <NumberedMessages.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWizard>

#include <climits>

namespace {

constexpr int OrgChart = 11;
constexpr int AddLineUnit = 33025;
constexpr int AddPosition = 33027;
constexpr int UnitLine = 17;
constexpr int MembershipLine = 18;
constexpr int ManagementLine = 112;

// The horizontal runs of a line's points.
struct OrgChartBarRun
{
    int y, left, right;
};

std::vector<OrgChartBarRun> orgChartBarRuns(const CDiagRelLine *line)
{
    std::vector<OrgChartBarRun> runs;
    const auto &points = line->polyline().points();
    for (size_t i = 1; i < points.size(); ++i) {
        if (points[i].y == points[i - 1].y && points[i].x != points[i - 1].x)
            runs.push_back({points[i].y, std::min(points[i].x, points[i - 1].x),
                            std::max(points[i].x, points[i - 1].x)});
    }
    return runs;
}

// Answers the select-or-create dialog with a new name.
ScriptedPrompt::DialogAnswer typeAndOk(const QString &name)
{
    return [name](QDialog &dialog) {
        auto *sel = qobject_cast<CDlgSelObj *>(&dialog);
        if (!sel)
            return int(QDialog::Rejected);
        sel->nameEdit()->selectAll();
        QTest::keyClicks(sel->nameEdit(), name);
        sel->buttons()->button(QDialogButtonBox::Ok)->click();
        return sel->result();
    };
}

class OrgChartBuildTest : public DiagramEditorFixture
{
protected:
    CDictObj *named(const QString &name) const
    {
        for (const auto &obj : m_doc->GetObjList()) {
            auto *dict = dynamic_cast<CDictObj *>(obj.get());
            if (dict && !dynamic_cast<CDictVwObj *>(dict) && dict->GetName() == name)
                return dict;
        }
        return nullptr;
    }

    static CDiagRelRect *symbolOf(const CDiagObj *chart, const CObj *obj)
    {
        for (CDiagRelRect *rect : rectsOf(chart)) {
            if (obj && rect->GetShownElement() == obj)
                return rect;
        }
        return nullptr;
    }

    // The line that joins two rectangles, either way.
    static CDiagRelLine *lineBetween(const CDiagRelRect *a, const CDiagRelRect *b)
    {
        for (CDiagRelLine *line : a->m_outgoing) {
            if (line->target() == b)
                return line;
        }
        for (CDiagRelLine *line : a->m_incoming) {
            if (line->source() == b)
                return line;
        }
        return nullptr;
    }

    // A new organisation chart of the root from the tree's context menu,
    // with the root alone on it, opened.
    CDiagObj *newChart(CDictObj *root)
    {
        m_app.prompt().dialogAnswers = {[root](QDialog &dialog) {
            auto *wizard = qobject_cast<CPropSht3 *>(&dialog);
            if (!wizard)
                return int(QDialog::Rejected);
            CNewDiagWiz1 *first = wizard->first();
            first->setRootChoice(CNewDiagWiz1::ExistingRoot);
            first->setRoot(root);
            wizard->next();
            if (auto *levels = qobject_cast<CNewDiagWiz2 *>(wizard->currentPage()))
                levels->setLevels(1);
            wizard->button(QWizard::FinishButton)->click();
            return wizard->result();
        }};
        const std::vector<CDiagObj *> before = diagrams(1);
        if (!m_app.contextCommand(m_doc, m_app.treeGroup(m_doc, OrgChart), CTreeVw::CmdAdd))
            return nullptr;
        const std::vector<CDiagObj *> after = diagrams(1);
        if (after.size() != before.size() + 1)
            return nullptr;
        CDiagObj *chart = after.back();
        m_view = qobject_cast<CDiagVw *>(CDictVw::viewOf(chart));
        if (!m_view)
            return nullptr;
        m_view->setLogPixels(96);
        m_view->GetParentFrame()->resize(900, 700);
        ComposedApp::processEvents();
        return chart;
    }

    // The demo's organisation chart at 100 %, opened from the tree; with
    // `snap` off, a drag moves by the pixels dragged. Null when it cannot open.
    CDiagObj *openDemoChart(bool snap = true)
    {
        CDiagObj *chart = diagrams(1).front();
        chart->m_zoom = 100;
        if (!snap)
            chart->m_snapToGrid = 0;
        m_view = openFromTree(chart);
        return m_view ? chart : nullptr;
    }

    // A new chart of the demo's company with its root alone on it.
    CDiagObj *newChartOfTheCompany()
    {
        CDictObj *board = named(QStringLiteral("DemoComp"));
        return board ? newChart(board) : nullptr;
    }

    // Drops the object from the tree on the symbol of its parent; the
    // child's symbol, or null.
    CDiagRelRect *dropUnder(CDiagObj *chart, CDictObj *child, CDictObj *parent)
    {
        CDiagRelRect *at = symbolOf(chart, parent);
        if (!at)
            return nullptr;
        const QPoint pixel = pixelOf(m_view, at->GetCenter());
        if (ComposedApp::dropObjects(m_view->viewport(), m_doc, {child}, pixel) != Qt::CopyAction)
            return nullptr;
        return symbolOf(chart, child);
    }

    // Hangs a new object below the parent's symbol with a tool.
    CDiagRelRect *addUnder(CDiagObj *chart, int tool, const QString &name, CDictObj *parent)
    {
        CDiagRelRect *at = symbolOf(chart, parent);
        if (!at || !m_app.toolBarCommand(tool))
            return nullptr;
        m_app.prompt().dialogAnswers = {typeAndOk(name)};
        click(m_view, pixelOf(m_view, at->GetCenter()));
        return symbolOf(chart, named(name));
    }

    // The child hangs below the parent by a line of the type that shows a
    // relation between their objects in the direction the relation runs.
    void expectHangsBelow(const CDiagRelRect *child, const CDiagRelRect *parent, int lineType)
    {
        ASSERT_TRUE(child && parent);
        const QString name = child->GetShownElement()->GetName();
        EXPECT_LT(NormalizeLogRect(child->GetRect()).top,
                  NormalizeLogRect(parent->GetRect()).bottom)
            << qPrintable(name);
        CDiagRelLine *line = lineBetween(child, parent);
        ASSERT_NE(line, nullptr) << qPrintable(name);
        EXPECT_EQ(line->type()->m_id, lineType) << qPrintable(name);
        auto *rel = dynamic_cast<CDictRel *>(line->GetShownElement());
        ASSERT_NE(rel, nullptr) << qPrintable(name);
        EXPECT_EQ(rel->m_source, line->source()->GetShownElement()) << qPrintable(name);
        EXPECT_EQ(rel->m_target, line->target()->GetShownElement()) << qPrintable(name);
        EXPECT_EQ(rel->type(), static_cast<const CDiagRelType *>(line->type())->m_dictType);
    }

    // Every rectangle lies inside the diagram and meets no other.
    static void expectEachInAPlaceOfItsOwn(const CDiagObj *chart)
    {
        const std::vector<CDiagRelRect *> rects = rectsOf(chart);
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rect r = NormalizeLogRect(rects[i]->GetRect());
            EXPECT_TRUE(chart->ContainsRect(r));
            for (size_t j = i + 1; j < rects.size(); ++j)
                EXPECT_FALSE(rects[j]->Intersects(r, false))
                    << qPrintable(rects[i]->GetShownElement()->GetName()) << " / "
                    << qPrintable(rects[j]->GetShownElement()->GetName());
        }
    }

    // Each unit stands with its positions below it, clear of the other units
    // and theirs (the units named left to right), and the bars of two units'
    // lines never run into one another.
    void expectUnitsStandApart(const CDiagObj *chart, const QStringList &units)
    {
        struct Column
        {
            int left = INT_MAX, right = INT_MIN;
            std::vector<OrgChartBarRun> bars;
        };
        std::vector<Column> columns;
        for (const QString &name : units) {
            CDiagRelRect *unit = symbolOf(chart, named(name));
            ASSERT_NE(unit, nullptr);
            Column column;
            const Rect own = NormalizeLogRect(unit->GetRect());
            column.left = own.left;
            column.right = own.right;
            for (CDiagRelLine *line : unit->m_incoming) {
                CDiagRelRect *position = line->source();
                if (!position || position->GetShownElement()->type()->m_id != 1)
                    continue;
                const Rect r = NormalizeLogRect(position->GetRect());
                column.left = std::min(column.left, r.left);
                column.right = std::max(column.right, r.right);
                for (const OrgChartBarRun &run : orgChartBarRuns(line))
                    column.bars.push_back(run);
            }
            columns.push_back(column);
        }
        for (size_t i = 1; i < columns.size(); ++i) {
            EXPECT_LT(columns[i - 1].right, columns[i].left) << qPrintable(units[int(i)]);
            for (const OrgChartBarRun &a : columns[i - 1].bars) {
                for (const OrgChartBarRun &b : columns[i].bars)
                    EXPECT_FALSE(a.y == b.y && a.right >= b.left && b.right >= a.left)
                        << qPrintable(units[int(i - 1)]) << " / " << qPrintable(units[int(i)]);
            }
        }
    }

    CDiagVw *m_view = nullptr;
};

// How many relations leave or reach the object.
size_t relationCount(const CDictObj *obj)
{
    return obj->m_outgoing.size() + obj->m_incoming.size();
}

} // namespace

TEST_F(OrgChartBuildTest, TheDemosChartIsBuiltAgainFromAnEmptyChartWithToolsAndDrops)
{
    CDiagObj *chart = newChartOfTheCompany();
    ASSERT_NE(chart, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(rectsOf(chart).size(), 1u);

    // The units and positions of the demo, each dropped from the tree on its
    // unit: the relations they have already are the lines' relations.
    struct Drop
    {
        const char *child;
        const char *parent;
        int lineType;
    };
    const Drop drops[] = {{"Sales", "DemoComp", UnitLine},
                          {"Workshop", "DemoComp", UnitLine},
                          {"Administration", "DemoComp", UnitLine},
                          {"Director", "DemoComp", ManagementLine},
                          {"Sales manager", "Sales", ManagementLine},
                          {"Salesperson", "Sales", MembershipLine},
                          {"Mechanic", "Workshop", MembershipLine},
                          {"Bookkeeper", "Administration", MembershipLine}};
    for (const Drop &d : drops) {
        CDictObj *child = named(QString::fromUtf8(d.child));
        CDictObj *parent = named(QString::fromUtf8(d.parent));
        ASSERT_TRUE(child && parent) << d.child;
        const size_t relations = relationCount(child);
        CDiagRelRect *symbol = dropUnder(chart, child, parent);
        ASSERT_NE(symbol, nullptr) << d.child << ": " << qPrintable(m_app.prompt().boxTexts());
        expectHangsBelow(symbol, symbolOf(chart, parent), d.lineType);
        EXPECT_EQ(relationCount(child), relations) << d.child;
    }

    // New ones with the tools: a position below a unit is a member of it.
    CDiagRelRect *night = addUnder(chart, AddLineUnit, QStringLiteral("Night shift"),
                                   named(QStringLiteral("Workshop")));
    expectHangsBelow(night, symbolOf(chart, named(QStringLiteral("Workshop"))), UnitLine);
    CDiagRelRect *apprentice = addUnder(chart, AddPosition, QStringLiteral("Apprentice"),
                                        named(QStringLiteral("Workshop")));
    expectHangsBelow(apprentice, symbolOf(chart, named(QStringLiteral("Workshop"))),
                     MembershipLine);
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());

    // Every symbol has a place of its own inside the diagram.
    EXPECT_EQ(rectsOf(chart).size(), 11u);
    expectEachInAPlaceOfItsOwn(chart);
    m_view->viewport()->grab().save(QCoreApplication::applicationDirPath()
                                    + QStringLiteral("/OrgChartBuildTest-built.png"));

    // The tool's position goes in one undo step, its new relation with it.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(symbolOf(chart, named(QStringLiteral("Apprentice"))), nullptr);
    EXPECT_EQ(rectsOf(chart).size(), 10u);
}

TEST_F(OrgChartBuildTest, APositionBelowAUnitAtThePagesEdgeGrowsTheDiagram)
{
    CDiagObj *chart = openDemoChart();
    ASSERT_NE(chart, nullptr);
    // The demo's chart reaches the right edge of its page: a position below
    // its rightmost unit takes its place beside the one there.
    CDiagRelRect *admin = symbolOf(chart, named(QStringLiteral("Administration")));
    ASSERT_NE(admin, nullptr);
    const Size size = chart->size();
    CDiagRelRect *clerk = addUnder(chart, AddPosition, QStringLiteral("Clerk"),
                                   named(QStringLiteral("Administration")));
    ASSERT_NE(clerk, nullptr) << qPrintable(m_app.prompt().boxTexts());
    expectHangsBelow(clerk, admin, MembershipLine);
    EXPECT_GT(chart->size().cx, size.cx);
    EXPECT_TRUE(chart->ContainsRect(NormalizeLogRect(clerk->GetRect())));
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());

    // Undo gives the diagram its size back with the position.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(symbolOf(chart, named(QStringLiteral("Clerk"))), nullptr);
    EXPECT_EQ(chart->size(), size);
}

TEST_F(OrgChartBuildTest, MovingTheRootMovesTheWholeChartWithItsPositions)
{
    CDiagObj *chart = openDemoChart(false);
    ASSERT_NE(chart, nullptr);
    CDiagRelRect *root = symbolOf(chart, chart->root());
    ASSERT_NE(root, nullptr);
    const Rect rootBefore = root->GetRect();
    std::vector<std::pair<CDiagRelRect *, Rect>> before;
    for (CDiagRelRect *rect : rectsOf(chart))
        before.emplace_back(rect, rect->GetRect());

    // Dragged an inch to the left, where the page has room.
    const QPoint from = pixelOf(m_view, root->GetCenter());
    drag(m_view, from, from - QPoint(96, 0));
    const int dx = root->GetRect().left - rootBefore.left;
    ASSERT_LT(dx, 0) << qPrintable(m_app.prompt().boxTexts());
    for (const auto &[rect, old] : before) {
        EXPECT_EQ(rect->GetRect(), old.translated(dx, 0))
            << qPrintable(rect->GetShownElement()->GetName());
    }
    // Each line still runs between the outlines of the two it joins.
    for (CDiagRel *symbol : chart->symbols()) {
        auto *line = dynamic_cast<CDiagRelLine *>(symbol);
        if (!line || !line->source() || !line->target())
            continue;
        const auto &points = line->polyline().points();
        ASSERT_GE(points.size(), 2u);
        const Rect s = NormalizeLogRect(line->source()->GetRect());
        const Rect t = NormalizeLogRect(line->target()->GetRect());
        EXPECT_TRUE(PtInLogRect(s, points.front()) && PtInLogRect(t, points.back()))
            << qPrintable(line->GetDisplayName(0));
    }
}

TEST_F(OrgChartBuildTest, ARefusedLineOrDropSaysWhyOnce)
{
    CDiagObj *chart = openDemoChart();
    ASSERT_NE(chart, nullptr);
    const auto at = [&](const char *name) {
        CDiagRelRect *rect = symbolOf(chart, named(QString::fromUtf8(name)));
        return rect ? pixelOf(m_view, rect->GetCenter()) : QPoint();
    };
    // A position that is on no chart yet.
    const int32_t trx = m_doc->BeginUndoTrx();
    new CDictObj(m_doc, named(QStringLiteral("Director"))->type(), QStringLiteral("Trainee"));
    m_doc->EndUndoTrx(trx);
    const size_t symbols = chart->symbols().size();
    struct Case
    {
        const char *from;
        const char *to;
        bool drop;
        const char *message;
    };
    const Case cases[] = {
        // No line type joins two positions.
        {"Salesperson", "Mechanic", false, "Error(47)"},
        // A unit above its own parent closes a cycle.
        {"Sales", "DemoComp", false, "Error(12)"},
        // Nothing hangs below a position.
        {"Trainee", "Mechanic", true, "Error(47)"},
    };
    for (const Case &c : cases) {
        m_app.prompt().boxes.clear();
        if (c.drop) {
            // The object of the first, dropped from the tree on the second.
            ComposedApp::dropObjects(m_view->viewport(), m_doc, {named(QString::fromUtf8(c.from))},
                                     at(c.to));
        } else {
            ASSERT_TRUE(m_app.toolBarCommand(CDiagVw::CmdAddRelation));
            drag(m_view, at(c.from), at(c.to));
        }
        ASSERT_EQ(m_app.prompt().boxes.size(), 1)
            << c.from << " -> " << c.to << ": " << qPrintable(m_app.prompt().boxTexts());
        EXPECT_TRUE(m_app.prompt().boxes.front().text.startsWith(QString::fromUtf8(c.message)))
            << qPrintable(m_app.prompt().boxTexts());
        EXPECT_EQ(chart->symbols().size(), symbols);
    }
}

TEST_F(OrgChartBuildTest, PositionsAddedUnderUnitsHangFromTheirOwnUnitAndStayApart)
{
    // A chart built from its root alone, as a new user builds one: three
    // units, then positions under each in turn.
    CDiagObj *chart = newChartOfTheCompany();
    ASSERT_NE(chart, nullptr) << qPrintable(m_app.prompt().boxTexts());
    const QStringList units{QStringLiteral("Bakehouse"), QStringLiteral("Shop"),
                            QStringLiteral("Office")};
    for (const QString &unit : units)
        ASSERT_NE(addUnder(chart, AddLineUnit, unit, chart->root()), nullptr) << qPrintable(unit);
    const struct
    {
        const char *unit;
        const char *position;
    } positions[] = {{"Bakehouse", "Baker"},     {"Bakehouse", "Head baker"},
                     {"Shop", "Shop manager"},   {"Shop", "Shop assistant"},
                     {"Office", "Office clerk"}, {"Bakehouse", "Apprentice baker"},
                     {"Office", "Bookkeeper 2"}};
    for (const auto &p : positions) {
        SCOPED_TRACE(p.position);
        CDictObj *unit = named(QString::fromUtf8(p.unit));
        CDiagRelRect *made = addUnder(chart, AddPosition, QString::fromUtf8(p.position), unit);
        ASSERT_NE(made, nullptr) << p.position << ": " << qPrintable(m_app.prompt().boxTexts());
        expectHangsBelow(made, symbolOf(chart, unit), MembershipLine);
        // Also before the units right of it have positions of their own.
        expectUnitsStandApart(chart, units);
    }
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    m_view->setLogPixels(40);
    ComposedApp::processEvents();
    m_view->viewport()->grab().save(QCoreApplication::applicationDirPath()
                                    + QStringLiteral("/OrgChartBuildTest-positions.png"));

    expectUnitsStandApart(chart, units);
    // Nothing overlaps, and all stays inside the diagram.
    expectEachInAPlaceOfItsOwn(chart);
}

TEST_F(OrgChartBuildTest, PositionsAddedOnTheDemosChartMakeRoomBesideTheirUnit)
{
    // The demo's units stand closer than new ones: each new position below
    // Workshop or Sales pushes the units right of it aside.
    CDiagObj *chart = openDemoChart();
    ASSERT_NE(chart, nullptr);
    const struct
    {
        const char *unit;
        const char *position;
    } positions[] = {{"Workshop", "Fitter"},
                     {"Sales", "Cashier"},
                     {"Workshop", "Trainee mechanic"},
                     {"Sales", "Sales trainee"}};
    for (const auto &p : positions) {
        CDictObj *unit = named(QString::fromUtf8(p.unit));
        CDiagRelRect *made = addUnder(chart, AddPosition, QString::fromUtf8(p.position), unit);
        ASSERT_NE(made, nullptr) << p.position << ": " << qPrintable(m_app.prompt().boxTexts());
        expectHangsBelow(made, symbolOf(chart, unit), MembershipLine);
    }
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    expectUnitsStandApart(chart, {QStringLiteral("Sales"), QStringLiteral("Workshop"),
                                  QStringLiteral("Administration")});
    expectEachInAPlaceOfItsOwn(chart);
    // The whole chart, for a person to look at.
    m_view->setLogPixels(40);
    ComposedApp::processEvents();
    m_view->viewport()->grab().save(QCoreApplication::applicationDirPath()
                                    + QStringLiteral("/OrgChartBuildTest-demo-positions.png"));
}

TEST_F(OrgChartBuildTest, AUnitMovesSidewaysWithItsPositionsWhereThereIsRoom)
{
    CDiagObj *chart = openDemoChart(false);
    ASSERT_NE(chart, nullptr);
    CDiagRelRect *workshop = symbolOf(chart, named(QStringLiteral("Workshop")));
    CDiagRelRect *mechanic = symbolOf(chart, named(QStringLiteral("Mechanic")));
    ASSERT_TRUE(workshop && mechanic);
    const Rect unitBefore = workshop->GetRect();
    const Rect positionBefore = mechanic->GetRect();

    // A tenth of an inch to the left: the gaps to Sales and its positions
    // are wider than that.
    const QPoint from = pixelOf(m_view, workshop->GetCenter());
    drag(m_view, from, from - QPoint(10, 0));
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    const int dx = workshop->GetRect().left - unitBefore.left;
    EXPECT_LT(dx, 0);
    EXPECT_EQ(workshop->GetRect(), unitBefore.translated(dx, 0));
    EXPECT_EQ(mechanic->GetRect(), positionBefore.translated(dx, 0));
    // The position's line still joins the two.
    CDiagRelLine *line = lineBetween(mechanic, workshop);
    ASSERT_NE(line, nullptr);
    const auto &points = line->polyline().points();
    ASSERT_GE(points.size(), 2u);
    EXPECT_TRUE(PtInLogRect(NormalizeLogRect(mechanic->GetRect()), points.front()));
    EXPECT_TRUE(PtInLogRect(NormalizeLogRect(workshop->GetRect()), points.back()));
}

TEST_F(OrgChartBuildTest, APositionsLineTakesTheLineStylesItsRelationAllows)
{
    CDiagObj *chart = openDemoChart(false);
    ASSERT_NE(chart, nullptr);
    enum : int {
        FirstStyle = 33120,
        ForkLine = 33121,
        ShiftedRightWing = 33122,
        LastStyle = 33128,
    };
    const struct
    {
        const char *position;
        const char *unit;
        // The line styles the tool bar offers for the position's line, and
        // the one given.
        QList<int> offered;
        int style;
        int kind;
    } cases[] = {
        // A member's line is a shifted right wing or nothing else.
        {"Mechanic",
         "Workshop",
         {ShiftedRightWing},
         ShiftedRightWing,
         CDiagRelLine::KindShiftedRightWing},
        // A manager's line any fork or wing.
        {"Sales manager",
         "Sales",
         {33121, 33122, 33123, 33124, 33127, 33128},
         ForkLine,
         CDiagRelLine::KindFork},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        CDiagRelRect *position = symbolOf(chart, named(QString::fromUtf8(c.position)));
        CDiagRelRect *unit = symbolOf(chart, named(QString::fromUtf8(c.unit)));
        ASSERT_TRUE(position && unit);
        CDiagRelLine *line = lineBetween(position, unit);
        ASSERT_NE(line, nullptr);
        const CObj *relation = line->GetShownElement();
        const std::vector<Point> before = line->polyline().points();
        const Rect positionBefore = position->GetRect();

        // A click on the line selects it; the tool bar offers its styles.
        const Point mid((before[0].x + before[1].x) / 2, (before[0].y + before[1].y) / 2);
        click(m_view, pixelOf(m_view, mid));
        ASSERT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{line});
        QList<int> offered;
        for (int style = FirstStyle; style <= LastStyle; ++style) {
            if (m_app.isEnabled(style))
                offered.append(style);
        }
        EXPECT_EQ(offered, c.offered);
        ASSERT_TRUE(m_app.toolBarCommand(c.style)) << qPrintable(m_app.prompt().boxTexts());
        EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());

        // The unit's new fork or wing, selected, carries the position's line,
        // which still shows its relation from the position up to the unit.
        ASSERT_EQ(m_view->GetSelectedSymbols().size(), 1u);
        auto *shared = dynamic_cast<CDiagRelLine *>(m_view->GetSelectedSymbols().front());
        ASSERT_NE(shared, nullptr);
        EXPECT_EQ(shared->kind(), c.kind);
        EXPECT_EQ(shared->source(), unit);
        EXPECT_EQ(shared->target(), nullptr);
        EXPECT_EQ(line->FindJoinedLine(), shared);
        EXPECT_EQ(line->source(), position);
        EXPECT_EQ(line->target(), unit);
        EXPECT_EQ(line->GetShownElement(), relation);
        EXPECT_TRUE(
            PtInLogRect(NormalizeLogRect(position->GetRect()), line->polyline().points().front()));
        EXPECT_FALSE(
            PtInLogRect(NormalizeLogRect(unit->GetRect()), line->polyline().points().back()));
        expectEachInAPlaceOfItsOwn(chart);

        // The unit moves with its positions and the lines between them.
        const Rect unitBefore = unit->GetRect();
        const Rect positionStyled = position->GetRect();
        const std::vector<Point> sharedPoints = shared->polyline().points();
        const std::vector<Point> linePoints = line->polyline().points();
        const QPoint from = pixelOf(m_view, unit->GetCenter());
        drag(m_view, from, from - QPoint(10, 0));
        EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
        const int dx = unit->GetRect().left - unitBefore.left;
        EXPECT_LT(dx, 0);
        EXPECT_EQ(position->GetRect(), positionStyled.translated(dx, 0));
        const auto moved = [dx](std::vector<Point> points) {
            for (Point &p : points)
                p.x += dx;
            return points;
        };
        EXPECT_EQ(std::vector<Point>(shared->polyline().points()), moved(sharedPoints));
        EXPECT_EQ(std::vector<Point>(line->polyline().points()), moved(linePoints));

        // Two undo steps: the move, then the style.
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
        EXPECT_EQ(line->FindJoinedLine(), nullptr);
        EXPECT_EQ(std::vector<Point>(line->polyline().points()), before);
        EXPECT_EQ(position->GetRect(), positionBefore);
        const std::vector<CDiagRel *> symbols = chart->symbols();
        EXPECT_EQ(std::find(symbols.begin(), symbols.end(), shared), symbols.end());
    }
}

TEST_F(OrgChartBuildTest, MembersLinesMadeWingsShareOneSpineTheirPositionsOneBelowAnother)
{
    CDiagObj *chart = openDemoChart(false);
    ASSERT_NE(chart, nullptr);
    CDictObj *workshop = named(QStringLiteral("Workshop"));
    CDiagRelRect *unit = symbolOf(chart, workshop);
    CDiagRelRect *mechanic = symbolOf(chart, named(QStringLiteral("Mechanic")));
    // A second position beside the first: the first's wing pushes it aside.
    CDiagRelRect *fitter = addUnder(chart, AddPosition, QStringLiteral("Fitter"), workshop);
    ASSERT_TRUE(unit && mechanic && fitter) << qPrintable(m_app.prompt().boxTexts());
    CDiagRelLine *first = lineBetween(mechanic, unit);
    CDiagRelLine *second = lineBetween(fitter, unit);
    ASSERT_TRUE(first && second);
    const auto shiftedWing = [&](CDiagRelLine *line) {
        m_view->Select(line, CDiagVw::SelClearFirst | CDiagVw::SelMakeCurrent);
        return m_app.toolBarCommand(33122);
    };
    ASSERT_TRUE(shiftedWing(first)) << qPrintable(m_app.prompt().boxTexts());
    CDiagRelLine *wing = first->FindJoinedLine();
    ASSERT_NE(wing, nullptr);
    const Rect fitterBefore = fitter->GetRect();
    const std::vector<Point> spineBefore = wing->polyline().points();

    // The second joins the first's wing, its position under the first.
    ASSERT_TRUE(shiftedWing(second)) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_TRUE(m_app.prompt().boxes.isEmpty()) << qPrintable(m_app.prompt().boxTexts());
    EXPECT_EQ(second->FindJoinedLine(), wing);
    EXPECT_EQ(first->FindJoinedLine(), wing);
    const Rect upper = NormalizeLogRect(mechanic->GetRect());
    const Rect lower = NormalizeLogRect(fitter->GetRect());
    EXPECT_EQ(lower.left, upper.left);
    EXPECT_LT(lower.top, upper.bottom);
    // The spine reaches down to the lower branch, which meets the position.
    const auto &branch = second->polyline().points();
    ASSERT_EQ(branch.size(), 2u);
    EXPECT_EQ(wing->polyline().points().back(), branch.back());
    EXPECT_TRUE(PtInLogRect(lower, branch.front()));
    expectEachInAPlaceOfItsOwn(chart);

    // One undo step.
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(fitter->GetRect(), fitterBefore);
    EXPECT_EQ(std::vector<Point>(wing->polyline().points()), spineBefore);
    EXPECT_EQ(second->FindJoinedLine(), nullptr);
}
