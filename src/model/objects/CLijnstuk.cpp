/*
 * Stores, copies, compares and measures a polyline made of a kind and a list of points. Reading
 * fills a local list first and takes it over only when complete. The bounding rectangle keeps the
 * model's upward y, while the hit test normalizes its rectangles and looks at the line segment by
 * segment.
 */
#include "CLijnstuk.h"

#include "ModelCoordinates.h"

#include "Archive.h"
#include "ArchiveException.h"

#include <algorithm>
#include <cstdlib>

KALV_IMPLEMENT_SERIAL(CLijnstuk, SerialObject, 0)

CLijnstuk::CLijnstuk(int count)
{
    // A negative count gives an empty line instead of a huge size_t.
    m_points.assign(size_t(std::max(count, 0)), Point());
}

void CLijnstuk::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        ar << int32_t(m_kind) << int32_t(m_points.size());
        for (const Point &p : m_points)
            ar << int32_t(p.x) << int32_t(p.y);
        return;
    }
    int32_t kind = 0;
    int32_t count = 0;
    ar >> kind >> count;
    // A damaged count must not make us allocate what the file cannot hold.
    if (count < 0)
        throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
    const qint64 left = ar.remaining();
    // Each point takes 8 bytes (two 32-bit numbers), so a count of 3 needs 24 bytes left. A
    // negative remainder skips the check.
    if (left >= 0 && qint64(count) * 8 > left)
        throw ArchiveException(ArchiveException::EndOfFile, ar.fileName());
    // Reading into a local list leaves the line's old kind and points intact if a read throws
    // halfway.
    PolylinePoints points;
    points.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        points.push_back(ModelCoordinates::readPoint(ar));
    m_kind = kind;
    m_points = std::move(points);
}

CLijnstuk &CLijnstuk::CopyTo(CLijnstuk &target) const
{
    target.m_kind = m_kind;
    target.m_points = m_points;
    return target;
}

std::unique_ptr<CLijnstuk> CLijnstuk::CopyTo() const
{
    return std::make_unique<CLijnstuk>(*this);
}

bool CLijnstuk::IsEqual(const CLijnstuk &other) const
{
    return m_kind == other.m_kind && m_points == other.m_points;
}

Rect CLijnstuk::GetBoundRect() const
{
    if (m_points.empty())
        return Rect();
    // Starts from the first point, not from zero, so the origin is not drawn in. Points (10, 5)
    // and (30, -20) give left 10, top 5, right 30, bottom -20.
    Rect r(m_points[0].x, m_points[0].y, m_points[0].x, m_points[0].y);
    for (const Point &p : m_points) {
        r.left = std::min(r.left, p.x);
        r.right = std::max(r.right, p.x);
        r.top = std::max(r.top, p.y);
        r.bottom = std::min(r.bottom, p.y);
    }
    return r;
}

void CLijnstuk::AddPoint(const Point &p, bool atFront)
{
    // A point added in front moves the index of every existing point up by one.
    if (atFront)
        m_points.insert(m_points.begin(), p);
    else
        m_points.push_back(p);
}

bool CLijnstuk::HitsRect(const Rect &rect, bool exact) const
{
    if (m_points.size() < 2)
        return false;
    const Rect r = rect.normalized();
    for (size_t i = 1; i < m_points.size(); ++i) {
        Point a = m_points[i - 1];
        Point b = m_points[i];
        // A repeated point makes a segment without length, which can meet the rectangle in one
        // point at most and so never counts.
        if (i >= 2 && a == b)
            continue;
        if (!exact) {
            // With a rectangle from 0 to 10 both ways, the segment (9, 5) to (30, 5) shrinks to
            // 10..29 and meets it in one point: no hit. Judged exactly, it overlaps from 9 to 10
            // and hits.
            if (a.x == b.x && std::abs(b.y - a.y) >= 4) {
                const int step = b.y > a.y ? 1 : -1;
                a.y += step;
                b.y -= step;
            } else if (a.y == b.y && std::abs(b.x - a.x) >= 4) {
                const int step = b.x > a.x ? 1 : -1;
                a.x += step;
                b.x -= step;
            }
        }
        // A slanted segment is judged by its whole box, so it can hit a rectangle that the line
        // itself passes by.
        const Rect seg = Rect(a, b).normalized();
        // Touching edges meet; the meeting counts only when it is more than a point.
        const int left = std::max(seg.left, r.left);
        const int right = std::min(seg.right, r.right);
        const int top = std::max(seg.top, r.top);
        const int bottom = std::min(seg.bottom, r.bottom);
        if (left > right || top > bottom)
            continue;
        // A segment running along an edge overlaps in one direction and therefore counts.
        if (left != right || top != bottom)
            return true;
    }
    return false;
}

Archive &operator>>(Archive &ar, CLijnstuk *&line)
{
    line = ar.readObjectAs<CLijnstuk>();
    return ar;
}
