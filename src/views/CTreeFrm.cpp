/*
 * Hosts a tree view as an MDI child and remembers where the frame stood between uses.
 * OnCreateClient builds the client widget, layout and splitter; the tool bar joins that layout
 * later, at a show that finds a main window. The first show inside an MDI area also restores the
 * stored placement, after which move and resize events keep m_normalGeometry current and hiding
 * writes it back. While the frame is visible a timer refreshes the bar's buttons.
 */
#include "CTreeFrm.h"

#include "CTreeSVw.h"
#include "CTreeVw.h"

#include "Document.h"
#include "MdiMainWindow.h"
#include "Settings.h"

#include <QMdiArea>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

// The timer is only set up here. showEvent starts it, and updateToolBar stops it once there is
// nothing to update.
CTreeFrm::CTreeFrm(QWidget *parent) : ChildFrame(parent), m_updateTimer(new QTimer(this))
{
    keepOwnPlace(); // as it was left, or as its rows need (showEvent)
    // The bar's buttons follow the selection while the frame is active.
    m_updateTimer->setInterval(400);
    connect(m_updateTimer, &QTimer::timeout, this, &CTreeFrm::updateToolBar);
}

// A frame hidden earlier has already saved in hideEvent, so the visibility test avoids a second
// write.
CTreeFrm::~CTreeFrm()
{
    // A frame deleted while shown gets no hide event.
    if (m_placed && isVisible())
        savePlacement();
}

// A view of another kind is refused before anything is built, which leaves m_layout and m_splitter
// null; treeView and createToolBar allow for that.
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
    // Outside an MDI area there is nothing to place the frame in, so restoring waits for a later
    // show. The flag is set first because notePlacement ignores geometry until it is true.
    if (!m_placed && mdiArea()) {
        m_placed = true;
        restorePlacement();
    }
    // If no main window was found the bar stays null and the next show tries again. The timer is
    // started afterwards because updateToolBar, called while creating the bar, may stop it.
    if (!m_toolBar)
        createToolBar();
    m_updateTimer->start();
}

void CTreeFrm::hideEvent(QHideEvent *event)
{
    // Closing the frame, closing the project and ending the program all hide it.
    if (m_placed)
        savePlacement();
    ChildFrame::hideEvent(event);
}

void CTreeFrm::moveEvent(QMoveEvent *event)
{
    ChildFrame::moveEvent(event);
    notePlacement();
}

void CTreeFrm::resizeEvent(QResizeEvent *event)
{
    ChildFrame::resizeEvent(event);
    notePlacement();
}

// --- placement ----------------------------------------------------------------------------

QString CTreeFrm::placementSection()
{
    return QStringLiteral("Tree View");
}

QString CTreeFrm::placementEntry()
{
    return QStringLiteral("Window Placement");
}

// Geometry seen before the first placement, or while maximised or minimised, is passed over, so
// the rectangle stays the one to return to.
void CTreeFrm::notePlacement()
{
    if (m_placed && !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
        m_normalGeometry = geometry();
}

void CTreeFrm::savePlacement() const
{
    // With no normal rectangle noted yet, the entry already in the settings is left as it is.
    if (!m_normalGeometry.isValid())
        return;
    const QString state = windowState() & Qt::WindowMaximized ? QStringLiteral("maximized")
                                                              : QStringLiteral("normal");
    const QRect &r = m_normalGeometry;
    // The entry reads like "normal 10 20 400 600": state, left, top, width, height.
    // restorePlacement expects exactly these five parts.
    Settings::WriteProfileString(placementSection(), placementEntry(),
                                 QStringLiteral("%1 %2 %3 %4 %5")
                                     .arg(state)
                                     .arg(r.x())
                                     .arg(r.y())
                                     .arg(r.width())
                                     .arg(r.height()));
}

void CTreeFrm::restorePlacement()
{
    const QStringList parts = Settings::GetProfileString(placementSection(), placementEntry())
                                  .split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int values[4] = {};
    bool ok = parts.size() == 5
              && (parts[0] == QLatin1String("normal") || parts[0] == QLatin1String("maximized"));
    // The loop ends at the first part that is not a number, and ok then sends the frame to the
    // default place.
    for (int i = 0; ok && i < 4; ++i)
        values[i] = parts[i + 1].toInt(&ok);
    const QRect area = mdiArea()->viewport()->rect();
    // An area without size gives nothing to fit into, so the present geometry is taken as it is.
    if (area.isEmpty()) {
        notePlacement();
        return;
    }
    if (!ok || values[2] <= 0 || values[3] <= 0) {
        // No place kept: the tree takes the left of the window, full height,
        // and leaves the rest to the diagrams opened from it.
        const QRect first(0, 0, std::min(std::max(area.width() / 3, 320), area.width()),
                          area.height());
        // An area 1200 wide gives a frame of 400, one 600 wide gives the minimum of 320, and one
        // 300 wide gives 300.
        setGeometry(first);
        m_normalGeometry = first;
        return;
    }
    // A place kept from a larger window comes back inside this one.
    QRect place(values[0], values[1], std::min(values[2], area.width()),
                std::min(values[3], area.height()));
    // With an area 1000 wide, a kept left of 900 and width of 400 becomes a left of 600. The sizes
    // were cut to the area first, so the upper bound cannot fall below 0, as std::clamp requires.
    place.moveLeft(std::clamp(place.left(), 0, area.width() - place.width()));
    place.moveTop(std::clamp(place.top(), 0, area.height() - place.height()));
    setGeometry(place);
    m_normalGeometry = place;
    if (parts[0] == QLatin1String("maximized"))
        setWindowState(windowState() | Qt::WindowMaximized);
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
    // hideEvent does not stop the timer: the first tick after hiding does it here, and showEvent
    // starts it again.
    if (!m_toolBar || !mainWindow || !isVisible()) {
        m_updateTimer->stop();
        return;
    }
    // An inactive frame keeps its buttons as they were, while the timer runs on for when it
    // becomes active.
    if (area->activeSubWindow() == this)
        mainWindow->commandRouter().updateActions(m_toolBar->actions());
}
