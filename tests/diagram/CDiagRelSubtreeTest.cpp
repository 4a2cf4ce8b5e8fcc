// Organisation trees drawn with forks: collecting and moving sub-trees,
// moving a symbol with what hangs below it, Balance Fork, removing forks,
// and the tree written as a picture.
#include "CDiagRelLineTestSupport.h"

#include "DiagPicture.h"

#include "TestPaths.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A three-level organisation chart on a tree diagram (generation kind 1):
// the root, two units under it, and two under the first unit. Each parent
// has a fork from the middle of its bottom down to a bar 300 below, and
// each child a line from the bar straight down to the middle of its top.
struct Tree : LineDiagram
{
    CDiagRelRect *root = nullptr, *a = nullptr, *b = nullptr, *a1 = nullptr, *a2 = nullptr;
    CDiagRelLine *rootFork = nullptr, *aFork = nullptr;
    CDiagRelLine *toA = nullptr, *toB = nullptr, *toA1 = nullptr, *toA2 = nullptr;

    // x -2000..6000, y -6000..2000.
    Tree() : LineDiagram(1, Size(8000, 8000))
    {
        root = rect(1000, 1800); // centre x 1000, top 1800
        a = rect(0, 1000);
        b = rect(2000, 1000);
        a1 = rect(-500, 200);
        a2 = rect(500, 200);
        rootFork = fork(root, {a, b}, &toA, &toB);
        aFork = fork(a, {a1, a2}, &toA1, &toA2);
    }

    // A box 600 wide and 300 high, its top's middle at (cx, top).
    using LineDiagram::rect;
    CDiagRelRect *rect(int cx, int top) { return rect(Rect(cx - 300, top, cx + 300, top - 300)); }
    CDiagRelLine *fork(CDiagRelRect *parent, std::vector<CDiagRelRect *> children,
                       CDiagRelLine **first, CDiagRelLine **second)
    {
        const Rect p = parent->m_rect;
        const int cx = (p.left + p.right) / 2;
        const int bar = p.bottom - 300;
        int lo = cx, hi = cx;
        for (CDiagRelRect *c : children) {
            lo = std::min(lo, c->m_rect.center().x);
            hi = std::max(hi, c->m_rect.center().x);
        }
        CDiagRelLine *f = line(parent, nullptr, {{cx, p.bottom}, {cx, bar}, {lo, bar}, {hi, bar}},
                               CDiagRelLine::KindFork);
        CDiagRelLine **out[2] = {first, second};
        for (size_t i = 0; i < children.size(); ++i) {
            const int x = children[i]->m_rect.center().x;
            *out[i] = line(parent, children[i], {{x, bar}, {x, children[i]->m_rect.top}},
                           CDiagRelLine::KindNormal);
        }
        return f;
    }
    static bool has(const std::vector<CDiagRel *> &list, const CDiagRel *s)
    {
        return std::find(list.begin(), list.end(), s) != list.end();
    }
};

} // namespace

TEST(CDiagRelSubtreeTest, CollectsWhatHangsBelowBySymbolAndByFork)
{
    Tree t;
    std::vector<CDiagRel *> all;
    t.root->CollectSubtree(3, all);
    for (CDiagRel *s : std::initializer_list<CDiagRel *>{t.rootFork, t.toA, t.toB, t.a, t.b,
                                                         t.aFork, t.toA1, t.toA2, t.a1, t.a2})
        EXPECT_TRUE(Tree::has(all, s));
    EXPECT_FALSE(Tree::has(all, t.root));
    EXPECT_EQ(all.size(), 10u);

    // One level: the root's own lines and children only.
    std::vector<CDiagRel *> one;
    t.root->CollectSubtree(1, one);
    EXPECT_TRUE(Tree::has(one, t.a));
    EXPECT_FALSE(Tree::has(one, t.a1));

    // From the fork: the lines on its bar and the children below them.
    std::vector<CDiagRel *> byFork;
    t.aFork->CollectSubtree(1, byFork);
    EXPECT_EQ(byFork, (std::vector<CDiagRel *>{t.toA1, t.a1, t.toA2, t.a2}));

    // The forks know their span and the lines hanging on them.
    Point left, right;
    ASSERT_TRUE(t.rootFork->GetForkSpan(&left, &right));
    EXPECT_EQ(left, Point(0, 1200));
    EXPECT_EQ(right, Point(2000, 1200));
    EXPECT_EQ(t.toA1->FindJoinedLine(), t.aFork);
    EXPECT_EQ(t.aFork->FindJoinedLine(), nullptr);

    // Mode 3 follows plain lines only and leaves the symbol itself out.
    std::vector<CDiagRel *> plain;
    ASSERT_EQ(t.root->OffsetSubtree(Size(), 3, plain, false, &t.doc, nullptr, nullptr), 1);
    EXPECT_FALSE(Tree::has(plain, t.rootFork));
    EXPECT_FALSE(Tree::has(plain, t.root));
    EXPECT_TRUE(Tree::has(plain, t.a1));
}

