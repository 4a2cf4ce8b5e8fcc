#pragma once

#include "DcDevice.h"
#include "DcOp.h"

#include <QStringList>

#include <utility>
#include <vector>

// A device that keeps every call: what was drawn, where in logical units, and
// with which pen, brush, font and colours, for tests; and the device geometry,
// so that a painting device can paint the calls later, on another thread (each
// call is a plain value that shares nothing with what was drawn).
class DcRecordingDevice : public DcDevice
{
public:
    explicit DcRecordingDevice(int dpiX = 720, int dpiY = 720) : m_dpiX(dpiX), m_dpiY(dpiY) {}

    int logPixelsX() const override { return m_dpiX; }
    int logPixelsY() const override { return m_dpiY; }
    void paint(const DcOp &op) override { m_ops.push_back(op); }

    const std::vector<DcOp> &ops() const { return m_ops; }
    std::vector<DcOp> takeOps() { return std::exchange(m_ops, {}); }
    void clear() { m_ops.clear(); }

    int count(DcOp::Kind kind) const
    {
        int n = 0;
        for (const DcOp &op : m_ops)
            n += op.kind == kind ? 1 : 0;
        return n;
    }
    // The texts drawn, in order.
    QStringList texts() const
    {
        QStringList out;
        for (const DcOp &op : m_ops) {
            if (op.kind == DcOp::Kind::Text)
                out.append(op.text);
        }
        return out;
    }

private:
    int m_dpiX;
    int m_dpiY;
    std::vector<DcOp> m_ops;
};
