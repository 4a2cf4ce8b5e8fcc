#pragma once

#include <QComboBox>

// A combo box that tells its owner once per real change of its selection by
// the user, however many notifications the change brings.
class CComboBoxNot : public QComboBox
{
    Q_OBJECT

public:
    explicit CComboBoxNot(QWidget *parent = nullptr);

    int rememberedSelection() const { return m_remembered; }

    // Remembers the current selection and answers it.
    int RememberSelection();
    // When value differs from the remembered selection: remembers it and
    // signals the change.
    void SetCurData(unsigned value);
    // Selects the first item carrying data (none, -1, when no item does),
    // remembers it and answers it; no change is signalled.
    int SelectItemData(uint32_t data);

    // Closing the list is one of the notifications of a choice.
    void hidePopup() override;

Q_SIGNALS:
    // Once per change: the combo's parent widget and the new selection.
    void selectionChanged(QWidget *parent, unsigned newSelection);

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void selectionNotified();

    int m_remembered = -1;
};
