/*
 * Paints a colour field's sample, lets the user pick its colour, and fills unit boxes. The field's
 * text is the only store of the colour: painting and picking both read it through HtmlColorToRgb,
 * and picking writes it back as text.
 */
#include "HtmlColorUnits.h"
#include "HtmlStringIds.h"

#include <HtmlText.h>

#include <CDlgGen.h>
#include <StringTable.h>

#include <QColor>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>

namespace {

// Colour values keep red in the low byte.
QColor fromRgb(uint32_t rgb)
{
    return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff));
}

// Must mirror fromRgb: red 255, green 128, blue 0 packs to 0x0080ff. Alpha is dropped.
uint32_t toRgb(const QColor &colour)
{
    return uint32_t(colour.red()) | (uint32_t(colour.green()) << 8)
           | (uint32_t(colour.blue()) << 16);
}
} // namespace

QRect ColorSampleRect(const QRect &control)
{
    // QRect::right() is the last column inside, hence the + 1. A control at x 10, 80 wide, gives
    // columns 92 to 129: the gap is taken out of the half width, leaving 38.
    const int left = control.right() + 1 + 2;
    const int right = control.right() + 1 + control.width() / 2;
    return QRect(QPoint(left, control.top()), QPoint(right - 1, control.bottom()));
}

void DrawColorSample(QPainter &painter, const QRect &control, const QString &colorText,
                     const QColor &background)
{
    const QRect sample = ColorSampleRect(control);
    painter.save();
    if (colorText.isEmpty()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(background);
        // A one-pixel pen draws its frame one pixel past the right and bottom edges, so the
        // erasing fill is grown to cover it.
        painter.drawRect(sample.adjusted(-1, -1, 1, 1));
    } else {
        painter.setBrush(fromRgb(HtmlColorToRgb(colorText)));
        painter.drawRect(sample);
    }
    painter.restore();
}

bool PickColor(QLineEdit *edit, QWidget *owner)
{
    if (!edit)
        return false;
    QColorDialog dialog(fromRgb(HtmlColorToRgb(edit->text())), owner ? owner : edit);
    if (CDlgGen::runModal(dialog) != QDialog::Accepted)
        return false;
    const QColor chosen =
        dialog.selectedColor().isValid() ? dialog.selectedColor() : dialog.currentColor();
    edit->setText(RgbToHtmlColor(toRgb(chosen)));
    return true;
}

void FillUnitCombo(QComboBox *box)
{
    // The count check lets a box be filled repeatedly without duplicates and keeps its current
    // choice. Percent stays at index 0, pixels at 1.
    if (!box || box->count() > 0)
        return;
    box->addItem(StringTable::lookup(HtmlStringId::Percent));
    box->addItem(StringTable::lookup(HtmlStringId::Pixels));
}
