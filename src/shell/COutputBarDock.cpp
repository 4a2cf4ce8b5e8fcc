/*
 * Connects the busy protocol of m_bar to a dock widget with a text pane. Create must run before
 * text can show, since until then m_pane is null and the pane calls do nothing. Clicks in the pane
 * come back through two callbacks, and both ask m_bar for the line's menu.
 */
#include "COutputBarDock.h"

#include "CScrREdit.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QFontDatabase>
#include <QMainWindow>
#include <QScrollBar>

#include <memory>

COutputBarDock::COutputBarDock(QWidget *parent) : CSizingControlBar(parent), m_bar(this) {}

COutputBarDock::~COutputBarDock()
{
    // m_bar is destroyed only after this body, so it must let go of its host while the host is
    // still whole.
    m_bar.setHost(nullptr);
}

bool COutputBarDock::Create(QWidget *parent, int controlId)
{
    if (!CSizingControlBar::Create(COutputBar::progressText(), parent,
                                   QSize(DefaultSize, DefaultSize), true, controlId))
        return false;
    // The pane is the read-only edit of the program's lists: its own Copy and Help.
    m_pane = new CScrREdit(this);
    m_pane->setObjectName(QString::number(IdPane));
    m_pane->setFrameShape(QFrame::StyledPanel);
    m_pane->setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    m_pane->setLineCallback([this](int32_t, int line) { showLineMenu(line, QCursor::pos()); });
    m_pane->setLineActivateCallback([this](int line) { return activateLine(line); });
    setWidget(m_pane);
    return true;
}

QMenu *COutputBarDock::lineMenu(int line)
{
    return m_bar.LineMenu(line, this);
}

void COutputBarDock::showLineMenu(int line, const QPoint &globalPos)
{
    // exec blocks until the menu closes, so the menu is freed only after the choice has run.
    std::unique_ptr<QMenu> menu(lineMenu(line));
    if (!menu && m_pane)
        menu.reset(m_pane->createStandardContextMenu());
    if (menu)
        menu->exec(globalPos);
}

bool COutputBarDock::activateLine(int line)
{
    // The menu is never shown, but it must live until trigger returns, because the action may
    // belong to it.
    std::unique_ptr<QMenu> menu(lineMenu(line));
    QAction *action = menu ? menu->defaultAction() : nullptr;
    if (!action || !action->isEnabled())
        return false;
    action->trigger();
    return true;
}

int COutputBarDock::paneLineCount() const
{
    // An empty pane still has its one empty line, as an edit control does.
    return m_pane ? m_pane->lineCount() : 0;
}

void COutputBarDock::appendToPane(const QString &text, int scrollLines)
{
    if (!m_pane)
        return;
    m_pane->appendText(text);
    // Carriage returns are not counted: "ab\r\n" adds 3 characters and 1 line.
    m_addedChars += text.size() - text.count(QLatin1Char('\r'));
    m_addedLines += int(text.count(QLatin1Char('\n')));
    QScrollBar *scroll = m_pane->verticalScrollBar();
    // The scroll bar clamps the value to its range, so a large scrollLines stops at the end.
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

void COutputBarDock::hideBar()
{
    hide();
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
    // The pump's answer goes back unchanged; the fallback always answers true.
    if (m_pump)
        return m_pump();
    QApplication::processEvents();
    return true;
}
