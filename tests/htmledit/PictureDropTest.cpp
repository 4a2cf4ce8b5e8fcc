// Picture files dropped from the desktop: only pictures, relative to the page.
#include "PictureDrop.h"

#include <gtest/gtest.h>

namespace {

// Checks which dropped files count as pictures, which effect the drop shows, and how the pictures
// are written as page markup.
QUrl file(const char *path)
{
    return QUrl::fromLocalFile(QLatin1String(path));
}

TEST(PictureDropTest, OnlyPictureFilesGiveAnEffect)
{
    // One file that is no picture refuses the whole drop, even beside a valid one.
    EXPECT_EQ(PictureDropEffect({file("/site/a.gif"), file("/site/notes.txt")}, false), 0);
    EXPECT_EQ(PictureDropEffect({file("/site/A.GIF")}, true), 1);
    EXPECT_EQ(PictureDropEffect({file("/site/a.jpeg"), file("/site/b.png")}, false), 2);
    EXPECT_EQ(PictureDropEffect({file("/site/noextension")}, false), 0);
    EXPECT_EQ(PictureDropEffect({QUrl(QStringLiteral("http://example.com/a.gif"))}, false), 0);
    EXPECT_EQ(PictureDropEffect({}, false), 0);
}

TEST(PictureDropTest, DroppedPicturesAreWrittenRelativeToThePage)
{
    QStringList absolute;
    // Here the program file is merely left out. From /site/html_gen, one step up reaches img and
    // two reach /other.
    const QString html = DroppedPicturesHtml(
        {file("/site/img/a b.gif"), file("/site/run.exe"), file("/other/x.bmp")},
        QStringLiteral("/site/html_gen"), &absolute);
    EXPECT_EQ(html,
              QStringLiteral("<IMG src=\"../img/a%20b.gif\"><IMG src=\"../../other/x.bmp\">"));
    EXPECT_TRUE(absolute.isEmpty());
}

} // namespace
