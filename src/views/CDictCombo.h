#pragma once

#include <QComboBox>

#include <functional>

class CAtrType;

// A combo box of a property page bound to an attribute: filled with the
// attribute's values by its list kind, showing "Select a value from the
// list." in the status bar while it has the focus, moving on with Tab and
// Shift+Tab, and refusing to be left empty when the attribute is mandatory
// and the page asks for it. It never writes to the model: the page reads
// the chosen entry's item data.
class CDictCombo : public QComboBox
{
    Q_OBJECT

public:
    enum : unsigned { RequiredText = 532 };

    explicit CDictCombo(QWidget *parent = nullptr);

    // Binds the combo to the attribute and fills its list (unless a fill
    // callback is set, which then fills it instead).
    void SubclassAttrCtrl(const CAtrType *atr, bool required);
    const CAtrType *attribute() const { return m_atr; }
    void setFillCallback(std::function<void(CDictCombo *)> fill) { m_fill = std::move(fill); }
    // Appends one entry per value of the attribute by its list kind: the
    // numbers themselves, or the value texts or descriptions with the
    // numbers as item data.
    void FillList();

    // Selects the first entry whose item data is the value; false (and no
    // selection) when none has it.
    bool SetCurItemData(int value);
    // The selected entry's item data, 0 when none is selected.
    int GetCurItemData() const;

    // Read-only: Tab still moves on, every other key is refused.
    bool SetReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }

    // Checks the choice; false, after telling the user, when it does not pass.
    bool ValidateValue(bool commit);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    const CAtrType *m_atr = nullptr;
    std::function<void(CDictCombo *)> m_fill;
    bool m_required = false;
    bool m_readOnly = false;
};
