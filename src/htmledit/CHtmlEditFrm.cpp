/*
 * Both overrides cast the active view on each call and leave the work to ChildFrame when it is no
 * editor view.
 */
#include "CHtmlEditFrm.h"

#include "CHtmlEditViewZun2.h"

#include <QCloseEvent>

void CHtmlEditFrm::OnUpdateFrameTitle()
{
    if (auto *view = qobject_cast<CHtmlEditViewZun2 *>(GetActiveView()))
        view->UpdateFrameTitle();
    else
        ChildFrame::OnUpdateFrameTitle();
}

void CHtmlEditFrm::closeEvent(QCloseEvent *event)
{
    auto *view = qobject_cast<CHtmlEditViewZun2 *>(GetActiveView());
    // Tested first: a frame being destroyed must not reach CanCloseDocument, which may prompt,
    // save and refuse.
    if (!isBeingDestroyed() && view && !view->CanCloseDocument()) {
        event->ignore();
        return;
    }
    ChildFrame::closeEvent(event);
}
