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
    if (event->button() == Qt::RightButton && !textCursor().hasSelection()) {
        // As a left click would: the caret goes where the user pointed.
        setTextCursor(cursorForPosition(event->position().toPoint()));
        if (m_lineCallback) {
            m_lineClicked = true;
            m_lineCallback(m_context, textCursor().blockNumber() + 1);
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