TEST(CDiagRelSubtreeTest, MovingAUnitTakesItsSubtreeAndSlidesOnTheParentsBar)
{
    Tree t;
    const Rect a1Before = t.a1->m_rect;
    const auto forkBefore = t.aFork->polyline().points();
    const auto rootForkBefore = t.rootFork->polyline().points();
    const auto toABefore = t.toA->polyline().points();
    const int32_t steps = t.doc.undoTrxCount();

    // Unit a goes 200 to the left.
    ASSERT_EQ(t.a->ResizeWithSubtree(nullptr, Rect(-500, 1000, 100, 700)), 1);
    EXPECT_EQ(t.doc.undoTrxCount(), steps + 1);
    EXPECT_EQ(t.a->m_rect, Rect(-500, 1000, 100, 700));
    EXPECT_EQ(t.a1->m_rect,
              Rect(a1Before.left - 200, a1Before.top, a1Before.right - 200, a1Before.bottom));
    EXPECT_EQ(t.aFork->polyline().point(0), Point(-200, 700));
    // The line from the root's bar stays vertical above a's new middle.
    EXPECT_EQ(t.toA->polyline().points(), (std::vector<Point>{{-200, 1200}, {-200, 1000}}));
    // The root's bar reaches the unit again.
    EXPECT_EQ(t.rootFork->polyline().point(2), Point(-200, 1200));

    ASSERT_TRUE(t.undo());
    EXPECT_EQ(t.a1->m_rect, a1Before);
    EXPECT_EQ(t.aFork->polyline().points(), forkBefore);
    EXPECT_EQ(t.rootFork->polyline().points(), rootForkBefore);
    EXPECT_EQ(t.toA->polyline().points(), toABefore);

    // Onto another symbol: refused with message 63, nothing moved.
    ResetMsg();
    EXPECT_EQ(t.a->ResizeWithSubtree(nullptr, Rect(1700, 1000, 2300, 700)), 0);
    EXPECT_EQ(PendingMsgNumber(), 63u);
    EXPECT_EQ(t.a1->m_rect, a1Before);
    EXPECT_EQ(t.a->m_rect, Rect(-300, 1000, 300, 700));
}

TEST(CDiagRelSubtreeTest, BalanceForkCentresTheChildrenUnderTheStem)
{
    Tree t;
    // Move the stem's foot 400 to the right of the children's middle (1000).
    CLijnstuk shifted(t.rootFork->polyline());
    shifted.points()[0].x = 1400;
    shifted.points()[1].x = 1400;
    t.rootFork->polyline() = shifted;
    t.root->m_rect = Rect(1100, 1800, 1700, 1500);

    ASSERT_EQ(t.rootFork->BalanceFork(&t.doc, nullptr), 1);
    EXPECT_EQ(t.a->m_rect.center().x, 400);
    EXPECT_EQ(t.b->m_rect.center().x, 2400);
    EXPECT_EQ(t.a1->m_rect.center().x, -100);
    EXPECT_EQ(t.toA->polyline().point(0), Point(400, 1200));
    EXPECT_EQ(t.rootFork->polyline().point(2), Point(400, 1200));
    EXPECT_EQ(t.rootFork->polyline().point(3), Point(2400, 1200));
    // Balanced already: nothing more.
    EXPECT_EQ(t.rootFork->BalanceFork(&t.doc, nullptr), 1);
    EXPECT_EQ(t.a->m_rect.center().x, 400);
    ASSERT_TRUE(t.undo());
    EXPECT_EQ(t.a->m_rect.center().x, 0);
}

TEST(CDiagRelSubtreeTest, RemovingForksKeepsOrRepairsTheTree)
{
    Tree t;
    // A fork that still carries lines is only fitted to them.
    ASSERT_EQ(CDiagRel::DeleteTreeLine(&t.doc, CObj::DeleteUndo, nullptr, t.aFork), 1);
    EXPECT_EQ(t.a->m_outgoing.size(), 3u);

    // Without its lines the fork goes.
    int32_t trx = t.doc.BeginUndoTrx();
    t.toA1->Delete(CObj::DeleteUndo, &t.doc);
    t.toA2->Delete(CObj::DeleteUndo, &t.doc);
    ASSERT_EQ(CDiagRel::DeleteTreeLine(&t.doc, CObj::DeleteUndo, nullptr, t.aFork), 1);
    t.doc.EndUndoTrx(trx);
    EXPECT_TRUE(t.a->m_outgoing.empty());

    // Deleting a child's line narrows the root's bar to the child left.
    trx = t.doc.BeginUndoTrx();
    t.toB->Delete(CObj::DeleteUndo, &t.doc);
    t.doc.EndUndoTrx(trx);
    EXPECT_EQ(t.rootFork->polyline().point(2), Point(0, 1200));
    EXPECT_EQ(t.rootFork->polyline().point(3), Point(0, 1200));
}

