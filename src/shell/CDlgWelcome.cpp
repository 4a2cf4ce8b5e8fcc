/*
 * Paints a fixed-size splash window from a picture file and the program's version number. The
 * constructor loads the picture once, and each paint draws white, then the picture, then the two
 * texts, so the texts stay readable on top of a picture that reaches down to them.
 */
#include "CDlgWelcome.h"

#include <AppHelp.h>
#include <FileUtil.h>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

namespace {
// The window is 312 x 186 dialog units of the classic 8-point font.
const QSize kWindowSize(468, 302);
} // namespace

CDlgWelcome::CDlgWelcome(const QString &picturePath, QWidget *parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QString::number(IdTemplate));
    // Closing deletes the object, so it has to be created with new, and a holder needs a guarded
    // pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kWindowSize);
    QImage picture;
    if (picture.load(picturePath))
        m_picture = picture;
}

QString CDlgWelcome::labelText()
{
    return QStringLiteral("Version");
}

QString CDlgWelcome::versionText()
{
    return VersionToString(KALV_VERSION_NUMBER);
}

QRect CDlgWelcome::labelRect() const
{
    // With the fixed height of 302 the text band starts at 262 and ends 16 pixels above the bottom
    // edge.
    return QRect(24, height() - 40, 90, 24);
}

QRect CDlgWelcome::valueRect() const
{
    return QRect(120, height() - 40, 200, 24);
}

void CDlgWelcome::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_picture.isNull())
        painter.drawImage(QPoint(0, 0), m_picture);
    painter.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    painter.setPen(Qt::black);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    painter.drawText(labelRect(), flags, labelText());
    painter.drawText(valueRect(), flags, versionText());
}

void CDlgWelcome::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1) {
        AppHelp::WinHelp(IdTemplate, AppHelp::Index);
        return;
    }
    QDialog::keyPressEvent(event);
}
