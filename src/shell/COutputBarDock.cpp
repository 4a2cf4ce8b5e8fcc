#include "COutputBarDock.h"

#include <QApplication>
#include <QFontDatabase>
#include <QMainWindow>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>

COutputBarDock::COutputBarDock(QWidget *parent)
    : CSizingControlBar(parent), m_bar(this)
{
}

COutputBarDock::~COutputBarDock()
{
    m_bar.setHost(nullptr);
}

bool COutputBarDock::Create(QWidget *parent, int controlId)
{
    if (!CSizingControlBar::Create(COutputBar::progressText(), parent,
                                   QSize(DefaultSize, DefaultSize), true, controlId))
        return false;
    m_pane = new QPlainTextEdit(this);
    m_pane->setObjectName(QString::number(IdPane));
    m_pane->setReadOnly(true);
    m_pane->setUndoRedoEnabled(false);
    m_pane->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pane->setFrameShape(QFrame::StyledPanel);
    m_pane->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    QPalette palette = m_pane->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    m_pane->setPalette(palette);
    setWidget(m_pane);
    return true;
}

int COutputBarDock::paneLineCount() const
{
    // An empty pane still has its one empty line, as an edit control does.
    return m_pane ? m_pane->document()->blockCount() : 0;
}

void COutputBarDock::appendToPane(const QString &text, int scrollLines)
{
    if (!m_pane)
        return;
    QString plain = text;
    plain.remove(QLatin1Char('\r'));
    QTextCursor cursor(m_pane->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(plain);
    m_addedChars += plain.size();
    m_addedLines += int(plain.count(QLatin1Char('\n')));
    QScrollBar *scroll = m_pane->verticalScrollBar();
    scroll->setValue(scroll->value() + scrollLines);
}

void COutputBarDock::clearPane()
{
    if (m_pane)
        m_pane->clear();
}

void COutputBarDock::resetPaneCounters()
{
    m_addedChars = 0;
    m_addedLines = 0;
}

void COutputBarDock::showBar()
{
    show();
    raise();
}

void COutputBarDock::focusBar()
{
    if (m_pane)
        m_pane->setFocus(Qt::OtherFocusReason);
}

void COutputBarDock::captionChanged(const QString &caption)
{
    // Docked or floating, the dock widget's title is the bar's caption.
    setWindowTitle(caption);
}

bool COutputBarDock::pumpMessages()
{
    if (m_pump)
        return m_pump();
    QApplication::processEvents();
    return true;
}
