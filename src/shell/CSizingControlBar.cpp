/*
 * Remembers a dock widget's size separately for horizontal docking, vertical docking and floating.
 * Resize events of a visible bar fill the three sizes, and each docking or floating change applies
 * the matching one again. Create sets all three sizes and the control id that names the settings
 * section, so it has to come before LoadState, which would otherwise read another section and have
 * its sizes overwritten.
 */
#include "CSizingControlBar.h"

#include <Settings.h>

#include <QMainWindow>
#include <QResizeEvent>

namespace {
QList<CSizingControlBar *> &barList()
{
    // Built on first use, so it is ready for whichever bar is constructed first.
    static QList<CSizingControlBar *> bars;
    return bars;
}

int atLeast(int value, int minimum)
{
    return value < minimum ? minimum : value;
}
} // namespace

CSizingControlBar::CSizingControlBar(QWidget *parent) : QDockWidget(parent)
{
    barList().append(this);
    connect(this, &QDockWidget::topLevelChanged, this, [this] { applyOrientationSize(); });
    connect(this, &QDockWidget::dockLocationChanged, this, [this] { applyOrientationSize(); });
}

CSizingControlBar::~CSizingControlBar()
{
    barList().removeAll(this);
}

bool CSizingControlBar::Create(const QString &title, QWidget *parent, QSize size, bool gripper,
                               int controlId)
{
    // Reparenting hides a widget and resets its window flags, so it is done only when the parent
    // really changes.
    if (parent && parentWidget() != parent)
        setParent(parent);
    setWindowTitle(title);
    m_controlId = controlId;
    // QMainWindow's saveState and restoreState identify docks by object name, so it must be unique
    // and stay the same between runs; id 5 gives "SCBar-5".
    setObjectName(QStringLiteral("SCBar-%1").arg(controlId));
    m_sizeHorz = m_sizeVert = m_sizeFloat = size;
    // An empty widget takes the place of the standard title bar, which leaves nothing to drag.
    if (!gripper)
        setTitleBarWidget(new QWidget(this));
    setMinimumSize(MinWidth, MinHeight);
    return true;
}

QSize CSizingControlBar::currentOrientationSize() const
{
    if (isFloating())
        return m_sizeFloat;
    auto *main = qobject_cast<QMainWindow *>(parentWidget());
    // Without a main window the bar counts as docked at the bottom. dockWidgetArea takes a
    // non-const pointer, hence the cast.
    const Qt::DockWidgetArea area =
        main ? main->dockWidgetArea(const_cast<CSizingControlBar *>(this))
             : Qt::BottomDockWidgetArea;
    return area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea ? m_sizeVert
                                                                             : m_sizeHorz;
}

QString CSizingControlBar::stateSection(const QString &profileName, int controlId)
{
    return QStringLiteral("%1-SCBar-%2").arg(profileName).arg(controlId);
}

void CSizingControlBar::LoadState(const QString &profileName)
{
    const QString section = stateSection(profileName, m_controlId);
    auto read = [&section](const char *entry, int current, int minimum) {
        // A missing entry keeps the current size, and the minimum is applied afterwards: a stored
        // height of 10 becomes 32.
        return atLeast(Settings::GetProfileInt(section, QLatin1String(entry), current), minimum);
    };
    m_sizeHorz = QSize(read("sizeHorzCX", m_sizeHorz.width(), MinWidth),
                       read("sizeHorzCY", m_sizeHorz.height(), MinHeight));
    m_sizeVert = QSize(read("sizeVertCX", m_sizeVert.width(), MinWidth),
                       read("sizeVertCY", m_sizeVert.height(), MinHeight));
    m_sizeFloat = QSize(read("sizeFloatCX", m_sizeFloat.width(), MinWidth),
                        read("sizeFloatCY", m_sizeFloat.height(), MinHeight));
    applyOrientationSize();
}

void CSizingControlBar::SaveState(const QString &profileName) const
{
    const QString section = stateSection(profileName, m_controlId);
    Settings::WriteProfileInt(section, QStringLiteral("sizeHorzCX"), m_sizeHorz.width());
    Settings::WriteProfileInt(section, QStringLiteral("sizeHorzCY"), m_sizeHorz.height());
    Settings::WriteProfileInt(section, QStringLiteral("sizeVertCX"), m_sizeVert.width());
    Settings::WriteProfileInt(section, QStringLiteral("sizeVertCY"), m_sizeVert.height());
    Settings::WriteProfileInt(section, QStringLiteral("sizeFloatCX"), m_sizeFloat.width());
    Settings::WriteProfileInt(section, QStringLiteral("sizeFloatCY"), m_sizeFloat.height());
}

QList<CSizingControlBar *> CSizingControlBar::allBars()
{
    // The caller gets a copy, which does not change when bars come or go later, so its pointers
    // are good only while those bars live.
    return barList();
}

void CSizingControlBar::resizeEvent(QResizeEvent *event)
{
    QDockWidget::resizeEvent(event);
    // Only a bar on screen has a size the user chose.
    if (!isVisible())
        return;
    // Both dimensions are kept, although docking later applies only one of them.
    const QSize size(atLeast(event->size().width(), MinWidth),
                     atLeast(event->size().height(), MinHeight));
    if (isFloating()) {
        m_sizeFloat = size;
        return;
    }
    auto *main = qobject_cast<QMainWindow *>(parentWidget());
    const Qt::DockWidgetArea area = main ? main->dockWidgetArea(this) : Qt::BottomDockWidgetArea;
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea)
        m_sizeVert = size;
    else
        m_sizeHorz = size;
}

void CSizingControlBar::applyOrientationSize()
{
    auto *main = qobject_cast<QMainWindow *>(parentWidget());
    if (isFloating()) {
        resize(m_sizeFloat);
        return;
    }
    if (!main)
        return;
    const Qt::DockWidgetArea area = main->dockWidgetArea(this);
    // The main window has not placed the bar yet, so there is no dock to resize.
    if (area == Qt::NoDockWidgetArea)
        return;
    const bool vertical = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    const QSize size = vertical ? m_sizeVert : m_sizeHorz;
    // Only the dimension across the dock area is requested; the layout decides the other. A bar
    // docked left with 250 x 600 stored asks for width 250.
    main->resizeDocks({this}, {vertical ? size.width() : size.height()},
                      vertical ? Qt::Horizontal : Qt::Vertical);
}
