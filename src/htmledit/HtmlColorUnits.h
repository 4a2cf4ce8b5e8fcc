#pragma once

#include <QRect>
#include <QString>

class QColor;
class QComboBox;
class QLineEdit;
class QPainter;
class QWidget;

// Colours and units as the HTML dialogs and pages show them: a colour is a
// text field in the HTML form ("#rrggbb") with a painted sample beside it, a
// size has a unit box.

// Where the sample of a control's colour goes: beside the control, two
// pixels to its right, half the control's width wide, as tall as the control.
QRect ColorSampleRect(const QRect &control);
// Paints the sample of the colour text, framed with the painter's pen; an
// empty text erases the sample (and its frame) with the background.
void DrawColorSample(QPainter &painter, const QRect &control, const QString &colorText,
                     const QColor &background);

// Opens the colour dialog on the field's colour; OK writes the chosen colour
// into the field in the HTML form. False on Cancel.
bool PickColor(QLineEdit *edit, QWidget *owner);

// Fills an empty unit box with "Percent" and "Pixels"; a box with items is
// left as it is.
void FillUnitCombo(QComboBox *box);
