#include "ChildFrame.h"

#include "Document.h"
#include "View.h"

#include <QCloseEvent>
#include <QMdiArea>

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

void ChildFrame::ActivateFrame()
{
    if (!isVisible())
        show();
    if (QMdiArea *area = mdiArea())
        area->setActiveSubWindow(this);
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
