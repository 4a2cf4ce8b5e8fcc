#pragma once

#include <cstdint>

class QLabel;
class QWidget;

// Runs the colour dialog (through the prompt, like every dialog) on a colour
// reference (0x00BBGGRR); true with the chosen colour on OK.
bool ChooseColour(QWidget *parent, uint32_t *colourRef);
// The same on a colour as attribute values hold it (0xRRGGBB): red and blue
// are exchanged on the way in and out.
bool ChooseRgbColour(QWidget *parent, uint32_t *rgb);

// Shows a colour reference as a label's plain coloured swatch.
void PaintSwatch(QLabel *label, uint32_t colourRef);
// The same for a colour as attribute values hold it (0xRRGGBB).
void PaintRgbSwatch(QLabel *label, uint32_t rgb);
