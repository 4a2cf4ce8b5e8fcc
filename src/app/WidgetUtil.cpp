/*
 * Copies a QFont into a text format and paints one icon cut from an image strip; the two functions
 * are independent and share no state.
 */
#include "WidgetUtil.h"

#include "DlgItem.h"

#include <QBitmap>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTextCharFormat>
#include <QWidget>

void LogFontToCharFormat(const QFont &font, QTextCharFormat &format)
{
    format.setFontFamilies({font.family()});
    format.setFontStyleHint(font.styleHint());
    // Qt reports a point size of -1 for a font set in pixels, so that case is converted at 96
    // pixels to the inch: 16 pixels become 12 points.
    if (font.pointSizeF() > 0)
        format.setFontPointSize(font.pointSizeF());
    else if (font.pixelSize() > 0)
        format.setFontPointSize(font.pixelSize() * 72.0 / 96.0);
    format.setFontWeight(font.weight() >= QFont::Bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(font.italic());
    format.setFontUnderline(font.underline());
    format.setFontStrikeOut(font.strikeOut());
    format.setVerticalAlignment(QTextCharFormat::AlignNormal);
}

void DrawIconAtDlgItem(QPainter &painter, const QWidget *dialog, int controlId, const QImage &strip)
{
    const QWidget *control = GetDlgItem(dialog, controlId);
    if (!control || strip.isNull())
        return;
    // A narrower strip is copied at its own width, as QImage::copy would pad the rest with blank
    // pixels.
    const QImage first = strip.copy(0, 0, qMin(16, strip.width()), strip.height())
                             .convertToFormat(QImage::Format_ARGB32);
    QPixmap icon = QPixmap::fromImage(first);
    icon.setMask(QBitmap::fromImage(first.createMaskFromColor(qRgb(255, 0, 255), Qt::MaskInColor)));
    const QPoint at = control->mapTo(dialog, QPoint(0, 0));
    painter.drawPixmap(at, icon);
}
