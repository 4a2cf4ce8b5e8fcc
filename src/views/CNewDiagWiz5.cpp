/*
 * Builds a page of three exclusive radio buttons and lets content() tell which one is checked. The
 * button group holds the state, so the page keeps no copy of its own.
 */
#include "CNewDiagWiz5.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CNewDiagWiz5::CNewDiagWiz5(CProjDoc *doc, CNewDiagWiz1 *first, QWidget *parent)
    : CNewDiagWizPage(5, 175, doc, first, parent), m_group(new QButtonGroup(this))
{
    setTitle(QStringLiteral("New Diagram Wizard: communication"));
    auto *layout = new QVBoxLayout(this);
    struct Radio
    {
        int id;
        const char *text;
    };
    const Radio radios[] = {{1052, "Empty diagram"},
                            {1060, "All communication of organisation unit 1"},
                            {1061, "All communication related to activitydiagram1"}};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QLatin1String(radios[i].text), this);
        // The object name carries the number, the group id the index: the third radio is named
        // "1061" but makes content() return 2.
        radio->setObjectName(QString::number(radios[i].id));
        radio->setChecked(i == 0);
        m_group->addButton(radio, i);
        layout->addWidget(radio);
    }
    // "Select 1" is offered, as it always was, but chooses nothing.
    auto *select = new QPushButton(QStringLiteral("Select 1"), this);
    select->setObjectName(QStringLiteral("1056"));
    layout->addWidget(select);
}

int CNewDiagWiz5::content() const
{
    // checkedId() is -1 when no button is checked; that counts as the empty diagram.
    return m_group->checkedId() < 0 ? 0 : m_group->checkedId();
}
