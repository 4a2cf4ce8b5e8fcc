/*
 * Rectangle and segment arithmetic in int coordinates with y pointing up, so top is the larger y.
 * Union and intersection normalise their inputs first; the point and outline tests read the sides
 * as given.
 */
#include "GeomUtil.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

Rect NormalizeLogRect(const Point &a, const Point &b)
{
    return Rect(std::min(a.x, b.x), std::max(a.y, b.y), std::max(a.x, b.x), std::min(a.y, b.y));
}

Rect NormalizeLogRect(const Rect &r)
{
    return NormalizeLogRect(r.topLeft(), r.bottomRight());
}

void UnionLogRect(Rect *rect, const Rect &other)
{
    const Rect a = NormalizeLogRect(*rect);
    // Both are copies taken before *rect is written, so other may be the same rectangle.
    const Rect b = NormalizeLogRect(other);
    *rect = Rect(std::min(a.left, b.left), std::max(a.top, b.top), std::max(a.right, b.right),
                 std::min(a.bottom, b.bottom));
}

bool IntersectRectIncl(const Rect &a, const Rect &b, Rect *out)
{
    const Rect na = NormalizeLogRect(a);
    const Rect nb = NormalizeLogRect(b);
    // The inner sides bound the overlap. For x ranges 0..10 and 10..20 both left and right become
    // 10, which still counts as meeting.
    const Rect r(std::max(na.left, nb.left), std::min(na.top, nb.top), std::min(na.right, nb.right),
                 std::max(na.bottom, nb.bottom));
    const bool meet = r.left <= r.right && r.bottom <= r.top;
    if (out)
        *out = meet ? r : Rect();
    return meet;
}

bool PtInLogRect(const Rect &rect, const Point &point)
{
    // Only the y sides are put in order; with left > right no point is inside.
    const int low = std::min(rect.top, rect.bottom);
    const int high = std::max(rect.top, rect.bottom);
    return point.x >= rect.left && point.x <= rect.right && point.y >= low && point.y <= high;
}

bool IsRectPoint(const Rect &rect)
{
    return rect.left == rect.right && rect.top == rect.bottom;
}

void ShrinkSegment(Point *from, Point *to)
{
    auto shrink = [](int *a, int *b) {
        // From 3 to 7 becomes 4 to 6, while 3 to 6 stays, so the ends never meet or cross.
        if (std::abs(*b - *a) < 4)
            return;
        const int step = *b > *a ? 1 : -1;
        *a += step;
        *b -= step;
    };
    if (from->y == to->y)
        shrink(&from->x, &to->x);
    else if (from->x == to->x)
        shrink(&from->y, &to->y);
}

void SwapInts(int *a, int *b)
{
    std::swap(*a, *b);
}

void SwapPoints(Point *a, Point *b)
{
    std::swap(*a, *b);
}

bool OnLogRectOutline(const Rect &rect, const Point &point)
{
    // With top below bottom this range is empty, hence the need for a normalised rectangle.
    const bool inY = point.y >= rect.bottom && point.y <= rect.top;
    const bool inX = point.x >= rect.left && point.x <= rect.right;
    return ((point.x == rect.left || point.x == rect.right) && inY)
           || ((point.y == rect.top || point.y == rect.bottom) && inX);
}
