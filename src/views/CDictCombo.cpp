/*
 * Checks a chosen value before the user leaves the field with Tab or confirms with Enter. event()
 * and keyPressEvent() both call ValidateValue(true), and a refusal consumes the key, so the focus
 * stays. Binding sets the attribute that the list and the checks use; SetEditContext() adds the
 * object, without which the attribute's own check is skipped. A read-only combo skips validation
 * on both paths.
 */
#include "CDictCombo.h"

#include "CDictPPg.h"
#include "CPropSht2.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"

#include "NumberedMessages.h"
#include "StringTable.h"

#include "Prompt.h"
#include "VarConv.h"
#include "Variant.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

CDictCombo::CDictCombo(QWidget *parent) : QComboBox(parent) {}

void CDictCombo::BindAttr(const CAtrType *atr, bool required)
{
    m_atr = atr;
    m_required = required;
}

void CDictCombo::SubclassAttrCtrl(const CAtrType *atr, bool required)
{
    BindAttr(atr, required);
    // Old entries go first, as FillList() only appends; binding again would otherwise double the
    // list.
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
    // findData() gives -1 for no match, and setCurrentIndex(-1) clears the selection.
    const int index = findData(value);
    setCurrentIndex(index);
    return index >= 0;
}

int CDictCombo::GetCurItemData() const
{
    // An entry whose number is 0 gives the same answer as no selection.
    return currentIndex() >= 0 ? currentData().toInt() : 0;
}

bool CDictCombo::SetReadOnly(bool readOnly)
{
    const bool previous = m_readOnly;
    m_readOnly = readOnly;
    return previous;
}

void CDictCombo::SetEditContext(CProjDoc *doc, CObj *obj)
{
    m_doc = doc;
    m_obj = obj;
}

bool CDictCombo::ValidateValue(bool commit)
{
    if (!commit)
        return true;
    if (AtrValidateFunc check = m_obj ? GetAtrValidateFunc(m_obj, m_atr) : nullptr) {
        // The value by list kind: an entry's number, else the text itself.
        Variant value;
        // An entry shown as High with item data 3 is checked as the number 3; an entry without
        // data, or no selection, is checked by its text.
        if (currentIndex() >= 0 && currentData().isValid())
            value = Variant::fromLong(currentData().toInt());
        else
            StrToVar(currentText(), value);
        QString error;
        if (!check(m_doc, m_obj, m_atr, value, &error)) {
            Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
            return false;
        }
    }
    // The page must ask for a value and the attribute must be mandatory before an empty text is
    // refused. This follows the attribute's own check, so one call shows at most one of the two
    // messages.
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
        // Caught here because QWidget::event() moves the focus on Tab before keyPressEvent() would
        // see the key. With Ctrl held the key goes through unchecked.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            && !(key->modifiers() & Qt::ControlModifier) && !m_readOnly && !ValidateValue(true))
            return true;
    }
    return QComboBox::event(event);
}

bool CDictCombo::pressDialogButton(bool enter)
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        // A page is passed over, so it never counts as the enclosing dialog itself.
        if (qobject_cast<CDictPPg *>(w))
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(w)) {
            if (!enter) {
                dialog->reject();
                return true;
            }
            // The default button must also be visible and enabled. With none, the search ends here
            // and the sheet loop below is not tried.
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->isDefault() && button->isVisibleTo(dialog) && button->isEnabled()) {
                    button->click();
                    return true;
                }
            }
            return false;
        }
    }
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *sheet = qobject_cast<CPropSht2 *>(w)) {
            if (enter)
                sheet->PressOk();
            else
                sheet->PressCancel();
            return true;
        }
    }
    return false;
}

void CDictCombo::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that flag is masked out. Another modifier, or
    // an open list, leaves the key to the code below.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
        && !view()->isVisible() && !(event->modifiers() & ~Qt::KeypadModifier)) {
        // The choice counts first: a refusal keeps the dialog and the focus.
        if (key != Qt::Key_Escape && !m_readOnly && !ValidateValue(true))
            return;
        // An ignored key goes on to the parent widget when no button or sheet took it.
        if (!pressDialogButton(key != Qt::Key_Escape))
            event->ignore();
        return;
    }
    if (m_readOnly) {
        QApplication::beep();
        return;
    }
    // A list to choose from moves by typed characters, not by the arrows:
    // passing a field with them would store every entry on the way.
    if (!isEditable() && !(event->modifiers() & Qt::AltModifier)) {
        // With Alt held the keys skip this switch, so Alt+Down can still open the list.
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
