/*
 * Edits one value in place and reports the outcome through callbacks. start shows the text, typing
 * may enlarge the field, and Enter, Tab, Escape or the cancel command lead to EndEdit. From there
 * FinishEnd stores the value through StoreValue, tells the owner that editing has ended, moves on
 * if asked and disposes of the editor. An editor ends once; m_ended turns later calls away.
 */
#include "CScrEdit.h"

#include "CAtrType.h"

#include "VarConv.h"

#include "Prompt.h"

#include <QApplication>
#include <QKeyEvent>

CScrEdit::CScrEdit(QWidget *owner, Subject subject, Callbacks callbacks, QWidget *parent)
    : QLineEdit(parent ? parent : owner),
      m_owner(owner),
      m_subject(std::move(subject)),
      m_callbacks(std::move(callbacks))
{
    setFrame(false);
    // textEdited is not sent for setText, so the text given to start does not resize the field.
    connect(this, &QLineEdit::textEdited, this, [this] { grow(); });
}

CScrEdit::~CScrEdit() = default;

void CScrEdit::start(const QString &text)
{
    setText(text);
    selectAll();
    show();
    setFocus(Qt::OtherFocusReason);
}

void CScrEdit::setGrowth(std::function<QRect(const QString &)> growth)
{
    m_growth = std::move(growth);
}

// The wanted rectangle is cut to the bounds if these are set. When nothing valid remains, the
// field keeps its present geometry.
void CScrEdit::grow()
{
    if (!m_growth)
        return;
    QRect wanted = m_growth(text());
    if (m_bounds.isValid())
        wanted = wanted.intersected(m_bounds);
    if (wanted.isValid())
        setGeometry(wanted);
}

void CScrEdit::EndEdit(bool commit, int direction, bool destroy)
{
    if (m_ended)
        return;
    // Set before any callback or message box runs, since these can lead back here while the editor
    // still exists.
    m_ended = true;
    const QString typed = text().trimmed();
    Variant copy = m_subject.value;
    if (commit)
        StrToVar(typed, copy);
    // Without commit the value is passed as null: nothing is stored, but the owner still hears
    // that editing has ended.
    FinishEnd(this, m_owner, m_subject, m_callbacks, commit ? &copy : nullptr, &typed, direction,
              destroy);
}

// An unchanged value returns false without checks or callbacks. Typed text goes through CheckInput
// first, and the validate callback runs only if that passes, so at most one of them refuses the
// value. An empty typed text skips the callback. A refusal always beeps, but shows a message only
// if there is one.
bool CScrEdit::StoreValue(QWidget *owner, const Subject &subject, const Callbacks &callbacks,
                          const Variant &newValue, const QString *typed)
{
    if (newValue == subject.value)
        return false;
    QString error;
    bool valid = true;
    if (typed && subject.atr && !subject.atr->CheckInput(*typed, true, error)) {
        valid = false;
    } else if ((!typed || !typed->isEmpty()) && callbacks.validate
               && !callbacks.validate(subject.doc, subject.context, subject.obj, subject.atr,
                                      newValue, &error)) {
        valid = false;
    }
    if (!valid) {
        if (!error.isEmpty())
            Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
        QApplication::beep();
        return false;
    }
    if (callbacks.commit)
        callbacks.commit(subject.obj, subject.atr, newValue, owner, subject.extra);
    if (callbacks.afterChange)
        callbacks.afterChange(subject.doc, subject.context, subject.obj, subject.atr, newValue,
                              owner);
    return true;
}

void CScrEdit::FinishEnd(QWidget *editor, QWidget *owner, const Subject &subject,
                         const Callbacks &callbacks, const Variant *newValue, const QString *typed,
                         int direction, bool destroy)
{
    // The result is not used: a refused value is not committed, yet the editor ends and the move
    // takes place all the same.
    if (newValue)
        StoreValue(owner, subject, callbacks, *newValue, typed);
    if (callbacks.ended)
        callbacks.ended(owner);
    if (direction == MoveDown && callbacks.moveDown)
        callbacks.moveDown(owner);
    else if (direction == MoveUp && callbacks.moveUp)
        callbacks.moveUp(owner);
    if (destroy) {
        editor->hide();
        // Deletion is deferred because this runs inside the editor's own key handling, and subject
        // and callbacks may be its members.
        editor->deleteLater();
    }
}

bool CScrEdit::handleCommand(int id)
{
    if (id != CmdCancel)
        return false;
    EndEdit(false, NoMove, true);
    return true;
}

bool CScrEdit::event(QEvent *event)
{
    // Tab and Shift+Tab end the editor before focus moves on.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
            EndEdit(true, MoveDown, true);
            return true;
        }
        // Shift+Tab may arrive as Key_Backtab or as Key_Tab with the Shift modifier, so both forms
        // are tested.
        if (key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
            EndEdit(true, MoveUp, true);
            return true;
        }
    }
    return QLineEdit::event(event);
}

// Enter stores and Escape discards. Neither is passed on to QLineEdit, so returnPressed is not
// sent.
void CScrEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        EndEdit(true, NoMove, true);
        return;
    case Qt::Key_Escape:
        EndEdit(false, NoMove, true);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}
