// Selecting on a diagram with the mouse in the running program: clicks,
// Shift-clicks, Select All, rubber bands, and the selection synchronised
// between the diagram and the project tree.
#include "DiagramEditorFixture.h"

#include <CMainFrame.h>

#include <CommandId.h>
#include <UnitConv.h>

#include <QLabel>
#include <QLocale>

namespace {

// Opens the project's first diagram and compares the view's selection with what clicks, modifier
// keys, commands and dragged bands should leave in it. Set-up shares the diagram, its view and its
// rectangles with the tests, which turn model points into pixels before using the mouse. Expected
// sets are worked out from the diagram's own symbols, so they follow its content. The last test
// builds a small project of its own, where two symbols overlap at a known place.
class DiagramSelectTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        ASSERT_FALSE(diagrams().empty());
        m_diagram = diagrams().front();
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_rects = rectsOf(m_diagram);
        // The tests index the rectangles up to m_rects[2], so a diagram with fewer than three
        // stops here.
        ASSERT_GE(m_rects.size(), 3u);
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    std::vector<CDiagRelRect *> m_rects;
};

} // namespace

TEST_F(DiagramSelectTest, AClickSelectsOnlyTheSymbolAndNamesItShiftClickDeselects)
{
    CDiagRelRect *first = m_rects[0];
    CDiagRelRect *second = m_rects[1];
    // The second symbol is selected first, so the click on the other one also shows that a plain
    // click replaces the selection.
    click(m_view, pixelOf(m_view, second->GetCenter()));
    click(m_view, pixelOf(m_view, first->GetCenter()));
    ASSERT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{first});
    const QString name = first->GetShownElement()->GetDisplayName(2);
    EXPECT_EQ(m_app.frame()->messageText(), QStringLiteral("Selected object ") + name);

    // Shift adds, and Shift on a selected symbol takes it away again.
    click(m_view, pixelOf(m_view, second->GetCenter()), Qt::ShiftModifier);
    // The comparison is by order too: the symbol added with Shift comes after the one already
    // selected.
    EXPECT_EQ(m_view->GetSelectedSymbols(), (std::vector<CDiagRel *>{first, second}));
    click(m_view, pixelOf(m_view, first->GetCenter()), Qt::ShiftModifier);
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{second});

    // A click on empty space clears the selection.
    const Rect &e = m_diagram->extent();
    // 100 units inside the bottom right corner; the bottom is the smallest y, so adding moves up
    // into the diagram. A corner at (20000, -28000) gives (19900, -27900).
    click(m_view, pixelOf(m_view, Point(e.right - 100, e.bottom + 100)));
    EXPECT_TRUE(m_view->GetSelectedSymbols().empty());
}

TEST_F(DiagramSelectTest, SelectAllSelectsEverySymbolButTheSimpleOnes)
{
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdSelectAll));
    size_t selectable = 0;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        const bool simple = GetElementClassCode(symbol) == 13;
        selectable += !simple;
        // Checks both directions: a simple symbol must be absent and any other present. The count
        // after the loop rules out extra entries.
        EXPECT_EQ(m_view->FindSelEntry(symbol) != nullptr, !simple);
    }
    EXPECT_EQ(m_view->selection().size(), selectable);
    // The lines are among them: a line's tracker marks its points.
    EXPECT_TRUE(m_app.command(CDiagVw::CmdSelectAllLines));
    for (const auto &entry : m_view->selection())
        EXPECT_TRUE(entry->symbol->IsLineSymbol());
}

TEST_F(DiagramSelectTest, ARubberBandSelectsWhatItTouchesShiftKeepsTheEarlierSelection)
{
    // A band around the first two rectangles only.
    CDiagRelRect *a = m_rects[0];
    CDiagRelRect *b = m_rects[1];
    Rect band = NormalizeLogRect(a->GetRect());
    UnionLogRect(&band, b->GetRect());
    // Widens the band by 30 on all sides. As top is the larger y, it grows by adding and the
    // bottom by subtracting: top -1000 and bottom -2600 become -970 and -2630.
    band = Rect(band.left - 30, band.top + 30, band.right + 30, band.bottom - 30);
    std::vector<CDiagRel *> inside;
    for (CDiagRel *symbol : m_diagram->symbols()) {
        // Touching is enough, so lines that cross the band are expected along with the two
        // rectangles.
        if (symbol->HitsRect(band) && GetElementClassCode(symbol) != 13)
            inside.push_back(symbol);
    }
    ASSERT_GE(inside.size(), 2u);
    // Something must lie outside the band, or selecting everything would pass as well.
    ASSERT_LT(inside.size(), m_diagram->symbols().size());
    // The band must start on empty space.
    const Point start(band.left, band.top);
    ASSERT_EQ(m_view->HitTestSymbols(start, false), nullptr);

    CDiagRel *outside = nullptr;
    for (CDiagRelRect *rect : m_rects) {
        if (std::find(inside.begin(), inside.end(), rect) == inside.end())
            outside = rect;
    }
    ASSERT_NE(outside, nullptr);
    // Selecting a symbol outside the band first shows that a band without Shift drops the earlier
    // selection.
    click(m_view, pixelOf(m_view, outside->GetCenter()));

    const QPoint from = pixelOf(m_view, start);
    const QPoint to = m_view->LPtoDP(Point(band.right, band.bottom)).toQPoint();
    drag(m_view, from, to);
    std::vector<CDiagRel *> got = m_view->GetSelectedSymbols();
    // Both lists are sorted by pointer, because the order in which a band adds symbols is not what
    // is tested.
    std::sort(got.begin(), got.end());
    std::sort(inside.begin(), inside.end());
    EXPECT_EQ(got, inside);

    // With Shift the earlier selection stays.
    click(m_view, pixelOf(m_view, outside->GetCenter()));
    drag(m_view, pixelOf(m_view, start), m_view->LPtoDP(Point(band.right, band.bottom)).toQPoint(),
         Qt::ShiftModifier);
    EXPECT_NE(m_view->FindSelEntry(outside), nullptr);
    EXPECT_EQ(m_view->selection().size(), inside.size() + 1);
}

