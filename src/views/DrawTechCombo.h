#pragma once

#include <cstdint>

class CDrawTech;
class QComboBox;
class QString;

// How a drawing technique is named in lists: its description and its name.
QString DrawTechText(const CDrawTech *tech);

// Fills a combo box with the drawing techniques a diagram of the type may
// use (a technique's flags hold the bit of its diagram kind; types without
// a kind take every technique), each with its id as item data. The box is
// left without a selection.
void FillDrawTechCombo(QComboBox *combo, int32_t diagramTypeId);
