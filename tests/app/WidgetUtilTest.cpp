/*
 * Tests two helpers: one copies a font's family, size, weight and effects into a text format, the
 * other paints part of an image strip where a dialog control sits. The controls are found by the
 * id given to them with SetDlgItemId.
 */
#include "WidgetUtil.h"

#include "DlgItem.h"

#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTextCharFormat>
#include <QWidget>

#include <gtest/gtest.h>

TEST(WidgetUtilTest, CharFormatTakesEveryEffectFromTheFont)
{
    QFont font(QStringLiteral("DejaVu Sans"), 14);
    font.setWeight(QFont::Bold);
    font.setItalic(true);
    QTextCharFormat format;
    format.setFontUnderline(true); // the font has none: cleared
    LogFontToCharFormat(font, format);
    EXPECT_EQ(format.fontFamilies().toStringList(), QStringList{QStringLiteral("DejaVu Sans")});
    EXPECT_EQ(format.fontPointSize(), 14.0);
    EXPECT_EQ(format.fontWeight(), int(QFont::Bold));
    EXPECT_TRUE(format.fontItalic());
    EXPECT_FALSE(format.fontUnderline());
    EXPECT_FALSE(format.fontStrikeOut());

    QFont plain(QStringLiteral("DejaVu Sans"), 9);
    plain.setWeight(QFont::DemiBold); // 600: below bold
    plain.setStrikeOut(true);
    // The format is reused as the first call left it, so italic, still true, has to be switched
    // off and not merely left unset.
    LogFontToCharFormat(plain, format);
    EXPECT_EQ(format.fontWeight(), int(QFont::Normal));
    EXPECT_FALSE(format.fontItalic());
    EXPECT_TRUE(format.fontStrikeOut());
}

TEST(WidgetUtilTest, IconIsTheFirstSixteenPixelsWithMagentaTransparent)
{
    QWidget dialog;
    dialog.resize(100, 60);
    auto *place = new QLabel(&dialog);
    place->setGeometry(40, 20, 16, 16);
    SetDlgItemId(place, 1300);

    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 255));
    for (int y = 0; y < 16; ++y) {
        strip.setPixel(3, y, qRgb(0, 0, 255));  // first image
        strip.setPixel(20, y, qRgb(255, 0, 0)); // second image
    }
    QImage target(100, 60, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        QPainter painter(&target);
        DrawIconAtDlgItem(painter, &dialog, 1300, strip);
        DrawIconAtDlgItem(painter, &dialog, 9999, strip); // no such control
    }
    // The control lies at (40, 20), so strip pixel (3, 5) lands on (43, 25). Strip column 20 would
    // land on x = 60 if the drawing ran past the first sixteen columns.
    EXPECT_EQ(target.pixel(43, 25), qRgb(0, 0, 255));
    EXPECT_EQ(target.pixel(41, 25), qRgb(255, 255, 255)); // magenta left out
    EXPECT_EQ(target.pixel(60, 25), qRgb(255, 255, 255)); // second image not drawn
}
