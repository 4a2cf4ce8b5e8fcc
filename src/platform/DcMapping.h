#pragma once

#include "Geom.h"

#include <cstdint>

// The four values that map model (logical) coordinates to device pixels:
// device = (logical - window origin) * viewport extent / window extent
//          + viewport origin, per axis, multiplied first and then divided with
// rounding half away from zero, as the framework's mapping does. A negative
// extent ratio in y makes the logical y axis point up. The value needs no device:
// routing, generation and tests convert with it directly.
class DcMapping
{
public:
    // The identity (one logical unit per pixel, y down).
    DcMapping() = default;

    // The model's screen mapping: model units of 1/720 inch, y up, at a scale
    // in percent on a device of the given resolution; the window origin is the
    // model point shown at the device's top-left corner.
    static DcMapping model(int dpiX, int dpiY, int scalePercent, const Point &windowOrg = Point());

    const Point &windowOrg() const { return m_windowOrg; }
    const Size &windowExt() const { return m_windowExt; }
    const Point &viewportOrg() const { return m_viewportOrg; }
    const Size &viewportExt() const { return m_viewportExt; }

    // Each setter answers the previous value, as the framework's do. A zero
    // extent is refused (the previous one stays).
    Point setWindowOrg(const Point &org);
    Size setWindowExt(const Size &ext);
    Point setViewportOrg(const Point &org);
    Size setViewportExt(const Size &ext);
    void offsetWindowOrg(int dx, int dy);
    void offsetViewportOrg(int dx, int dy);

    Point toDevice(const Point &logical) const;
    Point toLogical(const Point &device) const;
    // Corner by corner; a model rectangle with y up becomes a device rectangle
    // with top < bottom.
    Rect toDevice(const Rect &logical) const;
    Rect toLogical(const Rect &device) const;
    // Lengths, without origins and signs (pen widths, corner sizes).
    Size sizeToDevice(const Size &logical) const;
    Size sizeToLogical(const Size &device) const;

    // Device pixels per logical unit, as magnitudes.
    double scaleX() const;
    double scaleY() const;
    // True when logical y grows upwards on the device.
    bool isYUp() const;

    friend bool operator==(const DcMapping &, const DcMapping &) = default;

private:
    Point m_windowOrg;
    Size m_windowExt{1, 1};
    Point m_viewportOrg;
    Size m_viewportExt{1, 1};
};

// a * b / c in 64 bits, rounded half away from zero; 0 when c is 0.
int32_t MulDivRound(int64_t a, int64_t b, int64_t c);
