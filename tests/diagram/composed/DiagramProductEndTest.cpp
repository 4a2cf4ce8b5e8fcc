// A line end dragged onto a product on an input/output diagram where the same
// product already stands, joined to the line's other end: the second join
// would draw the same connection twice.
#include "DiagramEditorFixture.h"

#include <CDictRel.h>

#include <NumberedMessages.h>

namespace {

// "Make" delivers the bicycle and the invoice; the bicycle stands twice.
constexpr const char *ProductsSource = R"(project "Products"
object make ACT "Make"
object bike PRO "Bicycle"
object bill PRO "Invoice"
relation oBike OUT make bike
relation oBill OUT make bill
diagram io IOD "Making"
symbol sMake  io S26 make 100 -1000 1440 600
symbol sBike  io S27 bike 3000 -200 1440 600
symbol sBill  io S27 bill 3000 -1400 1440 600
symbol sBike2 io S27 bike 3000 -2600 1440 600
line lBike io S47 oBike sMake sBike
line lBill io S47 oBill sMake sBill
)";

class DiagramProductEndTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        m_doc = buildProject(QStringLiteral("Products"), QString::fromUtf8(ProductsSource));
        ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
        ASSERT_EQ(diagrams().size(), 1u);
        m_diagram = diagrams().front();
        m_diagram->m_zoom = 100;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_view->UpdateScrollSizes(false);
    }

    CDiagRelRect *symbolAt(int left, int top) const
    {
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            const Rect r = NormalizeLogRect(rect->GetRect());
            if (r.left == left && r.top == top)
                return rect;
        }
        return nullptr;
    }

    // Selects the line and drags its end to the symbol's centre.
    void dragEndTo(CDiagRelLine *line, const CDiagRelRect *onto)
    {
        m_view->Select(line, CDiagVw::SelClearFirst);
        const QPoint target = pixelOf(m_view, onto->GetCenter());
        const QPoint end = m_view->LPtoDP(line->polyline().points().back()).toQPoint();
        drag(m_view, end, target);
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};

} // namespace

TEST_F(DiagramProductEndTest, AProductJoinedByAnotherOfItsSymbolsRefusesTheEndWithMessage46)
{
    CDiagRelRect *make = symbolAt(100, -1000);
    CDiagRelRect *bike = symbolAt(3000, -200);
    CDiagRelRect *bill = symbolAt(3000, -1400);
    CDiagRelRect *bike2 = symbolAt(3000, -2600);
    ASSERT_TRUE(make && bike && bill && bike2);
    ASSERT_EQ(bike->m_incoming.size(), 1u);
    ASSERT_EQ(bill->m_incoming.size(), 1u);
    CDiagRelLine *toBike = bike->m_incoming.front();
    CDiagRelLine *toBill = bill->m_incoming.front();
    auto *billRel = dynamic_cast<CDictRel *>(toBill->GetShownElement());
    ASSERT_NE(billRel, nullptr);
    CDictObj *invoice = billRel->m_target;

    // "Make" already reaches the bicycle through its first symbol.
    const std::vector<Point> points = toBill->polyline().points();
    ResetMsg();
    dragEndTo(toBill, bike2);
    EXPECT_EQ(PendingMsgNumber(), 46u);
    EXPECT_EQ(toBill->target(), bill);
    EXPECT_EQ(billRel->m_target, invoice);
    EXPECT_EQ(toBill->polyline().points(), points);

    // The line that makes that join may move it to the other symbol.
    ResetMsg();
    dragEndTo(toBike, bike2);
    EXPECT_EQ(toBike->target(), bike2) << qPrintable(PendingMsgText());
    EXPECT_TRUE(bike->m_incoming.empty());
}
