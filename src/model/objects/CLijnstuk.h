#pragma once

#include "Geom.h"
#include "ObjectPool.h"
#include "SerialObject.h"

#include "CompactList.h"

#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

class Archive;

// The points of a polyline in one block of the object pool (count, room and
// points together; nothing while empty): a project's lines hold two to a few
// points each, where a std::vector costs three words in its holder and a
// block of the general allocator besides. Reads, edits and assigns like the
// std::vector<Point> the routing works with, and turns into one on request.
class PolylinePoints : public CompactList<Point>
{
public:
    PolylinePoints() = default;
    PolylinePoints(std::initializer_list<Point> points) : CompactList<Point>(points) {}
    PolylinePoints(const std::vector<Point> &points)
        : CompactList<Point>(std::span<const Point>(points))
    {}

    void assign(size_type count, const Point &value)
    {
        clear();
        reserve(count);
        for (size_type i = 0; i < count; ++i)
            push_back(value);
    }
    template <class Iterator>
    void assign(Iterator first, Iterator last)
    {
        clear();
        reserve(size_type(std::distance(first, last)));
        for (; first != last; ++first)
            push_back(*first);
    }
    operator std::vector<Point>() const { return std::vector<Point>(begin(), end()); }
};

// A polyline: a kind and its points, in model units (1/720 inch, y up). Relation
// lines keep their geometry in one.
class CLijnstuk : public SerialObject, public PooledObject
{
    KALV_DECLARE_CLASS(CLijnstuk)

public:
    CLijnstuk() = default;
    // Room for `count` points, all at the origin; kind 0.
    explicit CLijnstuk(int count);
    CLijnstuk(const CLijnstuk &other) = default;
    CLijnstuk &operator=(const CLijnstuk &other) = default;

    void Serialize(Archive &ar) override;

    int kind() const { return m_kind; }
    void setKind(int kind) { m_kind = kind; }
    int count() const { return int(m_points.size()); }
    const PolylinePoints &points() const { return m_points; }
    PolylinePoints &points() { return m_points; }
    const Point &point(int index) const { return m_points[size_t(index)]; }
    void setPoint(int index, const Point &p) { m_points[size_t(index)] = p; }

    // Copies kind and points into the target, whatever its point count was; the
    // target stays the same object, so pointers to it stay good.
    CLijnstuk &CopyTo(CLijnstuk &target) const;
    std::unique_ptr<CLijnstuk> CopyTo() const;

    // Same kind, same count and the same points in order.
    bool IsEqual(const CLijnstuk &other) const;

    // (least x, greatest y, greatest x, least y): top above bottom in the
    // model's upward y. All zero without points.
    Rect GetBoundRect() const;

    void AddPoint(const Point &p, bool atFront);

    // Whether a segment meets the rectangle in more than a single point, judged
    // by the segments' bounding rectangles. Unless exact, a segment along an
    // axis and at least 4 units long counts one unit shorter at each end, so a
    // line that only ends on a symbol's edge does not hit it.
    bool HitsRect(const Rect &rect, bool exact) const;

private:
    int m_kind = 0;
    PolylinePoints m_points;
};

// Reads a class-tagged polyline reference (null for none); the caller owns a
// polyline read for the first time.
Archive &operator>>(Archive &ar, CLijnstuk *&line);
