/*
 * Converts points, rectangles and lengths between logical and device coordinates with one ratio of
 * extents per axis. The integer conversions all go through MulDivRound, and the two directions
 * differ only in which extent multiplies and which divides. The extent setters refuse zero, so
 * either extent can serve as the divisor. Each conversion rounds, so going there and back need not
 * return the starting value.
 */
#include "DcMapping.h"

#include <cstdlib>
#include <limits>

int32_t MulDivRound(int64_t a, int64_t b, int64_t c)
{
    if (c == 0)
        return 0;
    const int64_t num = a * b;
    const bool negative = (num < 0) != (c < 0);
    const int64_t n = num < 0 ? -num : num;
    const int64_t d = c < 0 ? -c : c;
    // Half the divisor is added to the magnitudes and the sign put back afterwards, which rounds
    // halves away from zero: -5 * 1 / 2 gives (5 + 1) / 2 = 3, then -3.
    int64_t q = (n + d / 2) / d;
    if (negative)
        q = -q;
    // A quotient outside 32 bits is clamped to the nearest limit instead of wrapping round to the
    // other sign.
    if (q > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (q < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(q);
}

DcMapping DcMapping::model(int dpiX, int dpiY, int scalePercent, const Point &windowOrg)
{
    DcMapping m;
    const int s = scalePercent > 0 ? scalePercent : 100;
    m.setViewportExt(Size(dpiX, dpiY));
    // At 100 percent 720 units span dpiX pixels, at 200 percent only 360 do. The division
    // truncates, so 110 percent gives 654. The negative y extent turns the axis upwards.
    m.setWindowExt(Size(72000 / s, -72000 / s));
    m.setWindowOrg(windowOrg);
    return m;
}

Point DcMapping::setWindowOrg(const Point &org)
{
    const Point old = m_windowOrg;
    m_windowOrg = org;
    return old;
}

Size DcMapping::setWindowExt(const Size &ext)
{
    const Size old = m_windowExt;
    // One zero component refuses the whole size, so the other axis keeps its old extent too.
    if (ext.cx != 0 && ext.cy != 0)
        m_windowExt = ext;
    return old;
}

Point DcMapping::setViewportOrg(const Point &org)
{
    const Point old = m_viewportOrg;
    m_viewportOrg = org;
    return old;
}

Size DcMapping::setViewportExt(const Size &ext)
{
    const Size old = m_viewportExt;
    if (ext.cx != 0 && ext.cy != 0)
        m_viewportExt = ext;
    return old;
}

void DcMapping::offsetWindowOrg(int dx, int dy)
{
    m_windowOrg.offset(dx, dy);
}

void DcMapping::offsetViewportOrg(int dx, int dy)
{
    m_viewportOrg.offset(dx, dy);
}

Point DcMapping::toDevice(const Point &p) const
{
    return Point(MulDivRound(int64_t(p.x) - m_windowOrg.x, m_viewportExt.cx, m_windowExt.cx)
                     + m_viewportOrg.x,
                 MulDivRound(int64_t(p.y) - m_windowOrg.y, m_viewportExt.cy, m_windowExt.cy)
                     + m_viewportOrg.y);
}

Point DcMapping::toLogical(const Point &p) const
{
    return Point(MulDivRound(int64_t(p.x) - m_viewportOrg.x, m_windowExt.cx, m_viewportExt.cx)
                     + m_windowOrg.x,
                 MulDivRound(int64_t(p.y) - m_viewportOrg.y, m_windowExt.cy, m_viewportExt.cy)
                     + m_windowOrg.y);
}

Rect DcMapping::toDevice(const Rect &r) const
{
    // Mapping corners, not a corner and a size, lets rectangles that share a corner still share it
    // after rounding.
    return Rect(toDevice(r.topLeft()), toDevice(r.bottomRight()));
}

Rect DcMapping::toLogical(const Rect &r) const
{
    return Rect(toLogical(r.topLeft()), toLogical(r.bottomRight()));
}

Size DcMapping::sizeToDevice(const Size &s) const
{
    return Size(std::abs(MulDivRound(s.cx, m_viewportExt.cx, m_windowExt.cx)),
                std::abs(MulDivRound(s.cy, m_viewportExt.cy, m_windowExt.cy)));
}

Size DcMapping::sizeToLogical(const Size &s) const
{
    return Size(std::abs(MulDivRound(s.cx, m_windowExt.cx, m_viewportExt.cx)),
                std::abs(MulDivRound(s.cy, m_windowExt.cy, m_viewportExt.cy)));
}

double DcMapping::scaleX() const
{
    return std::abs(double(m_viewportExt.cx) / double(m_windowExt.cx));
}

double DcMapping::scaleY() const
{
    return std::abs(double(m_viewportExt.cy) / double(m_windowExt.cy));
}

bool DcMapping::isYUp() const
{
    return (m_viewportExt.cy < 0) != (m_windowExt.cy < 0);
}
