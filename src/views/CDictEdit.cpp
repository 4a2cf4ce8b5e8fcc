#include "CDictEdit.h"

#include "AtrKeyFilter.h"

#include "CAtrType.h"
#include "CObj.h"

#include "NumberedMessages.h"
#include "StringTable.h"
#include "TextUtil.h"
#include "VarConv.h"

#include "Prompt.h"
#include "Variant.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QTimer>

CDictEdit::CDictEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { m_validated = false; });
}

void CDictEdit::SubclassAttrCtrl(const CAtrType *atr, bool required)
{
    m_atr = atr;
    m_required = required;
    m_validate = GetAtrValidateFunc(m_obj, atr);
    delete m_filter;
    m_filter = nullptr;
    setMaxLength(32767);
    if (!atr)
        return;
    m_filter = new AtrKeyFilter(atr->m_dataType, this);
    installEventFilter(m_filter);
    if (atr->m_length > 0) {
        if (atr->m_dataType == CAtrType::DtString || atr->m_dataType == CAtrType::DtDateTime)
            setMaxLength(atr->m_length);
        else if (atr->m_dataType == CAtrType::DtCurrency)
            setMaxLength(atr->m_length + 3);
    }
}

void CDictEdit::SetEditContext(CProjDoc *doc, CObj *obj)
{
    m_doc = doc;
    m_obj = obj;
    m_validate = GetAtrValidateFunc(obj, m_atr);
}

namespace {
// The text as a value of the type the object holds for the attribute; numbers
// are read as the user writes them, as the pages show them.
Variant textAsValue(const QString &text, const CObj *obj, const CAtrType *atr)
{
    Variant value;
    if (obj)
        obj->GetAtrValue(atr, value);
    double number = 0;
    if (value.type() == VT_R4 && ReadUserNumber(text, &number))
        value = Variant::fromFloat(float(number));
    else if (value.type() == VT_R8 && ReadUserNumber(text, &number))
        value = Variant::fromDouble(number);
    else
        StrToVar(text, value);
    return value;
}
} // namespace

bool CDictEdit::ValidateValue(bool commit)
{
    if (!commit || isReadOnly())
        return true;
    QString error;
    bool valid = true;
    if (m_required && m_atr && m_atr->isMandatory() && text().isEmpty()) {
        error = StringTable::lookup(RequiredText);
        valid = false;
    } else if (m_atr && !m_atr->CheckInput(text(), false, error)) {
        valid = false;
    } else if (m_validate && m_obj && !m_validated) {
        // Only a typed text is checked: the text loaded from the model is
        // the stored value, however the page rounds it for showing.
        Variant value = textAsValue(text(), m_obj, m_atr);
        valid = m_validate(m_doc, m_obj, m_atr, value, &error);
    }
    if (!valid) {
        m_refusing = true;
        Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
        m_refusing = false;
        return false;
    }
    m_validated = true;
    return true;
}

void CDictEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // The status bar says what the field asks for.
    if (m_atr)
        ShowStatusMessage(m_atr->m_prompt, false, false);
}

void CDictEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (m_refusing || m_validated || event->reason() == Qt::PopupFocusReason
        || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    // The invalid field keeps the focus.
    if (ValidateValue(true))
        Q_EMIT committed();
    else
        QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
}

void CDictEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!m_validated && ValidateValue(true))
            Q_EMIT committed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
