/*
 * Connects a scrollable viewport to the CDictVw that drives it: painting, mouse, keys, context
 * menu and drag events are handed to m_view, which does the work. A resize lets the view recompute
 * its scroll ranges, and a scroll comes back as a paint request for the exposed part. The handlers
 * use m_view unchecked, so the constructor needs a real view.
 */
#include "CDictVwArea.h"

#include "CDictVw.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

CDictVwArea::CDictVwArea(CDictVw *view) : QAbstractScrollArea(view), m_view(view)
{
    setFrameShape(QFrame::NoFrame);
    // Painting covers the whole area: no erase before it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAutoFillBackground(false);
}

void CDictVwArea::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    m_view->paintViewport(painter, event->rect());
}

void CDictVwArea::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    m_view->updateScrollRanges();
}

void CDictVwArea::scrollContentsBy(int dx, int dy)
{
    // Moves the pixels already painted. As the viewport is marked opaque, Qt then repaints just
    // the newly exposed parts.
    viewport()->scroll(dx, dy);
}

void CDictVwArea::mousePressEvent(QMouseEvent *event)
{
    viewport()->setFocus(Qt::MouseFocusReason);
    m_view->viewportMouseEvent(event);
}

void CDictVwArea::mouseReleaseEvent(QMouseEvent *event)
{
    m_view->viewportMouseEvent(event);
}

void CDictVwArea::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_view->viewportMouseEvent(event);
}

void CDictVwArea::mouseMoveEvent(QMouseEvent *event)
{
    m_view->viewportMouseEvent(event);
}

void CDictVwArea::keyPressEvent(QKeyEvent *event)
{
    // Keys the view does not take go to the base class, which scrolls on the arrow and page keys.
    if (!m_view->viewportKeyEvent(event))
        QAbstractScrollArea::keyPressEvent(event);
}

void CDictVwArea::contextMenuEvent(QContextMenuEvent *event)
{
    m_view->viewportContextMenu(event->pos());
}

bool CDictVwArea::viewportEvent(QEvent *event)
{
    // The view is told first, and the base class still gets the event.
    if (event->type() == QEvent::Leave)
        m_view->viewportMouseLeft();
    return QAbstractScrollArea::viewportEvent(event);
}

void CDictVwArea::dragEnterEvent(QDragEnterEvent *event)
{
    m_view->viewportDragEvent(event);
}

void CDictVwArea::dragMoveEvent(QDragMoveEvent *event)
{
    m_view->viewportDragEvent(event);
}

void CDictVwArea::dropEvent(QDropEvent *event)
{
    m_view->viewportDragEvent(event);
}

void CDictVwArea::dragLeaveEvent(QDragLeaveEvent *event)
{
    m_view->viewportDragLeft();
    QAbstractScrollArea::dragLeaveEvent(event);
}
