#pragma once

class CAtrType;
class QComboBox;

// Fills a combo box with an attribute's values as a value combo shows them,
// each with its number as item data; empties it for no attribute.
void FillAtrValueCombo(QComboBox *combo, const CAtrType *atr);
