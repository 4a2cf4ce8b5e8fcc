/*
 * Decides on mouse moves whether the entry under the pointer is cut off, and if so lays a tip
 * window with its full text over it. mouseMoveEvent runs the callback and then evaluateTip, which
 * keeps the area already decided in m_entryRect. No tip appears until InitTooltip has made its
 * window; leaving or hiding the list ends in ResetTip.
 */
#include "CListBoxNot.h"

#include <QHideEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

CListBoxNot::CListBoxNot(QWidget *parent) : QListWidget(parent)
{
    // Without tracking, Qt reports moves only while a mouse button is held.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &CListBoxNot::scrolled);
}

CListBoxNot::~CListBoxNot()
{
    delete m_tip;
}

void CListBoxNot::InitTooltip()
{
    delete m_tip;
    m_bTipShown = false;
    m_entryRect = QRect();
    m_tip = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_tip->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_tip->setAttribute(Qt::WA_ShowWithoutActivating);
    m_tip->setFont(font());
    m_tip->setAutoFillBackground(true);
    m_tip->setBackgroundRole(QPalette::ToolTipBase);
    m_tip->setForegroundRole(QPalette::ToolTipText);
}

void CListBoxNot::ResetTip()
{
    // An empty rectangle contains no point, so the next move decides afresh.
    m_entryRect = QRect();
    if (m_bTipShown && m_tip)
        m_tip->hide();
    m_bTipShown = false;
}

void CListBoxNot::mouseMoveEvent(QMouseEvent *event)
{
    if (m_moveCallback)
        m_moveCallback(this);
    evaluateTip(event->position().toPoint());
    QListWidget::mouseMoveEvent(event);
}

void CListBoxNot::leaveEvent(QEvent *event)
{
    ResetTip();
    QListWidget::leaveEvent(event);
}

void CListBoxNot::hideEvent(QHideEvent *event)
{
    ResetTip();
    QListWidget::hideEvent(event);
}

void CListBoxNot::evaluateTip(const QPoint &pos)
{
    if (!m_tip)
        return;
    if (m_entryRect.contains(pos) || !viewport()->rect().contains(pos))
        return;
    if (m_bTipShown) {
        m_tip->hide();
        m_bTipShown = false;
    }
    QListWidgetItem *entry = itemAt(pos);
    if (!entry) {
        // Off the entries: the next move looks again.
        m_entryRect = QRect(pos - QPoint(1, 1), QSize(3, 3));
        return;
    }
    // The entry's row across the list (an item's own rectangle is as wide as
    // its text).
    const QRect item = visualItemRect(entry);
    m_entryRect = QRect(0, item.top(), viewport()->width(), item.height());
    const QString text = entry->text();
    const int margin = 2 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this);
    // With a left edge of 0 and a margin of 4, a text 120 pixels wide needs 124: a list 124 wide
    // shows no tip, one 123 wide does.
    if (item.left() + fontMetrics().horizontalAdvance(text) + margin <= m_entryRect.width())
        return;
    m_tip->setText(text);
    m_tip->adjustSize();
    m_tip->resize(m_tip->width(), m_entryRect.height());
    m_tip->move(viewport()->mapToGlobal(QPoint(1, m_entryRect.top())));
    m_tip->show();
    m_bTipShown = true;
}
