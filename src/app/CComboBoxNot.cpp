/*
 * Compares each notification with the remembered index and signals only a difference, storing the
 * new value before the emit so that a nested or repeated notification finds nothing new. Going
 * from item 2 to 4 thus signals once, though both the activation and the closing list report it.
 * Taking focus renews the remembered index.
 */
#include "CComboBoxNot.h"

CComboBoxNot::CComboBoxNot(QWidget *parent) : QComboBox(parent)
{
    // Only the user's choices notify: programmatic changes are the owner's own.
    connect(this, &QComboBox::activated, this, [this] { selectionNotified(); });
}

int CComboBoxNot::RememberSelection()
{
    m_remembered = currentIndex();
    return m_remembered;
}

void CComboBoxNot::SetCurData(unsigned value)
{
    if (int(value) == m_remembered)
        return;
    m_remembered = int(value);
    Q_EMIT selectionChanged(parentWidget(), value);
}

int CComboBoxNot::SelectItemData(uint32_t data)
{
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        bool ok = false;
        const uint32_t value = itemData(i).toUInt(&ok);
        // Data that is no number converts to 0, so without ok it would match a search for 0.
        if (ok && value == data) {
            found = i;
            break;
        }
    }
    setCurrentIndex(found);
    m_remembered = currentIndex();
    return m_remembered;
}

void CComboBoxNot::focusInEvent(QFocusEvent *event)
{
    RememberSelection();
    QComboBox::focusInEvent(event);
}

void CComboBoxNot::hidePopup()
{
    QComboBox::hidePopup();
    selectionNotified();
}

void CComboBoxNot::selectionNotified()
{
    const int selection = currentIndex();
    if (selection == m_remembered)
        return;
    m_remembered = selection;
    Q_EMIT selectionChanged(parentWidget(), unsigned(selection));
}
