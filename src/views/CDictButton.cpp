/*
 * Handles a click in two steps: nextCheckState() decides whether the check may move, then
 * onClicked(), on the signal Qt sends afterwards, acts on the result. m_refused carries a refusal
 * from one to the other. m_validated limits the page to one change notice until ValidateValue()
 * sets it again.
 */
#include "CDictButton.h"

#include "CDictPPg.h"

#include "CAtrType.h"

#include "NumberedMessages.h"

#include <QApplication>
#include <QKeyEvent>

CDictButton::CDictButton(const QString &text, QWidget *parent) : QCheckBox(text, parent)
{
    connect(this, &QAbstractButton::clicked, this, &CDictButton::onClicked);
}

void CDictButton::SubclassAttrCtrl(const CAtrType *atr, bool required)
{
    m_atr = atr;
    m_required = required;
}

bool CDictButton::SetReadOnly(bool readOnly)
{
    const bool previous = m_readOnly;
    m_readOnly = readOnly;
    return previous;
}

bool CDictButton::ValidateValue(bool commit)
{
    (void)commit;
    m_validated = true;
    return true;
}

void CDictButton::focusInEvent(QFocusEvent *event)
{
    QCheckBox::focusInEvent(event);
    if (m_atr)
        ShowStatusMessage(m_atr->m_prompt, false, false);
}

void CDictButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Tested before the read-only refusal, so Enter can leave a read-only box too; Shift+Enter
    // moves back.
    if (enter && m_enterMoves && !(event->modifiers() & Qt::ControlModifier)) {
        focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    if (m_readOnly && key != Qt::Key_Tab && key != Qt::Key_Backtab) {
        QApplication::beep();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

void CDictButton::nextCheckState()
{
    // The refusal comes before the check moves, so a refused click shows nothing.
    m_refused = m_readOnly;
    if (m_refused) {
        if (m_readOnly)
            QApplication::beep();
        return;
    }
    QCheckBox::nextCheckState();
}

void CDictButton::onClicked()
{
    // Qt sends clicked even when the check did not move. The flag is used up here, so it covers
    // one click.
    if (m_refused) {
        m_refused = false;
        return;
    }
    if (m_onClick) {
        m_onClick();
        return;
    }
    // Marks the page changed once per change; checking again passes it.
    if (m_validated) {
        // Only a direct parent is looked at: the box must sit on the page itself for the notice to
        // arrive.
        if (auto *page = qobject_cast<CDictPPg *>(parentWidget()))
            page->noteFieldChanged();
        m_validated = false;
    }
}
