#pragma once

#include "DcDevice.h"

// A device that paints nothing, for bounds and measurements. Its resolution
// defaults to the model's own, 720 pixels per inch.
class DcMeasureDevice : public DcDevice
{
public:
    explicit DcMeasureDevice(int dpiX = 720, int dpiY = 720) : m_dpiX(dpiX), m_dpiY(dpiY) {}

    int logPixelsX() const override { return m_dpiX; }
    int logPixelsY() const override { return m_dpiY; }
    bool keepsCalls() const override { return false; }
    void paint(const DcOp &) override {}

private:
    int m_dpiX;
    int m_dpiY;
};
