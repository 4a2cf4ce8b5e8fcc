/*
 * Rebuilds a combo box's list from one attribute, clearing first so repeated calls add no
 * duplicates.
 */
#include "AtrValueCombo.h"

#include "CAtrType.h"

#include <QComboBox>

void FillAtrValueCombo(QComboBox *combo, const CAtrType *atr)
{
    combo->clear();
    if (!atr)
        return;
    int selected = -1;
    for (const CAtrType::ComboItem &item : atr->valueComboItems(0, &selected))
        combo->addItem(item.text, item.data);
}
