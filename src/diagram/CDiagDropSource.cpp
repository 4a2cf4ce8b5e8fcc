/*
 * Runs a drag that starts at a dialog control and keeps what it is about in this object, since the
 * drag data itself holds just a format. SetDragInfo records the control and makes the object the
 * active source; exec then blocks in QDrag while a timer redraws a dashed line to the mouse. Drop
 * targets reach the object through active(), ask it for references and write into the control. The
 * control, text and reference base outlive exec, so the caller ends with Reset.
 */
#include "CDiagDropSource.h"

#include <DlgItem.h>
#include <PathUtil.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDrag>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace {

// The line from where the drag began to the mouse, drawn over the main
// window (a window may not draw over the whole screen).
class FeedbackOverlay : public QWidget
{
public:
    explicit FeedbackOverlay(QWidget *window) : QWidget(window)
    {
        // The overlay covers the whole main window, so mouse events must pass through to the
        // widgets below it and its background must stay unpainted.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setGeometry(window->rect());
    }
    // Takes screen coordinates; the conversion needs the overlay's final position, which the
    // constructor has set.
    void setLine(const QLine &global)
    {
        m_line = QLine(mapFromGlobal(global.p1()), mapFromGlobal(global.p2()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DashLine));
        painter.drawLine(m_line);
    }

private:
    QLine m_line;
};

// The first visible QMainWindow, or null; without one the drag runs with no line.
QWidget *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// The drag's cursors: a target while searching, with an arrow where a
// reference can be dropped.
QPixmap searchCursor(bool canDrop)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawEllipse(QPoint(8, 8), 6, 6);
    painter.drawLine(8, 0, 8, 16);
    painter.drawLine(0, 8, 16, 8);
    if (canDrop) {
        painter.setBrush(Qt::white);
        const QPoint arrow[] = {{16, 16}, {16, 30}, {20, 26}, {24, 31},
                                {27, 29}, {23, 24}, {28, 23}};
        painter.drawPolygon(arrow, 7);
    }
    return pixmap;
}

} // namespace

CDiagDropSource::CDiagDropSource(QObject *parent) : QObject(parent), m_follow(new QTimer(this))
{
    m_follow->setInterval(30);
    connect(m_follow, &QTimer::timeout, this, &CDiagDropSource::followMouse);
}

CDiagDropSource::~CDiagDropSource()
{
    // Another source may have become the active one since, so the pointer is cleared just when it
    // is this object.
    if (s_active == this)
        s_active = nullptr;
    // The overlay is a child of the main window. If the window has already destroyed it, the
    // QPointer is null and the delete does nothing.
    delete m_overlay;
}

QString CDiagDropSource::searchMimeType()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ZUN Search\"");
}

// Leaves m_referenceBase alone, so setReferenceBase may be called before or after this. Reset does
// clear it.
void CDiagDropSource::SetDragInfo(const QPoint &origin, int controlId, QWidget *dialog,
                                  const QString &text)
{
    ToggleFeedbackLine(false);
    m_origin = origin;
    m_controlId = controlId;
    m_dialog = dialog;
    m_text = text;
    s_active = this;
}

QWidget *CDiagDropSource::control() const
{
    return m_dialog && m_controlId ? GetDlgItem(m_dialog, m_controlId) : nullptr;
}

// Compares folder and name without regard to case. For the base document itself the path part
// stays empty, so the anchor "top" gives "#top". The result is empty when no relative path can be
// made, and also for the base itself without an anchor.
QString CDiagDropSource::referenceTo(const QString &documentPath, const QString &anchorName) const
{
    // The base may be a URL; without its scheme and with %20 turned into spaces it can be compared
    // with a plain path.
    QString base = m_referenceBase;
    CutUrlScheme(&base);
    base.replace(QStringLiteral("%20"), QStringLiteral(" "));
    QString baseFolder;
    QString baseName;
    SplitPath(base, &baseFolder, &baseName);
    QString folder;
    QString name;
    SplitPath(documentPath, &folder, &name);
    QString link;
    if (QString::compare(folder, baseFolder, Qt::CaseInsensitive) != 0
        || QString::compare(name, baseName, Qt::CaseInsensitive) != 0) {
        link = documentPath;
        if (!MakeRelativePath(&link, baseFolder))
            return QString();
    }
    if (!anchorName.isEmpty())
        link += QLatin1Char('#') + anchorName;
    return link;
}

bool CDiagDropSource::targetIsLink() const
{
    return m_controlId == LinkField || m_controlId == PictureLinkField;
}

bool CDiagDropSource::targetTakesReferences() const
{
    return targetIsLink() || m_controlId == BackgroundField;
}

void CDiagDropSource::SetTargetText(const QString &text)
{
    // A control that is gone, or is neither a line edit nor a combo box, fails both casts and
    // nothing is written.
    QWidget *target = control();
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->setText(text);
    else if (auto *combo = qobject_cast<QComboBox *>(target))
        combo->setEditText(text);
}

void CDiagDropSource::ApplyText()
{
    SetTargetText(m_text);
}

void CDiagDropSource::ReadTargetText()
{
    // When the dialog or control no longer exists, the text kept so far stays.
    if (control())
        m_text = GetDlgItemText(m_dialog, m_controlId);
}

void CDiagDropSource::ToggleFeedbackLine(bool show, const QPoint *end)
{
    if (!show && !m_lineShown)
        return;
    if (end)
        m_lineEnd = *end;
    // Set even if no main window is found below; the next timer tick then simply tries again to
    // create the overlay.
    m_lineShown = show;
    if (!show) {
        // Deleting clears the QPointer, so the next show builds a new overlay with the window's
        // size at that time.
        delete m_overlay;
        return;
    }
    if (!m_overlay) {
        QWidget *window = mainWindow();
        if (!window)
            return;
        m_overlay = new FeedbackOverlay(window);
        m_overlay->show();
        m_overlay->raise();
    }
    static_cast<FeedbackOverlay *>(m_overlay.data())->setLine(QLine(m_origin, m_lineEnd));
}

// Called by the timer every 30 ms during exec, so the line follows the mouse without needing mouse
// events in the source widget.
void CDiagDropSource::followMouse()
{
    const QPoint at = QCursor::pos();
    ToggleFeedbackLine(true, &at);
}

Qt::DropAction CDiagDropSource::exec(QWidget *source)
{
    auto *drag = new QDrag(source);
    auto *data = new QMimeData;
    // The data is the format alone: what the drag is about is here.
    data->setData(searchMimeType(), QByteArray("\x01\x00", 2));
    drag->setMimeData(data);
    drag->setDragCursor(searchCursor(true), Qt::MoveAction);
    // Move is the proposed action and has the cursor with the arrow; a target that answers with
    // another action, or with none, shows the bare target cursor.
    for (const Qt::DropAction action : {Qt::CopyAction, Qt::LinkAction, Qt::IgnoreAction})
        drag->setDragCursor(searchCursor(false), action);
    m_follow->start();
    const Qt::DropAction done =
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::MoveAction);
    m_follow->stop();
    ToggleFeedbackLine(false);
    return done;
}

void CDiagDropSource::Reset()
{
    ToggleFeedbackLine(false);
    m_controlId = 0;
    m_dialog = nullptr;
    m_text.clear();
    m_referenceBase.clear();
    if (s_active == this)
        s_active = nullptr;
}
