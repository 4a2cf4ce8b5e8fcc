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
    m_ended = true;
    QWidget *owner = m_owner;
    if (commit) {
        const QString typed = text().trimmed();
        Variant copy = m_subject.value;
        StrToVar(typed, copy);
        if (!(copy == m_subject.value)) {
            QString error;
            bool valid = true;
            if (m_subject.atr && !m_subject.atr->CheckInput(typed, true, error)) {
                valid = false;
            } else if (!typed.isEmpty() && m_callbacks.validate
                       && !m_callbacks.validate(m_subject.doc, m_subject.context, m_subject.obj,
                                                m_subject.atr, copy, &error)) {
                valid = false;
            }
            if (!valid) {
                if (!error.isEmpty())
                    Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
                QApplication::beep();
            } else {
                if (m_callbacks.commit)
                    m_callbacks.commit(m_subject.obj, m_subject.atr, copy, owner, m_subject.extra);
                if (m_callbacks.afterChange)
                    m_callbacks.afterChange(m_subject.doc, m_subject.context, m_subject.obj,
                                            m_subject.atr, copy, owner);
            }
        }
    }
    if (m_callbacks.ended)
        m_callbacks.ended(owner);
    if (direction == MoveDown && m_callbacks.moveDown)
        m_callbacks.moveDown(owner);
    else if (direction == MoveUp && m_callbacks.moveUp)
        m_callbacks.moveUp(owner);
    if (destroy) {
        hide();
        deleteLater();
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
        if (key->key() == Qt::Key_Backtab
            || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier))) {
            EndEdit(true, MoveUp, true);
            return true;
        }
    }
    return QLineEdit::event(event);
}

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
