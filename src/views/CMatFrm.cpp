#include "CMatFrm.h"

#include "CMatVw.h"

#include "MdiMainWindow.h"

#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

CMatFrm::CMatFrm(QWidget *parent) : ChildFrame(parent), m_updateTimer(new QTimer(this))
{
    resize(640, 480);
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CMatFrm::updateToolBar);
}

CMatFrm::~CMatFrm() = default;

bool CMatFrm::OnCreateClient(View *view)
{
    if (!view)
        return false;
    auto *client = new QWidget;
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(view);
    setWidget(client);
    setView(view);
    return true;
}

void CMatFrm::OnUpdateFrameTitle()
{
    if (auto *view = qobject_cast<CMatVw *>(GetActiveView()))
        setWindowTitle(view->frameTitle());
    else
        ChildFrame::OnUpdateFrameTitle();
}

void CMatFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    if (!m_toolBar)
        createToolBar();
    m_updateTimer->start();
}

void CMatFrm::hideEvent(QHideEvent *event)
{
    m_updateTimer->stop();
    ChildFrame::hideEvent(event);
}

void CMatFrm::createToolBar()
{
    QMdiArea *area = mdiArea();
    auto *main = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (!main || !m_layout)
        return;
    m_toolBar = main->menuBuilder().buildToolBar(
        ToolBarId, QStringLiteral("Available matrix functions"), m_layout->parentWidget());
    if (!m_toolBar)
        return;
    m_toolBar->setIconSize(QSize(16, 16));
    m_layout->insertWidget(0, m_toolBar);
    updateToolBar();
}

void CMatFrm::updateToolBar()
{
    QMdiArea *area = mdiArea();
    auto *main = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (m_toolBar && main && area->activeSubWindow() == this)
        main->commandRouter().updateActions(m_toolBar->actions());
}
