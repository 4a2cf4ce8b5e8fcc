#include "ChildFrame.h"

#include "Document.h"
#include "View.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QStyle>

#include <algorithm>

namespace {
// The frame that opened last at its default place.
QPointer<QMdiSubWindow> lastPlacedByDefault;

// As an activated window of the desktop: unless the focus is in the frame
// already, the keys go to the control of its view that had them
// last, else to the view's first control that takes keys (the view itself
// when it has none).
void focusView(QMdiSubWindow *frame, View *view)
{
    QWidget *focus = QApplication::focusWidget();
    if (!view || (focus && frame->isAncestorOf(focus)))
        return;
    const auto takesKeys = [view](QWidget *w) {
        return w && (w == view || view->isAncestorOf(w)) && w->isVisible() && w->isEnabled()
               && (w->focusPolicy() & Qt::TabFocus);
    };
    // The view's control that had the keys last, else its first that takes them.
    QWidget *target = view->focusWidget();
    if (!takesKeys(target)) {
        target = nullptr;
        QWidget *w = view;
        for (int guard = 0; guard < 10000 && !target; ++guard) {
            w = w->nextInFocusChain();
            if (!w || w == view)
                break;
            if (takesKeys(w))
                target = w;
        }
    }
    if (!target && takesKeys(view))
        target = view;
    if (target)
        target->setFocus(Qt::ActiveWindowFocusReason);
}

// As the desktop opens documents: the free room of the MDI area (right of
// the project's tree) less two title bars each way, a title bar lower and
// right of the frame opened last, starting again at the room's top left
// where the next would reach past it.
void placeByDefault(QMdiSubWindow *frame)
{
    QMdiArea *area = frame->mdiArea();
    if (!area)
        return;
    // The room: the area, less a strip at its left that a frame takes down
    // from the top (the project's tree, at least half as high as the area,
    // which may have grown since it opened), so that objects can be dragged
    // from it into the new frame.
    const int step = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame) + 4;
    QRect room = area->viewport()->rect();
    const QRect whole = room;
    for (const QMdiSubWindow *other : area->subWindowList()) {
        const QRect g = other->geometry();
        if (other != frame && other->isVisible() && !other->isMaximized() && !other->isMinimized()
            && g.left() <= whole.left() && g.top() <= whole.top() + step
            && g.height() >= whole.height() / 2 && g.width() <= whole.width() / 2)
            room.setLeft(std::max(room.left(), g.right() + 1));
    }
    const QSize least = frame->minimumSizeHint();
    const QSize size(std::max(room.width() - 2 * step, least.width()),
                     std::max(room.height() - 2 * step, least.height()));
    // A step lower and right of the frame opened last, while the new one
    // stays inside; else at the room's top left again.
    int next = 0;
    if (const QMdiSubWindow *last = lastPlacedByDefault;
        last && last != frame && last->mdiArea() == area && last->isVisible())
        next = (last->x() - room.left()) / step + 1;
    if (next < 0 || room.left() + next * step + size.width() > room.right() + 1
        || room.top() + next * step + size.height() > room.bottom() + 1)
        next = 0;
    frame->setGeometry(QRect(room.topLeft() + QPoint(next * step, next * step), size));
    lastPlacedByDefault = frame;
}

} // namespace

ChildFrame::ChildFrame(QWidget *parent) : QMdiSubWindow(parent) {}

ChildFrame::~ChildFrame()
{
    // The view goes with the frame's widgets; let its document know first.
    if (m_view && m_view->GetDocument())
        m_view->GetDocument()->RemoveView(m_view);
}

Document *ChildFrame::GetActiveDocument() const
{
    return m_view ? m_view->GetDocument() : nullptr;
}

bool ChildFrame::OnCreateClient(View *view)
{
    if (!view)
        return false;
    setWidget(view);
    setView(view);
    return true;
}

void ChildFrame::OnUpdateFrameTitle()
{
    if (Document *doc = GetActiveDocument())
        setWindowTitle(doc->GetTitle());
}

// A frame shown for the first time opens at the default place unless it
// places itself (the MDI area has sized and placed every frame it was given,
// so its size and place tell nothing); the activated frame takes the keys.
void ChildFrame::ActivateFrame()
{
    if (!isVisible()) {
        if (!m_ownPlace && !isMaximized())
            placeByDefault(this);
        show();
    }
    if (QMdiArea *area = mdiArea())
        area->setActiveSubWindow(this);
    focusView(this, m_view);
}

void ChildFrame::destroyFrame()
{
    if (m_destroying)
        return;
    m_destroying = true;
    // May close and delete an auto-deleting document whose last view this is.
    if (m_view && m_view->GetDocument())
        m_view->GetDocument()->RemoveView(m_view);
    if (QMdiArea *area = mdiArea())
        area->removeSubWindow(this);
    hide();
    deleteLater();
}

void ChildFrame::releaseDocuments(const QList<ChildFrame *> &frames)
{
    for (ChildFrame *frame : frames)
        frame->m_destroying = true;
    for (ChildFrame *frame : frames) {
        if (frame->m_view && frame->m_view->GetDocument())
            frame->m_view->GetDocument()->RemoveView(frame->m_view);
    }
}

void ChildFrame::closeEvent(QCloseEvent *event)
{
    if (m_destroying) {
        event->accept();
        return;
    }
    if (Document *doc = GetActiveDocument()) {
        if (!doc->CanCloseFrame(this)) {
            event->ignore();
            return;
        }
        bool lastFrame = true;
        for (const View *view : doc->views()) {
            if (view->GetParentFrame() != this)
                lastFrame = false;
        }
        if (lastFrame) {
            // Closing the document destroys this frame with the others.
            doc->PreCloseFrame(this);
            doc->OnCloseDocument();
            event->accept();
            return;
        }
    }
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted())
        destroyFrame();
}