// The tree written as a picture: its lines joined at the parents, probed
// along the stems, bars and drops.
TEST(CDiagRelSubtreeTest, TreePictureShowsItsLinesJoinedAtTheParents)
{
    Tree t;
    t.diagram->m_backColour = 0xFFFFFF; // white background
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Rect bounds, picture;
    QString error;
    ASSERT_TRUE(DiagPicture::RenderAndSave(dir.path(), DiagPicture::Bmp, t.diagram,
                                           QStringLiteral("tree.bmp"), &bounds, &picture, true,
                                           &error, 72))
        << qPrintable(error);
    const QImage image(dir.filePath(QStringLiteral("tree.bmp")));
    ASSERT_FALSE(image.isNull());
    image.save(TestPaths::binDir() + QStringLiteral("/../org-tree-lines.png"));
    // 72 pixels per inch: ten model units a pixel, y down from the top.
    const auto dark = [&](int mx, int my) {
        const int px = (mx - bounds.left) / 10;
        const int py = (bounds.top - my) / 10;
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const QPoint p(px + dx, py + dy);
                if (image.valid(p) && qGray(image.pixel(p)) < 128)
                    return true;
            }
        }
        return false;
    };
    // The root's stem, its bar both ways, the drops to a and b.
    for (int y : {1450, 1300, 1230})
        EXPECT_TRUE(dark(1000, y)) << y;
    for (int x : {100, 500, 1500, 1900})
        EXPECT_TRUE(dark(x, 1200)) << x;
    for (int y : {1150, 1050})
        EXPECT_TRUE(dark(0, y)) << y;
    EXPECT_TRUE(dark(2000, 1100));
    // a's stem, bar and drops.
    EXPECT_TRUE(dark(0, 550));
    EXPECT_TRUE(dark(-250, 400));
    EXPECT_TRUE(dark(250, 400));
    EXPECT_TRUE(dark(-500, 300));
    EXPECT_TRUE(dark(500, 300));
    // Nothing beyond the bar's ends or between the units.
    EXPECT_FALSE(dark(2600, 1200));
    EXPECT_FALSE(dark(1000, 1000));
    EXPECT_FALSE(dark(-900, 400));
}

TEST(CDiagRelSubtreeTest, ShiftSiblingsMakesRoomToTheRight)
{
    Tree t;
    // a and everything right of it under the root move 300 to the right.
    ASSERT_EQ(CDiagRelLine::ShiftSiblings(&t.doc, t.a, nullptr, t.a->m_rect.left + 300, true), 1);
    EXPECT_EQ(t.a->m_rect.center().x, 300);
    EXPECT_EQ(t.b->m_rect.center().x, 2300);
    EXPECT_EQ(t.a1->m_rect.center().x, -200);
    EXPECT_EQ(t.toB->polyline().point(0), Point(2300, 1200));
    EXPECT_EQ(t.rootFork->polyline().point(3), Point(2300, 1200));
}

// A stem from the parent down to its fork: removing it brings the fork and
// everything below it up to the parent, in one undo step.
TEST(CDiagRelSubtreeTest, RemovingAStemBringsTheForkUpToTheParent)
{
    LineDiagram d(1, Size(8000, 8000));
    CDiagRelRect *parent = d.rect(Rect(700, 1800, 1300, 1500));
    CDiagRelRect *left = d.rect(Rect(-300, 800, 300, 500));
    CDiagRelRect *right = d.rect(Rect(1700, 800, 2300, 500));
    CDiagRelLine *stem =
        d.line(parent, nullptr, {{1000, 1500}, {1000, 1300}}, CDiagRelLine::KindStem);
    CDiagRelLine *fork =
        d.line(parent, nullptr, {{1000, 1300}, {1000, 1000}, {0, 1000}, {2000, 1000}},
               CDiagRelLine::KindFork);
    CDiagRelLine *toLeft = d.line(parent, left, {{0, 1000}, {0, 800}});
    d.line(parent, right, {{2000, 1000}, {2000, 800}});

    const int32_t trx = d.doc.BeginUndoTrx();
    ASSERT_EQ(CDiagRel::DeleteTreeLine(&d.doc, CObj::DeleteUndo, nullptr, stem), 1);
    d.doc.EndUndoTrx(trx);
    EXPECT_EQ(parent->m_outgoing.size(), 3u);
    EXPECT_EQ(fork->polyline().points(),
              (std::vector<Point>{{1000, 1500}, {1000, 1200}, {0, 1200}, {2000, 1200}}));
    EXPECT_EQ(left->m_rect, Rect(-300, 1000, 300, 700));
    EXPECT_EQ(toLeft->polyline().points(), (std::vector<Point>{{0, 1200}, {0, 1000}}));
    ASSERT_TRUE(d.undo());
    EXPECT_EQ(parent->m_outgoing.size(), 4u);
    EXPECT_EQ(left->m_rect, Rect(-300, 800, 300, 500));
    EXPECT_EQ(fork->polyline().point(0), Point(1000, 1300));
}

