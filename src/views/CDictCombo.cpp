#include "CDictCombo.h"

#include "CDictPPg.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"

#include "NumberedMessages.h"
#include "StringTable.h"

#include "Prompt.h"

#include <QApplication>
#include <QKeyEvent>

CDictCombo::CDictCombo(QWidget *parent) : QComboBox(parent) {}

void CDictCombo::BindAttr(const CAtrType *atr, bool required)
{
    m_atr = atr;
    m_required = required;
}

void CDictCombo::SubclassAttrCtrl(const CAtrType *atr, bool required)
{
    BindAttr(atr, required);
    clear();
    FillList();
}

void CDictCombo::FillList()
{
    if (!m_atr)
        return;
    for (const CAtrType::ComboItem &item : m_atr->valueComboItems(0, nullptr))
        addItem(item.text, item.data);
}

bool CDictCombo::SetCurItemData(int value)
{
    const int index = findData(value);
    setCurrentIndex(index);
    return index >= 0;
}

int CDictCombo::GetCurItemData() const
{
    return currentIndex() >= 0 ? currentData().toInt() : 0;
}

bool CDictCombo::SetReadOnly(bool readOnly)
{
    const bool previous = m_readOnly;
    m_readOnly = readOnly;
    return previous;
}

bool CDictCombo::ValidateValue(bool commit)
{
    if (!commit)
        return true;
    if (m_required && m_atr && m_atr->isMandatory() && currentText().isEmpty()) {
        Prompt::current().messageBox(StringTable::lookup(RequiredText),
                                     MsgBox::Ok | MsgBox::IconError, 0);
        return false;
    }
    return true;
}

void CDictCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    if (qobject_cast<CDictPPg *>(parentWidget()))
        ShowStatusMessage(QStringLiteral("Select a value from the list."), false, false);
    else if (m_atr)
        ShowStatusMessage(m_atr->m_prompt, false, false);
}

bool CDictCombo::event(QEvent *event)
{
    // Tab moves on only when the choice passes; the field keeps the focus otherwise.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & Qt::ControlModifier) && !m_readOnly && !ValidateValue(true))
            return true;
    }
    return QComboBox::event(event);
}

void CDictCombo::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly) {
        QApplication::beep();
        return;
    }
    // A list to choose from moves by typed characters, not by the arrows:
    // passing a field with them would store every entry on the way.
    if (!isEditable() && !(event->modifiers() & Qt::AltModifier)) {
        switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return;
        default:
            break;
        }
    }
    QComboBox::keyPressEvent(event);
}

void CDictCombo::mousePressEvent(QMouseEvent *event)
{
    // A read-only combo takes the focus and nothing else.
    if (m_readOnly) {
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QComboBox::mousePressEvent(event);
}
