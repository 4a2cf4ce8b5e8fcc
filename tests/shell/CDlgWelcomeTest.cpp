/*
 * Paints the welcome window into an image and looks at single pixels to tell whether the picture
 * and the version text are there. It also covers a missing picture file, the help call on F1 and
 * the window deleting itself on close.
 */
#include "CDlgWelcome.h"

#include "TestPaths.h"

#include <AppHelp.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QPointer>

#include "RecordedHelp.h"

#include <gtest/gtest.h>

namespace {
// Pixels of the window as painted.
QImage painted(CDlgWelcome &welcome)
{
    // One fixed format makes pixel values comparable whatever the screen uses.
    return welcome.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Finds text by its ink: grey runs from 0 to 255 and below 128 counts as dark. The area must lie
// inside the image, and its last row and column are searched too.
bool hasDarkPixel(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}
} // namespace

TEST(CDlgWelcomeTest, ShowsTheShippedPictureAndTheVersion)
{
    const QString path = TestPaths::binDir() + QStringLiteral("/welcome.bmp");
    CDlgWelcome welcome(path);
    ASSERT_TRUE(welcome.hasPicture()) << qPrintable(path);
    EXPECT_EQ(welcome.picture().format(), QImage::Format_Indexed8);
    EXPECT_EQ(CDlgWelcome::versionText(), QStringLiteral("3.5.0.0"));
    EXPECT_EQ(CDlgWelcome::labelText(), QStringLiteral("Version"));

    const QImage image = painted(welcome);
    // The picture's top left is the blue band, and the version is written.
    EXPECT_EQ(image.pixel(2, 2), welcome.picture().pixel(2, 2));
    EXPECT_NE(QColor(image.pixel(2, 2)), QColor(Qt::white));
    EXPECT_TRUE(hasDarkPixel(image, welcome.valueRect()));
    const QString shots = TestPaths::homeDir() + QStringLiteral("/screenshots");
    QDir().mkpath(shots);
    image.save(shots + QStringLiteral("/welcome.png"));
}

TEST(CDlgWelcomeTest, MissingPictureLeavesAWhiteWindowWithTheVersion)
{
    CDlgWelcome welcome(TestPaths::binDir() + QStringLiteral("/no-such-picture.bmp"));
    EXPECT_FALSE(welcome.hasPicture());
    const QImage image = painted(welcome);
    EXPECT_EQ(QColor(image.pixel(2, 2)), QColor(Qt::white));
    EXPECT_TRUE(hasDarkPixel(image, welcome.valueRect()));
    EXPECT_TRUE(hasDarkPixel(image, welcome.labelRect()));
}

TEST(CDlgWelcomeTest, F1AsksForTheWelcomeHelpAndCloseDeletes)
{
    RecordedHelp help;
    // Created with new because closing deletes the window; an object on the stack would be deleted
    // twice.
    auto *welcome = new CDlgWelcome(QString());
    QPointer<CDlgWelcome> alive = welcome;
    welcome->show();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(welcome, &f1);
    ASSERT_EQ(help.calls.size(), 1);
    EXPECT_EQ(help.calls.first().data, 194u);
    welcome->close();
    // Closing only queues the deletion. No event loop runs in the test, so the queued event has to
    // be delivered by hand before the guarded pointer turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}