// A child's line laid anew from its parent's fork: a drop from the bar to the
// middle of the child's top; the bar stretches to reach it and fits the lines
// hanging on it; a blocked path is refused with message 63.
TEST(CDiagRelSubtreeTest, LineToAMovedChildDropsFromTheStretchedBar)
{
    using Pts = std::vector<Point>;
    struct Case
    {
        const char *name;
        int centre;
        Pts line;
        Point barLeft, barRight;
    };
    const Case cases[] = {
        {"between the bar's ends", 500, {{500, 1200}, {500, 1000}}, {500, 1200}, {2000, 1200}},
        {"left of the bar", -400, {{-400, 1200}, {-400, 1000}}, {-400, 1200}, {2000, 1200}},
        {"right of the bar", 2600, {{2600, 1200}, {2600, 1000}}, {2000, 1200}, {2600, 1200}},
    };
    for (const Case &c : cases) {
        Tree t;
        const Rect to(c.centre - 300, 1000, c.centre + 300, 700);
        ASSERT_EQ(t.toA->MoveSegment(&t.doc, nullptr, to, {t.a, t.toA}), 1) << c.name;
        EXPECT_EQ(t.toA->polyline().points(), c.line) << c.name;
        EXPECT_EQ(t.rootFork->polyline().point(2), c.barLeft) << c.name;
        EXPECT_EQ(t.rootFork->polyline().point(3), c.barRight) << c.name;
    }

    Tree t;
    const auto before = t.rootFork->polyline().points();
    const auto lineBefore = t.toA->polyline().points();
    // Both lines change in one undo step.
    const int32_t steps = t.doc.undoTrxCount();
    ASSERT_EQ(t.toA->MoveSegment(&t.doc, nullptr, Rect(-700, 1000, -100, 700), {t.a, t.toA}), 1);
    EXPECT_EQ(t.doc.undoTrxCount(), steps + 1);
    ASSERT_TRUE(t.undo());
    EXPECT_EQ(t.rootFork->polyline().points(), before);
    EXPECT_EQ(t.toA->polyline().points(), lineBefore);

    CDiagRelRect *wall = t.rect(Rect(-1000, 1300, -600, 1100));
    ResetMsg();
    CDiagRel *blocking = nullptr;
    EXPECT_EQ(
        t.toA->MoveSegment(&t.doc, nullptr, Rect(-1800, 1000, -1200, 700), {t.a, t.toA}, &blocking),
        0);
    EXPECT_EQ(PendingMsgNumber(), 63u);
    EXPECT_EQ(blocking, wall);
    EXPECT_EQ(t.rootFork->polyline().points(), before);
    EXPECT_EQ(t.toA->polyline().points(), lineBefore);
    // A line hanging on nothing is not laid anew.
    EXPECT_EQ(t.rootFork->MoveSegment(&t.doc, nullptr, Rect(0, 0, 100, -100), {}), 0);
    // A project that takes no change: the move says so and neither line changed.
    t.doc.setReadOnly(true);
    EXPECT_EQ(t.toA->MoveSegment(&t.doc, nullptr, Rect(-700, 1000, -100, 700), {t.a, t.toA}), 0);
    EXPECT_EQ(t.rootFork->polyline().points(), before);
    EXPECT_EQ(t.toA->polyline().points(), lineBefore);
    t.doc.setReadOnly(false);
    // A bar whose label cannot follow its stretch (the label would leave the
    // diagram) refuses the move: the drop laid before the stretch is taken
    // back, and no undo step is left.
    t.rootFork->setLabel(1, Rect(2100, 1500, 2500, 1300));
    const int32_t stepsBeforeRefusal = t.doc.undoTrxCount();
    ResetMsg();
    EXPECT_EQ(t.toA->MoveSegment(&t.doc, nullptr, Rect(5300, 1000, 5900, 700), {t.a, t.toA}), 0);
    EXPECT_EQ(PendingMsgNumber(), 96u);
    EXPECT_EQ(t.rootFork->polyline().points(), before);
    EXPECT_EQ(t.toA->polyline().points(), lineBefore);
    EXPECT_EQ(t.doc.undoTrxCount(), stepsBeforeRefusal);

    // A line drawn with bends becomes the drop alone: no tail is left ending
    // where the child was. Undo brings the bends back.
    Tree bent;
    const Pts drawn{{0, 1200}, {0, 1100}, {-100, 1100}, {-100, 1000}};
    bent.toA->polyline().points() = drawn;
    ASSERT_EQ(
        bent.toA->MoveSegment(&bent.doc, nullptr, Rect(200, 1000, 800, 700), {bent.a, bent.toA}),
        1);
    EXPECT_EQ(bent.toA->polyline().points(), (Pts{{500, 1200}, {500, 1000}}));
    ASSERT_TRUE(bent.undo());
    EXPECT_EQ(bent.toA->polyline().points(), drawn);
}

