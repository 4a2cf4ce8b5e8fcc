// Simple counted symbols: painting by count, and a symbol that takes, answers
// and copies nothing.
#include "CDiagRelSim.h"

#include "CAtrType.h"

#include "DcRecordingDevice.h"
#include "DrawContext.h"
#include "Variant.h"

#include <gtest/gtest.h>

namespace {

struct Painted
{
    DcRecordingDevice device;
    Rect bounds;
};

// The device belongs to the caller and outlives the DrawContext made here, so the recorded
// operations can still be read after this returns. Draw reports the painted area through
// out.bounds, which stays null when nothing is painted.
void paint(CDiagRelSim &sim, bool shadowPass, Painted &out)
{
    DrawContext dc(&out.device);
    dc.setMapping(DcMapping::model(dc.logPixelsX(), dc.logPixelsY(), 100));
    sim.Draw(dc, shadowPass, &out.bounds);
}

// The caller owns the result; the tests put it in a unique_ptr at once. The rectangle is given as
// left, top, right, bottom with y running upwards, so top 500 lies above bottom 200.
CDiagRelSim *makeSim(int32_t count)
{
    auto *sim = new CDiagRelSim;
    sim->m_rect = Rect(100, 500, 700, 200);
    sim->m_count = count;
    sim->m_fillColour = 0x00FF00;
    return sim;
}

} // namespace

TEST(CDiagRelSimTest, CountDecidesWhatIsPainted)
{
    // Count 0 and the shadow pass paint nothing.
    for (const auto &[count, shadowPass] :
         {std::pair{0, false}, std::pair{0, true}, std::pair{1, true}, std::pair{5, true}}) {
        std::unique_ptr<CDiagRelSim> sim(makeSim(count));
        Painted p;
        paint(*sim, shadowPass, p);
        EXPECT_TRUE(p.device.ops().empty()) << count << " " << shadowPass;
        EXPECT_TRUE(p.bounds.isNull());
        EXPECT_FALSE(sim->m_countRect.has_value());
    }

    // Count 1: the filled shape, no number.
    std::unique_ptr<CDiagRelSim> one(makeSim(1));
    Painted p1;
    paint(*one, false, p1);
    ASSERT_FALSE(p1.device.ops().empty());
    EXPECT_TRUE(p1.device.texts().isEmpty());
    EXPECT_EQ(p1.bounds, Rect(100, 500, 700, 200));
    bool filled = false;
    // One filled operation in the symbol's colour is enough; outlines and other operations may
    // stand beside it.
    for (const DcOp &op : p1.device.ops())
        filled |= op.fill && op.state.brush.color == 0x00FF00;
    EXPECT_TRUE(filled);
    EXPECT_FALSE(one->m_countRect.has_value());
}

TEST(CDiagRelSimTest, CountAboveOneStandsBesideTheTopRightCornerAndIsKept)
{
    std::unique_ptr<CDiagRelSim> sim(makeSim(12));
    Painted p;
    paint(*sim, false, p);
    EXPECT_EQ(p.device.texts(), QStringList{QStringLiteral("12")});
    ASSERT_TRUE(sim->m_countRect.has_value());
    // A copy, not a reference, so that the second painting below can be compared with the first.
    const Rect r = *sim->m_countRect;
    EXPECT_EQ(r.left, 700);     // the symbol's right edge
    EXPECT_EQ(r.top, 500 + 36); // above its top
    EXPECT_GT(r.right, r.left);
    EXPECT_LT(r.bottom, r.top);
    // The bounds hold the symbol and the number.
    EXPECT_EQ(p.bounds.left, 100);
    EXPECT_EQ(p.bounds.top, 536);
    EXPECT_GE(p.bounds.right, r.right);
    EXPECT_EQ(p.bounds.bottom, 200);

    // Painted again after a move, the number keeps its place.
    sim->m_rect.offset(1000, 0);
    Painted again;
    paint(*sim, false, again);
    EXPECT_EQ(*sim->m_countRect, r);
}

TEST(CDiagRelSimTest, TakesAnswersAndCopiesNothing)
{
    std::unique_ptr<CDiagRelSim> sim(makeSim(3));
    CAtrType rectAtr;
    rectAtr.m_id = CDiagRel::AtrRect;
    const Variant moved = Variant::fromLong(7);
    EXPECT_EQ(sim->SetAtrValue(CObj::SetNoUndo, nullptr, &rectAtr, moved), 0);
    EXPECT_EQ(sim->m_rect, Rect(100, 500, 700, 200));

    // The 99 is there to be overwritten: GetAtrValue must not only return false but also leave the
    // caller's value alone.
    Variant value = Variant::fromLong(99);
    EXPECT_FALSE(sim->GetAtrValue(&rectAtr, value));
    EXPECT_EQ(value, Variant::fromLong(99));

    EXPECT_EQ(sim->CopyTo(nullptr, nullptr), nullptr);
    EXPECT_EQ(sim->OffsetBy(nullptr, Size(10, 10), 0, nullptr, nullptr), 0);
    EXPECT_EQ(sim->m_rect, Rect(100, 500, 700, 200));
}
