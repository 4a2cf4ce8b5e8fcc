/*
 * Checks a polyline of integer points that carries a kind: hit testing against a rectangle, its
 * bounding rectangle, copying and comparing, and its archive record. Lines are built point by
 * point through one helper, written to bytes with store and read back with load. Reading a broken
 * record has to throw and leave the line it was read into untouched. The text of a refused load
 * lies in ProjectLoadContext, shared by the whole program, so the tests clear it around each use.
 */
#include "CLijnstuk.h"
#include "TestClasses.h"

#include "ModelCoordinates.h"
#include "ProjectLoadContext.h"

#include "LayoutTestSupport.h"

#include "ArchiveException.h"

#include <gtest/gtest.h>

using LayoutTest::load;
using LayoutTest::store;

// Appends the points in the order given, since AddPoint puts a point at the front when its second
// argument is true. An empty list gives a line of the kind with no points.
static CLijnstuk line(std::initializer_list<Point> points, int kind = 0)
{
    CLijnstuk l;
    l.setKind(kind);
    for (const Point &p : points)
        l.AddPoint(p, false);
    return l;
}

TEST(CLijnstukTest, HitsRectJudgesSegmentsByTheirBoundingRectangles)
{
    // The rectangle (0, 0)-(100, 100), given in the model's y-up form.
    const Rect r(0, 100, 100, 0);
    struct Case
    {
        const char *what;
        CLijnstuk l;
        // When false, the ends of a long segment are shortened before the test. From (50, 99) to
        // (50, 200) the line hits with exact set and misses without it, while (50, 99) to (50,
        // 102) is too short to be cut and still hits.
        bool exact;
        bool hit;
    };
    const Case cases[] = {
        {"no points", line({}), true, false},
        {"one point inside", line({{50, 50}}), true, false},
        {"crosses", line({{-10, 50}, {110, 50}}), true, true},
        {"runs along the top edge", line({{20, 100}, {80, 100}}), false, true},
        {"touches one corner only", line({{100, 100}, {150, 100}, {150, 150}}), true, false},
        {"every segment meets only in a corner point",
         line({{-50, 0}, {0, 0}, {0, -50}, {100, -50}, {100, 0}}), true, false},
        {"vertical line ending on the edge, exact", line({{50, 100}, {50, 200}}), true, false},
        {"ends one unit inside, exact", line({{50, 99}, {50, 200}}), true, true},
        {"ends one unit inside, shortened", line({{50, 99}, {50, 200}}), false, false},
        {"short segment is not shortened", line({{50, 99}, {50, 102}}), false, true},
        {"diagonal whose box overlaps", line({{-10, 110}, {5, 95}}), false, true},
        {"far away", line({{200, 200}, {300, 300}}), false, false},
        {"repeated points", line({{-10, 50}, {-10, 50}, {-10, 50}, {110, 50}}), true, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.l.HitsRect(r, c.exact), c.hit) << c.what;
    // The same answers for the rectangle in its device form (y down).
    for (const Case &c : cases)
        EXPECT_EQ(c.l.HitsRect(Rect(0, 0, 100, 100), c.exact), c.hit) << c.what;
}

TEST(CLijnstukTest, BoundRectHasTopAboveBottom)
{
    // The order is left, top, right, bottom with y upward, so the larger y, 5, comes second. One
    // point gives a rectangle of no size, no points the default one.
    EXPECT_EQ(line({{0, 0}, {10, 5}}).GetBoundRect(), Rect(0, 5, 10, 0));
    EXPECT_EQ(line({{7, -3}}).GetBoundRect(), Rect(7, -3, 7, -3));
    EXPECT_EQ(line({}).GetBoundRect(), Rect());
    EXPECT_EQ(line({{5, 5}, {-5, 20}, {30, -1}}).GetBoundRect(), Rect(-5, 20, 30, -1));
}

TEST(CLijnstukTest, AddPointCopyAndEquality)
{
    CLijnstuk l = line({{1, 1}, {2, 2}}, 4);
    l.AddPoint({0, 0}, true);
    l.AddPoint({3, 3}, false);
    ASSERT_EQ(l.count(), 4);
    EXPECT_EQ(l.point(0), Point(0, 0));
    EXPECT_EQ(l.point(3), Point(3, 3));

    // A target of another point count takes the source's count and stays itself.
    CLijnstuk target(7);
    CLijnstuk *const before = &target;
    EXPECT_EQ(&l.CopyTo(target), before);
    EXPECT_TRUE(target.IsEqual(l));
    EXPECT_TRUE(l.CopyTo()->IsEqual(l));

    // The copy needs points of its own: if both shared one block, the change below would show in l
    // too and the two would still compare equal.
    CLijnstuk other = l;
    other.setPoint(2, {9, 9});
    EXPECT_FALSE(other.IsEqual(l));
    EXPECT_FALSE(line({{1, 1}}, 1).IsEqual(line({{1, 1}}, 2)));
    EXPECT_TRUE(line({}, 3).IsEqual(line({}, 3)));
    EXPECT_FALSE(line({}, 3).IsEqual(line({}, 0)));
}

TEST(CLijnstukTest, RecordRoundTripsAndRefusesImpossibleCounts)
{
    TestClasses::registerAll();
    CLijnstuk l = line({{-720, 1440}, {3, -4}, {5, 6}}, 12);
    const QByteArray bytes = store([&](Archive &ar) { l.Serialize(ar); });
    // Kind and count take four bytes each and every point eight, x before y, so three points make
    // 32 bytes.
    ASSERT_EQ(bytes.size(), 8 + 3 * 8);
    CLijnstuk back;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { back.Serialize(ar); }), 0);
    EXPECT_TRUE(back.IsEqual(l));

    // A relation line holds its polyline in place, and the points in one
    // block: no room beyond a class word, the kind and one pointer.
    static_assert(sizeof(CLijnstuk) <= 24);

    // As a class-tagged reference.
    const QByteArray tagged = store([&](Archive &ar) { ar.writeObject(&l); });
    CLijnstuk *read = nullptr;
    load(tagged, [&](Archive &ar) { ar >> read; });
    std::unique_ptr<CLijnstuk> owned(read);
    ASSERT_TRUE(owned);
    EXPECT_TRUE(owned->IsEqual(l));

    // A damaged count: more points than the record holds, or a negative one.
    for (int32_t count : {1000000000, 4, -1}) {
        // Three points follow the count, so 4 claims just one more than the record has, and
        // 1000000000 would ask for gigabytes if room were made before the count is checked.
        const QByteArray bad = store([&](Archive &ar) {
            ar << int32_t(0) << count << int32_t(1) << int32_t(2) << int32_t(3) << int32_t(4)
               << int32_t(5) << int32_t(6);
        });
        CLijnstuk victim = line({{1, 1}});
        EXPECT_THROW(load(bad, [&](Archive &ar) { victim.Serialize(ar); }), ArchiveException)
            << count;
        EXPECT_EQ(victim.count(), 1) << "a failed read leaves the line as it was";
    }

    // A point beyond any diagram refuses the file, naming the value; the edge
    // itself is still read.
    for (int32_t x : {ModelCoordinates::MaxModelCoordinate + 1,
                      -ModelCoordinates::MaxModelCoordinate - 1, int32_t(0x80000000u)}) {
        // The smallest int32_t is among the values because its negation does not fit the type, so
        // a check built on the absolute value could let it through.
        const QByteArray far =
            store([&](Archive &ar) { ar << int32_t(0) << int32_t(1) << x << int32_t(0); });
        CLijnstuk victim = line({{1, 1}});
        // Emptied on each pass, so that the number found below comes from this load and not from
        // the one before.
        ProjectLoadContext::setErrorText(QString());
        EXPECT_THROW(load(far, [&](Archive &ar) { victim.Serialize(ar); }), ArchiveException) << x;
        EXPECT_TRUE(ProjectLoadContext::errorText().contains(QString::number(x)))
            << ProjectLoadContext::errorText().toStdString();
        EXPECT_EQ(victim.count(), 1);
    }
    ProjectLoadContext::setErrorText(QString());
    const QByteArray edge = store([&](Archive &ar) {
        ar << int32_t(0) << int32_t(1) << ModelCoordinates::MaxModelCoordinate
           << -ModelCoordinates::MaxModelCoordinate;
    });
    EXPECT_EQ(load(edge, [&](Archive &ar) { back.Serialize(ar); }), 0);
}
