#include "CScrREdit.h"

#include "AppHelp.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QTextBlock>

CScrREdit::CScrREdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QPalette white = palette();
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
}

bool CScrREdit::handleCommand(int id)
{
    if (id == CmdCopy) {
        copy();
        return true;
    }
    if (id == CmdHelp) {
        AppHelp::WinHelp(HelpContext, AppHelp::Index);
        return true;
    }
    return false;
}

void CScrREdit::mousePressEvent(QMouseEvent *event)
{
    m_lineClicked = false;
    if (event->button() == Qt::RightButton) {
        // A selection left by a double click or a drag must not hide the
        // line's own menu: only a click inside it keeps it.
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        const QTextCursor current = textCursor();
        const bool inSelection = current.hasSelection() && at.position() >= current.selectionStart()
                                 && at.position() <= current.selectionEnd();
        if (!inSelection)
            setTextCursor(at); // as a left click would: the caret goes where the user pointed
        if (m_lineCallback) {
            m_lineClicked = true;
            m_lineCallback(m_context, at.blockNumber() + 1);
            return;
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void CScrREdit::contextMenuEvent(QContextMenuEvent *event)
{
    // A click that went to the owner shows no menu of the pane's own.
    if (m_lineClicked) {
        m_lineClicked = false;
        event->accept();
        return;
    }
    QPlainTextEdit::contextMenuEvent(event);
}

void CScrREdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_activateCallback) {
        const QTextCursor at = cursorForPosition(event->position().toPoint());
        if (m_activateCallback(at.blockNumber() + 1)) {
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mouseDoubleClickEvent(event);
}
