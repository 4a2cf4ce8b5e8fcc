// The line styles of a tree's fork: the structural line becomes a wing, a
// shifted wing or a fork again, and the lines hanging on it follow.
#include "CDiagRelLineTestSupport.h"

#include <gtest/gtest.h>

namespace {

using P = std::vector<Point>;

struct ForkFixture
{
    LineDiagram d{1, Size(14400, 14400)};
    CDiagRelRect *parent = d.rect(Rect(2000, 0, 3440, -720));
    CDiagRelRect *left = d.rect(Rect(1000, -2000, 2440, -2720));
    CDiagRelRect *right = d.rect(Rect(3500, -2000, 4940, -2720));
    CDiagRelLine *fork =
        d.line(parent, nullptr, {{2720, -720}, {2720, -1360}, {1720, -1360}, {4220, -1360}},
               CDiagRelLine::KindFork);
    CDiagRelLine *dropLeft = d.line(parent, left, {{1720, -1360}, {1720, -2000}});
    CDiagRelLine *dropRight = d.line(parent, right, {{4220, -1360}, {4220, -2000}});
};

} // namespace

TEST(CDiagRelLineStyleTest, AForkBecomesAWingAShiftedWingAndAForkAgainWithItsLinesHanging)
{
    ForkFixture f;
    const P forkPoints = LineDiagram::pts(f.fork);
    ASSERT_TRUE(f.fork->HangsOn(f.dropLeft));

    struct Case
    {
        int kind;
        P structural, left, right;
    };
    // Middles of the children at -2360; the parent's middle at 2720; a
    // shifted spine a quarter of the parent's width (360) aside.
    const Case cases[] = {
        {CDiagRelLine::KindRightWing,
         {{2720, -720}, {2720, -2360}},
         {{2720, -2360}, {2440, -2360}},
         {{2720, -2360}, {3500, -2360}}},
        {CDiagRelLine::KindShiftedRightWing,
         {{2720, -720}, {2720, -900}, {3080, -900}, {3080, -2360}},
         {{3080, -2360}, {2440, -2360}},
         {{3080, -2360}, {3500, -2360}}},
        // The bar halfway down to the children, spanning their middles.
        {CDiagRelLine::KindFork,
         forkPoints,
         {{1720, -1360}, {1720, -2000}},
         {{4220, -1360}, {4220, -2000}}},
        // The left child stood across the spine's place: it moves left to
        // stand 180 beside it.
        {CDiagRelLine::KindShiftedLeftWing,
         {{2720, -720}, {2720, -900}, {2360, -900}, {2360, -2360}},
         {{2360, -2360}, {2180, -2360}},
         {{2360, -2360}, {3500, -2360}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(f.fork->ChangeTreeKind(&f.d.doc, nullptr, c.kind), 1);
        EXPECT_EQ(f.fork->kind(), c.kind);
        EXPECT_EQ(LineDiagram::pts(f.fork), c.structural);
        EXPECT_EQ(LineDiagram::pts(f.dropLeft), c.left);
        EXPECT_EQ(LineDiagram::pts(f.dropRight), c.right);
        EXPECT_TRUE(f.fork->HangsOn(f.dropLeft));
        EXPECT_TRUE(f.fork->HangsOn(f.dropRight));
    }

    EXPECT_EQ(f.left->m_rect, Rect(740, -2000, 2180, -2720));
    EXPECT_EQ(f.right->m_rect, Rect(3500, -2000, 4940, -2720));

    // One undo takes one change back, the hanging lines and the moved child
    // with it.
    ASSERT_TRUE(f.d.undo());
    EXPECT_EQ(f.fork->kind(), CDiagRelLine::KindFork);
    EXPECT_EQ(LineDiagram::pts(f.dropLeft), (P{{1720, -1360}, {1720, -2000}}));
    EXPECT_EQ(f.left->m_rect, Rect(1000, -2000, 2440, -2720));
}

TEST(CDiagRelLineStyleTest, OnlyForkAndWingKindsChangeAndNothingOnAReadOnlyProject)
{
    ForkFixture f;
    EXPECT_EQ(f.fork->ChangeTreeKind(&f.d.doc, nullptr, CDiagRelLine::KindNormal), 0);
    EXPECT_EQ(f.fork->ChangeTreeKind(&f.d.doc, nullptr, CDiagRelLine::KindFork), 0);
    EXPECT_EQ(f.dropLeft->ChangeTreeKind(&f.d.doc, nullptr, CDiagRelLine::KindRightWing), 0);
    f.d.doc.setReadOnly(true);
    EXPECT_EQ(f.fork->ChangeTreeKind(&f.d.doc, nullptr, CDiagRelLine::KindRightWing), 0);
    EXPECT_EQ(f.fork->kind(), CDiagRelLine::KindFork);
}
