#include "CDictVwArea.h"

#include "CDictVw.h"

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
    viewport()->scroll(dx, dy);
}
