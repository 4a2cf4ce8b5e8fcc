/*
 * Titles a matrix frame from its active matrix view, falling back to the base title for any other
 * view.
 */
#include "CMatFrm.h"

#include "CMatVw.h"

CMatFrm::CMatFrm(QWidget *parent)
    : CDictFrm(ToolBarId, QStringLiteral("Available matrix functions"), parent)
{}

CMatFrm::~CMatFrm() = default;

void CMatFrm::OnUpdateFrameTitle()
{
    if (auto *view = qobject_cast<CMatVw *>(GetActiveView()))
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}
