/*
 * Serves two wizard pages with one class: a number of levels for both, and three check boxes about
 * positions for the variant with options. Without options the boxes are never created, so the
 * getters test their pointers before use. updateControls disables the boxes that do not apply, and
 * includeManager and addPositions report a disabled box as false whatever mark it still shows.
 */
#include "CNewDiagWiz2.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QSpinBox>

CNewDiagWiz2::CNewDiagWiz2(int number, bool withOptions, CProjDoc *doc, CNewDiagWiz1 *first,
                           QWidget *parent)
    : CNewDiagWizPage(number, withOptions ? 171 : 174, doc, first, parent),
      m_levels(new QSpinBox(this))
{
    setTitle(withOptions ? QStringLiteral("New Diagram Wizard: organisation chart")
                         : QStringLiteral("New Diagram Wizard: tree of levels"));
    m_levels->setObjectName(QStringLiteral("1051"));
    m_levels->setRange(1, 99);
    m_levels->setValue(3);
    auto *layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("Max. Nr of levels in the tree"), m_levels);
    if (!withOptions)
        return;
    m_includeManager = new QCheckBox(
        QStringLiteral("Include a position for the manager when the unit does not show one"), this);
    m_addPositions = new QCheckBox(QStringLiteral("Add positions to the last level"), this);
    m_lastLevelVertical = new QCheckBox(QStringLiteral("Draw the last level vertically"), this);
    m_includeManager->setObjectName(QStringLiteral("1084"));
    m_addPositions->setObjectName(QStringLiteral("1081"));
    m_lastLevelVertical->setObjectName(QStringLiteral("1082"));
    layout->addRow(m_includeManager);
    layout->addRow(m_addPositions);
    layout->addRow(m_lastLevelVertical);
    for (QCheckBox *box : {m_includeManager, m_addPositions, m_lastLevelVertical})
        connect(box, &QCheckBox::toggled, this, [this] { updateControls(); });
    updateControls();
}

// Needs all three boxes, so it is called and connected only in the variant with options. Drawing
// vertically disables both other boxes, and the manager box also needs the positions box checked.
// Marks are kept, so switching vertical off brings the earlier choices back.
void CNewDiagWiz2::updateControls()
{
    const bool vertical = m_lastLevelVertical->isChecked();
    m_addPositions->setEnabled(!vertical);
    m_includeManager->setEnabled(m_addPositions->isChecked() && !vertical);
}

int CNewDiagWiz2::levels() const
{
    return m_levels->value();
}

// The spin box clamps to its range: 0 becomes 1 and 120 becomes 99.
void CNewDiagWiz2::setLevels(int levels)
{
    m_levels->setValue(levels);
}

bool CNewDiagWiz2::includeManager() const
{
    return m_includeManager && m_includeManager->isEnabled() && m_includeManager->isChecked();
}

bool CNewDiagWiz2::addPositions() const
{
    return m_addPositions && m_addPositions->isEnabled() && m_addPositions->isChecked();
}

bool CNewDiagWiz2::lastLevelVertical() const
{
    return m_lastLevelVertical && m_lastLevelVertical->isChecked();
}
