#pragma once

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// A drawing with smoothed text, a gradient and thin slanted lines: many
// hundreds of colours, most pixels white, as a site's picture of a diagram
// with smoothed labels.
inline QImage ManyColourDrawing()
{
    QImage image(900, 420, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient gradient(0, 0, 900, 0);
    gradient.setColorAt(0, QColor(255, 255, 160));
    gradient.setColorAt(1, QColor(40, 90, 200));
    painter.fillRect(QRect(20, 300, 860, 100), gradient);
    for (int i = 0; i < 12; ++i) {
        painter.setPen(QPen(QColor::fromHsv(i * 30, 200, 180), 1.5));
        painter.drawLine(10 + i * 70, 10, 60 + i * 70, 290);
        painter.drawEllipse(QRectF(15 + i * 70, 120, 50, 35));
    }
    painter.setPen(Qt::black);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11));
    painter.drawText(QRect(30, 170, 840, 120), Qt::TextWordWrap,
                     QStringLiteral("Activity 4711: order received & checked, goods picked, "
                                    "packed and sent; invoice written (ÄÖÜ ß) 0123456789"));
    painter.end();
    return image;
}
