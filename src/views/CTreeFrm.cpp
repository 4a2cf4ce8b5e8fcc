#include "CTreeFrm.h"

#include "CTreeSVw.h"
#include "CTreeVw.h"

#include "Document.h"
#include "MdiMainWindow.h"

#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

CTreeFrm::CTreeFrm(QWidget *parent) : ChildFrame(parent), m_updateTimer(new QTimer(this))
{
    // The bar's buttons follow the selection while the frame is active.
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CTreeFrm::updateToolBar);
}

CTreeFrm::~CTreeFrm() = default;

bool CTreeFrm::OnCreateClient(View *view)
{
    auto *tree = qobject_cast<CTreeVw *>(view);
    if (!tree)
        return false;
    auto *client = new QWidget;
    m_layout = new QVBoxLayout(client);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_splitter = new CTreeSVw(tree, client);
    m_layout->addWidget(m_splitter);
    setWidget(client);
    setView(tree);
    return true;
}

CTreeVw *CTreeFrm::treeView() const
{
    return m_splitter ? m_splitter->topPane() : nullptr;
}

void CTreeFrm::OnUpdateFrameTitle()
{
    const Document *doc = GetActiveDocument();
    setWindowTitle(QStringLiteral("Tree View - ") + (doc ? doc->GetTitle() : QString()));
}

void CTreeFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    if (!m_toolBar)
        createToolBar();
    m_updateTimer->start();
}

void CTreeFrm::createToolBar()
{
    QMdiArea *area = mdiArea();
    auto *mainWindow = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (!mainWindow || !m_layout)
        return;
    m_toolBar = mainWindow->menuBuilder().buildToolBar(ToolBarId, QStringLiteral("Tree"),
                                                      m_layout->parentWidget());
    if (!m_toolBar)
        return;
    m_toolBar->setIconSize(QSize(16, 16));
    m_layout->insertWidget(0, m_toolBar);
    updateToolBar();
}

void CTreeFrm::updateToolBar()
{
    QMdiArea *area = mdiArea();
    auto *mainWindow = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    if (!m_toolBar || !mainWindow || !isVisible()) {
        m_updateTimer->stop();
        return;
    }
    if (area->activeSubWindow() == this)
        mainWindow->commandRouter().updateActions(m_toolBar->actions());
}
