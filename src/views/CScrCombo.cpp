/*
 * Offers an attribute's listed values in a drop-down and passes the chosen one on when the edit
 * ends. start() fills the list; after that the keys and the cancel command all lead to EndEdit(),
 * which reads the entry with chosenValue() and calls CScrEdit::FinishEnd. Changing the entry
 * stores nothing until then.
 */
#include "CScrCombo.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"

#include "VarConv.h"

#include <QApplication>
#include <QKeyEvent>

CScrCombo::CScrCombo(QWidget *owner, Subject subject, Callbacks callbacks, QWidget *parent)
    : QComboBox(parent ? parent : owner),
      m_owner(owner),
      m_subject(std::move(subject)),
      m_callbacks(std::move(callbacks))
{
    setFrame(false);
    setEditable(false);
}

void CScrCombo::start(const QString &text)
{
    clear();
    if (const CAtrType *atr = m_subject.atr) {
        for (const CAtrTypeVal *val : atr->values()) {
            // Number entries carry no item data, the others carry m_numValInt. chosenValue() must
            // branch on the same list kind, or it would read data that was never set.
            if (atr->m_lovType == CAtrType::LovNumbers)
                addItem(QString::number(val->m_numValInt));
            else
                addItem(GetAtrTypeValText(atr, val), val->m_numValInt);
        }
    }
    // A text that is not in the list gives index -1: no entry is selected, and ending with commit
    // then passes no value on.
    setCurrentIndex(findText(text, Qt::MatchExactly));
    show();
    setFocus(Qt::OtherFocusReason);
}

bool CScrCombo::chosenValue(Variant &value) const
{
    const int index = currentIndex();
    if (index < 0 || !m_subject.atr)
        return false;
    value = m_subject.value;
    if (m_subject.atr->m_lovType == CAtrType::LovNumbers)
        StrToVar(itemText(index), value);
    else
        LongToVar(itemData(index).toInt(), value);
    return true;
}

void CScrCombo::EndEdit(bool commit, int direction, bool destroy)
{
    if (m_ended)
        return;
    // Set first, so that a nested call during FinishEnd returns at once.
    m_ended = true;
    Variant copy;
    const bool chosen = commit && chosenValue(copy);
    // A text that names no entry stores nothing.
    if (commit && !chosen && currentIndex() >= 0)
        QApplication::beep();
    CScrEdit::FinishEnd(this, m_owner, m_subject, m_callbacks, chosen ? &copy : nullptr, nullptr,
                        direction, destroy);
}

bool CScrCombo::handleCommand(int id)
{
    if (id != CScrEdit::CmdCancel)
        return false;
    EndEdit(false, CScrEdit::NoMove, true);
    return true;
}

bool CScrCombo::event(QEvent *event)
{
    // Tab must be caught before QWidget::event turns it into a focus change.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
            EndEdit(true, CScrEdit::MoveDown, true);
            return true;
        }
        if (key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
            EndEdit(true, CScrEdit::MoveUp, true);
            return true;
        }
    }
    return QComboBox::event(event);
}

// Enter commits and Escape discards, both without moving to another cell; other keys, such as the
// arrows, go to the combo box.
void CScrCombo::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndEdit(true, CScrEdit::NoMove, true);
        return;
    case Qt::Key_Escape:
        EndEdit(false, CScrEdit::NoMove, true);
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}