// A child hanging straight from its parent without a fork: moved aside, its
// line stays vertical, the start sliding along the parent.
TEST(CDiagRelSubtreeTest, LineWithoutAForkFollowsTheMovedChildStraight)
{
    LineDiagram d(1, Size(8000, 8000));
    CDiagRelRect *parent = d.rect(Rect(-300, 1800, 300, 1500));
    CDiagRelRect *child = d.rect(Rect(-300, 1000, 300, 700));
    CDiagRelLine *l = d.line(parent, child, {{0, 1500}, {0, 1000}});
    ASSERT_EQ(l->FindJoinedLine(), nullptr);
    ASSERT_EQ(child->ResizeWithSubtree(nullptr, Rect(-100, 900, 500, 600)), 1);
    EXPECT_EQ(d.pts(l), (std::vector<Point>{{200, 1500}, {200, 900}}));
}

// A child's line branching off a wing's spine: horizontal at the child's
// middle height to its near side; the spine reaches down to the lowest child.
TEST(CDiagRelSubtreeTest, LineToAMovedChildBranchesOffTheWing)
{
    using Pts = std::vector<Point>;
    using K = CDiagRelLine;
    struct Case
    {
        const char *name;
        int kind;
        Rect to;
        Pts line;
        Point spineEnd;
    };
    const Case cases[] = {
        {"right of the spine",
         K::KindRightWing,
         Rect(900, 2100, 1500, 1700),
         {{500, 1900}, {900, 1900}},
         {500, 1900}},
        {"odd height",
         K::KindRightWing,
         Rect(900, 2101, 1500, 1700),
         {{500, 1901}, {900, 1901}},
         {500, 1901}},
        {"across the spine",
         K::KindLeftWing,
         Rect(300, 2100, 900, 1700),
         {{500, 1900}, {900, 1900}},
         {500, 1900}},
        {"below the spine's end",
         K::KindBothWings,
         Rect(900, 800, 1500, 400),
         {{500, 600}, {900, 600}},
         {500, 600}},
        {"shifted wing",
         K::KindShiftedRightWing,
         Rect(900, 2100, 1500, 1700),
         {{200, 1900}, {900, 1900}},
         {200, 1900}},
    };
    for (const Case &c : cases) {
        LineDiagram d(1, Size(8000, 8000));
        CDiagRelRect *parent = d.rect(Rect(0, 3000, 1000, 2500));
        CDiagRelRect *child = d.rect(Rect(800, 2000, 1400, 1600));
        const bool shifted = c.kind == K::KindShiftedRightWing;
        const int x = shifted ? 200 : 500;
        CDiagRelLine *wing =
            shifted ? d.line(parent, nullptr, {{500, 2500}, {500, 2300}, {200, 2300}, {200, 1000}},
                             c.kind)
                    : d.line(parent, nullptr, {{500, 2500}, {500, 1000}}, c.kind);
        CDiagRelLine *l = d.line(parent, child, {{x, 1800}, {800, 1800}});
        ASSERT_EQ(l->FindJoinedLine(), wing) << c.name;
        ASSERT_EQ(l->MoveSegment(&d.doc, nullptr, c.to, {child, l}), 1) << c.name;
        EXPECT_EQ(d.pts(l), c.line) << c.name;
        EXPECT_EQ(d.pts(wing).back(), c.spineEnd) << c.name;
    }
}
