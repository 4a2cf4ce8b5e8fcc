/*
 * Lets the user pick a colour and paints swatches, for colours with red in the lowest byte and for
 * those with red and blue swapped. The swapped kind is converted and passed to the same functions.
 */
#include "ChooseColour.h"

#include "CDlgGen.h"
#include "UnitConv.h"

#include <QColorDialog>
#include <QLabel>

bool ChooseColour(QWidget *parent, uint32_t *colourRef)
{
    const uint32_t c = *colourRef;
    // For 0x00FF8000 this gives red 0, green 128 and blue 255.
    QColorDialog dialog(QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)), parent);
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.currentColor();
    *colourRef =
        uint32_t(chosen.red()) | (uint32_t(chosen.green()) << 8) | (uint32_t(chosen.blue()) << 16);
    return true;
}

bool ChooseRgbColour(QWidget *parent, uint32_t *rgb)
{
    uint32_t colour = SwapRgb(*rgb);
    // On Cancel the caller's value stays untouched.
    if (!ChooseColour(parent, &colour))
        return false;
    *rgb = SwapRgb(colour);
    return true;
}

void PaintSwatch(QLabel *label, uint32_t c)
{
    label->setStyleSheet(QStringLiteral("background-color: rgb(%1,%2,%3); border: 1px solid black;")
                             .arg(c & 0xFF)
                             .arg((c >> 8) & 0xFF)
                             .arg((c >> 16) & 0xFF));
}

void PaintRgbSwatch(QLabel *label, uint32_t rgb)
{
    PaintSwatch(label, SwapRgb(rgb));
}
