#pragma once

#include "AtrHooks.h"

#include <QLineEdit>

class CAtrType;
class CObj;
class CProjDoc;

// An edit of a property page bound to an attribute: typed characters are
// filtered by the attribute's data type, and leaving the field (Tab, Enter,
// a click elsewhere) first checks the text: a mandatory attribute left empty
// shows "Field is required!" and the focus stays until the text passes.
// It never writes to the model; its owner reads the checked text when
// `committed` tells it the user is done with a changed text.
class CDictEdit : public QLineEdit
{
    Q_OBJECT

public:
    enum : unsigned {
        RequiredText = 532
    };

    explicit CDictEdit(QWidget *parent = nullptr);

    // Binds the edit to the attribute (none: any text) and limits its text
    // by the data type.
    void SubclassAttrCtrl(const CAtrType *atr, bool required);
    const CAtrType *attribute() const { return m_atr; }
    // The object whose attribute the text is: a value must also pass the
    // attribute's own check for that object (a diagram's size fits its
    // symbols). No object: only the attribute's data type counts.
    void SetEditContext(CProjDoc *doc, CObj *obj);
    // Checks the text; false, after telling the user, when it does not pass.
    bool ValidateValue(bool commit);
    // The text is checked and has not changed since.
    bool isValidated() const { return m_validated; }

    // Drops the typed text's changed state (the owner loaded a new text).
    void setText(const QString &text)
    {
        QLineEdit::setText(text);
        m_validated = true;
    }

Q_SIGNALS:
    // A changed text passed its checks as the user left the field or pressed Enter.
    void committed();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const CAtrType *m_atr = nullptr;
    CProjDoc *m_doc = nullptr; // not owned
    CObj *m_obj = nullptr;     // not owned
    AtrValidateFunc m_validate = nullptr;
    QObject *m_filter = nullptr; // owned: child
    bool m_required = false;
    bool m_validated = true;
    bool m_refusing = false; // the message box of a refusal is up
};
