/*
 * Builds the list's frame in stages: the client hook puts the view into a zero-margin layout, the
 * first showing inside an MDI area adds the tool bar above it and fits the frame to its columns,
 * and a timer then refreshes the bar's actions. The layout pointer links the stages, since showing
 * skips the tool bar until the client exists.
 */
#include "CListFrm.h"

#include "CListVw.h"

#include <CommandRouter.h>
#include <Document.h>
#include <MdiMainWindow.h>
#include <MenuBuilder.h>

#include <QHeaderView>
#include <QMdiArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

CListFrm::CListFrm(QWidget *parent) : ChildFrame(parent), m_updateTimer(new QTimer(this))
{
    keepOwnPlace(); // as it was left, or as its rows need (showEvent)
    // The bar's buttons follow the selection while the frame is active.
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CListFrm::updateToolBar);
}

bool CListFrm::OnCreateClient(View *view)
{
    // Any other view is refused before a widget is created, so a failed call leaves the frame
    // unchanged.
    if (!qobject_cast<CListVw *>(view))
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

void CListFrm::OnUpdateFrameTitle()
{
    const Document *doc = GetActiveDocument();
    setWindowTitle(QStringLiteral("List View - ") + (doc ? doc->GetTitle() : QString()));
}

void CListFrm::showEvent(QShowEvent *event)
{
    ChildFrame::showEvent(event);
    QMdiArea *area = mdiArea();
    auto *mainWindow = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    // Once the bar exists this block is skipped, so a later showing keeps the size and place the
    // user gave the frame.
    if (!m_toolBar && mainWindow && m_layout) {
        m_toolBar = mainWindow->menuBuilder().buildToolBar(ToolBarId, QStringLiteral("List"),
                                                           m_layout->parentWidget());
        if (m_toolBar) {
            m_toolBar->setIconSize(QSize(16, 16));
            m_layout->insertWidget(0, m_toolBar);
        }
        placeFirst(area->viewport()->rect());
    }
    m_updateTimer->start();
}

void CListFrm::placeFirst(const QRect &room)
{
    auto *list = qobject_cast<CListVw *>(GetActiveView());
    if (!list || room.isEmpty())
        return;
    // Wide enough for every column and two thirds of the room high, as far
    // as the room allows, and inside it.
    QTreeView *rows = list->listWidget();
    // Everything of the frame that is not row area, such as borders. With a frame of 300, a
    // viewport of 280, columns of 500 and a scroll bar of 16, the wanted width is 536.
    const int frameWidth = width() - rows->viewport()->width();
    const int wanted = rows->header()->length() + frameWidth
                       + rows->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    QRect place(pos(), QSize(std::min(std::max(width(), wanted), room.width()),
                             std::min(std::max(height(), room.height() * 2 / 3), room.height())));
    // The size was capped to the room above, so the upper bound cannot fall below 0, which
    // std::clamp requires.
    place.moveLeft(std::clamp(place.left(), 0, room.width() - place.width()));
    place.moveTop(std::clamp(place.top(), 0, room.height() - place.height()));
    setGeometry(place);
}

void CListFrm::updateToolBar()
{
    QMdiArea *area = mdiArea();
    auto *mainWindow = area ? qobject_cast<MdiMainWindow *>(area->window()) : nullptr;
    // A hidden frame stops its own timer here; showEvent starts it again.
    if (!m_toolBar || !mainWindow || !isVisible()) {
        m_updateTimer->stop();
        return;
    }
    if (area->activeSubWindow() == this)
        mainWindow->commandRouter().updateActions(m_toolBar->actions());
}
