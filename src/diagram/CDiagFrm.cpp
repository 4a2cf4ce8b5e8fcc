#include "CDiagFrm.h"

#include "CDiagVw.h"

CDiagFrm::CDiagFrm(QWidget *parent) : ChildFrame(parent)
{
    resize(640, 480);
}

CDiagFrm::~CDiagFrm() = default;

void CDiagFrm::OnUpdateFrameTitle()
{
    if (auto *view = qobject_cast<CDiagVw *>(GetActiveView()))
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}
