#include "DrawTechCombo.h"

#include "CDrawTech.h"
#include "TypeDictionary.h"

#include <QComboBox>

namespace {
// The bit a technique's flags carry for each kind of diagram.
uint32_t diagramKindBit(int32_t diagramTypeId)
{
    switch (diagramTypeId) {
    case 11:
        return 0x4; // organisation chart
    case 12:
        return 0x10; // flow diagram
    case 13:
        return 0x8; // communication diagram
    case 21:
        return 0x20; // activity tree
    default:
        return 0;
    }
}
} // namespace

QString DrawTechText(const CDrawTech *tech)
{
    return tech->m_description + QStringLiteral(" - ") + tech->m_name;
}

void FillDrawTechCombo(QComboBox *combo, int32_t diagramTypeId)
{
    combo->clear();
    const uint32_t kind = diagramKindBit(diagramTypeId);
    for (const auto &tech : TypeDictionary::current().DrawTechList) {
        if ((tech->m_flags & kind) == kind)
            combo->addItem(DrawTechText(tech.get()), tech->m_id);
    }
    combo->setCurrentIndex(-1);
}
