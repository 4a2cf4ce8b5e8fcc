#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Plain value types of the drawing code. In model space the unit is 1/720 inch
// and y points up; the same types also carry device coordinates (y down).
// Their members follow the framework's rectangle and point, whose right and
// bottom edges lie outside the rectangle; geometry that must respect the model's
// upward y axis lives with the drawing utilities (NormalizeLogRect and friends).

// Sums and differences of coordinates read from files may not fit an int:
// they are worked out in 64 bits and held at the nearest int.
constexpr int saturatedInt(long long value)
{
    return value > 2147483647LL    ? 2147483647
           : value < -2147483648LL ? int(-2147483648LL)
                                   : int(value);
}

struct Size
{
    int cx = 0;
    int cy = 0;

    constexpr Size() = default;
    constexpr Size(int w, int h) : cx(w), cy(h) {}
    explicit Size(const QSize &s) : cx(s.width()), cy(s.height()) {}

    QSize toQSize() const { return QSize(cx, cy); }

    friend constexpr bool operator==(const Size &, const Size &) = default;
};

struct Point
{
    int x = 0;
    int y = 0;

    constexpr Point() = default;
    constexpr Point(int px, int py) : x(px), y(py) {}
    explicit Point(const QPoint &p) : x(p.x()), y(p.y()) {}

    QPoint toQPoint() const { return QPoint(x, y); }

    constexpr void offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    constexpr Point &operator+=(const Size &s)
    {
        x += s.cx;
        y += s.cy;
        return *this;
    }
    constexpr Point &operator-=(const Size &s)
    {
        x -= s.cx;
        y -= s.cy;
        return *this;
    }

    friend constexpr Point operator+(Point p, const Size &s) { return p += s; }
    friend constexpr Point operator-(Point p, const Size &s) { return p -= s; }
    // The distance between two points, as the framework answers it.
    friend constexpr Size operator-(const Point &a, const Point &b)
    {
        return Size(a.x - b.x, a.y - b.y);
    }
    friend constexpr bool operator==(const Point &, const Point &) = default;
};

struct Rect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr Rect() = default;
    constexpr Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}
    constexpr Rect(const Point &topLeft, const Point &bottomRight)
        : left(topLeft.x), top(topLeft.y), right(bottomRight.x), bottom(bottomRight.y)
    {}
    constexpr Rect(const Point &topLeft, const Size &size)
        : left(topLeft.x),
          top(topLeft.y),
          right(saturatedInt(0LL + topLeft.x + size.cx)),
          bottom(saturatedInt(0LL + topLeft.y + size.cy))
    {}
    // A device rectangle: QRect's right() and bottom() are inclusive, ours are not.
    explicit Rect(const QRect &r)
        : left(r.left()), top(r.top()), right(r.left() + r.width()), bottom(r.top() + r.height())
    {}

    QRect toQRect() const { return QRect(left, top, width(), height()); }

    // Signed, as the framework's: a model rectangle with y up has a negative height.
    constexpr int width() const { return saturatedInt(0LL + right - left); }
    constexpr int height() const { return saturatedInt(0LL + bottom - top); }
    constexpr Size size() const { return Size(width(), height()); }
    constexpr Point topLeft() const { return Point(left, top); }
    constexpr Point bottomRight() const { return Point(right, bottom); }
    constexpr Point center() const
    {
        return Point(int((0LL + left + right) / 2), int((0LL + top + bottom) / 2));
    }

    // All four edges zero.
    constexpr bool isNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    // No area in device terms (width or height not positive).
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }

    // The framework's normalisation: left <= right and top <= bottom (device
    // sense; for the model's y-up sense use NormalizeLogRect).
    constexpr void normalize()
    {
        if (left > right) {
            const int t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            const int t = top;
            top = bottom;
            bottom = t;
        }
    }
    constexpr Rect normalized() const
    {
        Rect r = *this;
        r.normalize();
        return r;
    }

    constexpr void offset(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    constexpr void offset(const Size &s) { offset(s.cx, s.cy); }
    constexpr Rect translated(int dx, int dy) const
    {
        Rect r = *this;
        r.offset(dx, dy);
        return r;
    }
    // The framework's inflation: left and top less, right and bottom more (in
    // device space outwards; negative values shrink).
    constexpr void inflate(int dx, int dy)
    {
        left -= dx;
        top -= dy;
        right += dx;
        bottom += dy;
    }

    // The framework's hit test of a device rectangle: right and bottom excluded.
    constexpr bool contains(const Point &p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }

    friend constexpr bool operator==(const Rect &, const Rect &) = default;
};
