#pragma once

#include "DcDevice.h"

class QFont;
class QPainter;
class QPointF;
class QString;

// Renders a drawing context's calls with a QPainter: a widget in its paint
// event, a QImage, a QPrinter or a QSvgGenerator. The painter's transform is
// left as the device's own; the context has mapped every coordinate already.
class DcPainterDevice : public DcDevice
{
public:
    // The resolution is the painter's device's logical one.
    explicit DcPainterDevice(QPainter *painter, bool printing = false); // not owned
    DcPainterDevice(QPainter *painter, int dpiX, int dpiY, bool printing = false);

    int logPixelsX() const override { return m_dpiX; }
    int logPixelsY() const override { return m_dpiY; }
    bool isPrinting() const override { return m_printing; }

    // Smooth edges (the default) or the framework's hard pixel edges.
    void setAntialiasing(bool on) { m_antialiasing = on; }

    void paint(const DcOp &op) override;

private:
    void paintText(const DcOp &op);
    // Draws one line of text at its baseline, shaped once for every paint.
    static void drawShapedText(QPainter &p, const QPointF &baseline, const QString &text,
                               const QFont &font);

    QPainter *m_painter;
    int m_dpiX = 96;
    int m_dpiY = 96;
    bool m_printing = false;
    bool m_antialiasing = true;
};
