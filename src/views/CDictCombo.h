#pragma once

#include "AtrHooks.h"

#include <QComboBox>

class CAtrType;
class CObj;
class CProjDoc;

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
    enum : unsigned {
        RequiredText = 532
    };

    explicit CDictCombo(QWidget *parent = nullptr);

    // Binds the combo to the attribute and fills its list with the values.
    void SubclassAttrCtrl(const CAtrType *atr, bool required);
    // Binds without filling, for a page that lists its own choices (the
    // drawing techniques of a diagram kind, the number of grid lines).
    void BindAttr(const CAtrType *atr, bool required);
    const CAtrType *attribute() const { return m_atr; }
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

    // The object whose attribute the choice is: a choice must also pass the
    // attribute's own check for that object.
    void SetEditContext(CProjDoc *doc, CObj *obj);
    // Checks the choice; false, after telling the user, when it does not pass.
    bool ValidateValue(bool commit);

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Enter or Escape with the list closed: the enclosing dialog's default
    // button or Cancel, else the property sheet's OK or Cancel. False when
    // there is neither.
    bool pressDialogButton(bool enter);

    const CAtrType *m_atr = nullptr;
    CProjDoc *m_doc = nullptr; // not owned
    CObj *m_obj = nullptr;     // not owned
    bool m_required = false;
    bool m_readOnly = false;
};