TEST_F(DiagramSelectTest, SynchronizeSelectionSelectsTheObjectInTheTreeAndBack)
{
    CDiagRelRect *symbol = m_rects[1];
    CObj *object = symbol->GetShownElement();
    ASSERT_NE(object, nullptr);
    click(m_view, pixelOf(m_view, symbol->GetCenter()));
    ASSERT_TRUE(m_app.menuCommand(CDiagVw::CmdSyncSelection));
    CTreeVw *tree = m_app.tree(m_doc);
    EXPECT_EQ(tree->GetActiveItemObject(), object);

    // From the tree: the object's first symbol in the open diagram.
    CDiagRelRect *other = m_rects[2];
    // Puts the selection back on a different symbol, so the result cannot come from the selection
    // already being right.
    click(m_view, pixelOf(m_view, symbol->GetCenter()));
    const QModelIndex item = m_app.treeItem(m_doc, other->GetShownElement());
    ASSERT_TRUE(item.isValid());
    // The tool bar is tried only if the command could not be run from the item's context menu.
    ASSERT_TRUE(m_app.contextCommand(m_doc, item, CTreeVw::CmdSyncSelection)
                || m_app.toolBarCommand(CTreeVw::CmdSyncSelection));
    CDiagRel *first = nullptr;
    for (CDiagRel *s : m_diagram->symbols()) {
        // An object may have several symbols on the diagram, so the expected one is the first in
        // symbol order and not necessarily the rectangle taken above.
        if (!first && s->GetShownElement() == other->GetShownElement())
            first = s;
    }
    EXPECT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{first});
}

TEST_F(DiagramSelectTest, TheStatusPanesShowThePositionAndTheSizeOfTheOnlySelectedSymbol)
{
    QLabel *position = m_app.frame()->pane(CDiagVw::PanePosition);
    QLabel *size = m_app.frame()->pane(CDiagVw::PaneSize);
    QLabel *unit = m_app.frame()->pane(CDiagVw::PaneUnit);
    ASSERT_TRUE(position && size && unit);
    const QString unitText = m_diagram->m_unit == 1   ? QStringLiteral("Cm")
                             : m_diagram->m_unit == 2 ? QStringLiteral("Inch")
                                                      : QString();
    // Builds the expected text with the user's locale and two decimals, so the decimal sign
    // follows the system settings.
    const auto length = [this](int units) {
        return QLocale().toString(UnitsToLength(units, m_diagram->m_unit), 'f', 2);
    };
    CDiagRelRect *rect = m_rects[0];
    const Point centre = rect->GetCenter();
    const QPoint at = pixelOf(m_view, centre);
    QTest::mouseMove(m_view->viewport(), at);
    click(m_view, at);
    // The panes are read only after this explicit refresh of the command state.
    m_app.frame()->updateCommandUi();
    // The expected position is computed back from the whole pixel, since rounding can put it
    // slightly off the centre.
    const Point p = m_view->DPtoLP(Point(at));
    EXPECT_EQ(position->text(),
              QStringLiteral("x: ") + length(p.x) + QStringLiteral(" y: ") + length(p.y));
    const Rect r = rect->GetRect();
    // Absolute values, because the stored rectangle is not normalized here and its sides may be
    // swapped.
    EXPECT_EQ(size->text(), QStringLiteral("w: ") + length(std::abs(r.width()))
                                + QStringLiteral(" h: ") + length(std::abs(r.top - r.bottom)));
    EXPECT_EQ(unit->text(), unitText);

    // Two symbols: no size.
    click(m_view, pixelOf(m_view, m_rects[1]->GetCenter()), Qt::ShiftModifier);
    m_app.frame()->updateCommandUi();
    EXPECT_TRUE(size->text().isEmpty());
}

namespace {
// A fixture without the set-up above, as its test opens a diagram it builds itself.
class DiagramOverlapTest : public DiagramEditorFixture
{};
} // namespace

TEST_F(DiagramOverlapTest, AClickWhereTwoSymbolsOverlapSelectsTheOneOnTop)
{
    m_doc = buildProject(QStringLiteral("Overlap"), QStringLiteral(R"(project "Overlap"
object lower OUN "Lower"
object upper OUN "Upper"
diagram chart OCH "Overlapping"
symbol sLower chart S14 lower 1000 -1000 2000 1000
symbol sUpper chart S14 upper 2000 -1500 2000 1000
)"));
    ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    ASSERT_EQ(diagrams().size(), 1u);
    CDiagObj *diagram = diagrams().front();
    CDiagVw *view = openFromTree(diagram);
    ASSERT_NE(view, nullptr);
    const std::vector<CDiagRelRect *> rects = rectsOf(diagram);
    ASSERT_EQ(rects.size(), 2u);
    // The symbol drawn last lies on top.
    CDiagRelRect *upper = rects.back();
    ASSERT_EQ(upper->GetShownElement()->GetName(), QStringLiteral("Upper"));
    // Read as left, top, width and height, the symbols share x 2000 to 3000 and y -1500 to -2000;
    // the click goes to the middle of that area.
    click(view, pixelOf(view, Point(2500, -1750)));
    EXPECT_EQ(view->GetSelectedSymbols(), std::vector<CDiagRel *>{upper});
}
