/*
 * Builds an MDI child frame in two stages: OnCreateClient lays out the view under an empty bar
 * row, and the first show that finds a main window and a view fills that row with the tool bars.
 * From then on a timer, running between show and hide, drives updateToolBars, which passes the
 * bars' actions to the main window's command router and ends in the refreshIdle hook. The steps
 * share m_barRow and m_bars, so OnCreateClient has to run before bars can be made.
 */
#include "CDictFrm.h"

#include "CDictVw.h"
#include "CZoomBar.h"

#include "CommandRouter.h"
#include "MdiMainWindow.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

CDictFrm::CDictFrm(int toolBarId, const QString &title, QWidget *parent)
    : ChildFrame(parent), m_toolBarId(toolBarId), m_title(title), m_updateTimer(new QTimer(this))
{
    // The buttons' states follow the view while shown.
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CDictFrm::updateToolBars);
}

CDictFrm::~CDictFrm() = default;

bool CDictFrm::OnCreateClient(View *view)
{
    if (!view)
        return false;
    auto *widget = new QWidget;
    m_layout = new QVBoxLayout(widget);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_barRow = new QHBoxLayout;
    m_barRow->setSpacing(0);
    m_layout->addLayout(m_barRow);
    placeView(m_layout, view);
    setWidget(widget);
    setView(view);
    return true;
}

void CDictFrm::placeView(QVBoxLayout *layout, View *view)
{
    layout->addWidget(view, 1);
}

QToolBar *CDictFrm::toolBar() const
{
    return m_zoomBar;
}

CDictVw *CDictFrm::dictView() const
{
    return qobject_cast<CDictVw *>(GetActiveView());
}

QWidget *CDictFrm::client() const
{
    return m_layout ? m_layout->parentWidget() : nullptr;
}

MdiMainWindow *CDictFrm::mainWindow() const
{
    QMdiArea *area = mdiArea();
    return area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
}

void CDictFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    if (!m_zoomBar)
        createToolBars();
    m_updateTimer->start();
}

void CDictFrm::hideEvent(QHideEvent *event)
{
    m_updateTimer->stop();
    ChildFrame::hideEvent(event);
}

void CDictFrm::addBar(QToolBar *bar)
{
    if (!bar || !m_barRow)
        return;
    bar->setIconSize(QSize(16, 16));
    m_barRow->addWidget(bar);
    m_bars.append(bar);
}

void CDictFrm::createToolBars()
{
    MdiMainWindow *main = mainWindow();
    CDictVw *view = dictView();
    // m_zoomBar stays null on this return, so the next showEvent tries again.
    if (!main || !m_barRow || !view)
        return;
    m_zoomBar = new CZoomBar(view, main->menuBuilder(), m_toolBarId, m_title, client());
    view->setZoomBar(m_zoomBar);
    addBar(m_zoomBar);
    addFurtherBars(*main);
    m_barRow->addStretch();
    updateToolBars();
}

void CDictFrm::updateToolBars()
{
    MdiMainWindow *main = mainWindow();
    // Another visible frame leaves its buttons as they are. mdiArea() cannot be null here, because
    // mainWindow() found the window through it.
    if (main && mdiArea()->activeSubWindow() == this) {
        for (QToolBar *bar : std::as_const(m_bars))
            main->commandRouter().updateActions(bar->actions());
    }
    refreshIdle();
}
