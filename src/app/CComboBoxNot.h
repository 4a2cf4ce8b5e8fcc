#pragma once

#include <QComboBox>

#include <functional>

// A combo box that calls a function of its owner once per real change of its
// selection by the user, however many notifications the change brings.
class CComboBoxNot : public QComboBox
{
    Q_OBJECT

public:
    // Called with the combo's parent widget and the new selection index.
    using Callback = std::function<void(QWidget *parent, unsigned newSelection)>;

    explicit CComboBoxNot(QWidget *parent = nullptr);

    void setCallback(Callback callback) { m_callback = std::move(callback); }
    int rememberedSelection() const { return m_remembered; }

    // Remembers the current selection and answers it.
    int RememberSelection();
    // When value differs from the remembered selection: remembers it and calls
    // the callback.
    void SetCurData(unsigned value);
    // Selects the first item carrying data (none, -1, when no item does),
    // remembers it and answers it; the callback is not called.
    int SelectItemData(uint32_t data);

    // Closing the list is one of the notifications of a choice.
    void hidePopup() override;

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    void selectionNotified();

    int m_remembered = -1;
    Callback m_callback;
};
