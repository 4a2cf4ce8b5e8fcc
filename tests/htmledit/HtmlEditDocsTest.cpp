// The documents of an editor view by their paths, and its frame's caption.
#include "HtmlEditDocs.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlEditDocsTest, PathsOfDocumentUrls)
{
    const struct
    {
        const char *url;
        // False cuts the file name and the slash before it, so "/plain/path/b.htm" gives
        // "/plain/path".
        bool withFile;
        const char *path;
    } cases[] = {
        {"file:///home/ann/My%20Site/html_gen/page.htm", true,
         "/home/ann/My Site/html_gen/page.htm"},
        {"file:///home/ann/My%20Site/html_gen/page.htm", false, "/home/ann/My Site/html_gen"},
        {"file:///home/ann/site/page.htm?x=1#top", false, "/home/ann/site"},
        {"file:///c:/site/a.htm", true, "c:/site/a.htm"},
        {"/plain/path/b.htm", false, "/plain/path"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetAbsDocDirFile(QLatin1String(c.url), c.withFile), QLatin1String(c.path))
            << c.url;

    const QStringList urls = {QStringLiteral("file:///s/top.htm"),
                              QStringLiteral("file:///s/Frames/Left%20Menu.htm")};
    EXPECT_EQ(GetDocPos(urls, QStringLiteral("/s/top.htm")), 0);
    // Matches the second URL only if its %20 is decoded, backslashes count as slashes and case is
    // ignored.
    EXPECT_EQ(GetDocPos(urls, QStringLiteral("\\s\\frames\\left menu.HTM")), 1);
    // Zero is a valid position, so a miss has to be negative.
    EXPECT_EQ(GetDocPos(urls, QStringLiteral("/s/other.htm")), -1);
}

TEST(HtmlEditDocsTest, CaptionsOfPagesFramesetsAndTemplates)
{
    // The fields left unset here must default to a single document with nothing to undo, or the
    // caption would differ.
    HtmlEditCaption page;
    page.projectTitle = QStringLiteral("DemoComp");
    page.hasSite = true;
    page.siteName = QStringLiteral("Web");
    page.relativeDir = QStringLiteral("html_gen");
    page.fileName = QStringLiteral("index.htm");
    EXPECT_EQ(
        HtmlEditCaptionText(page),
        QStringLiteral("HTML Edit View - DemoComp; Site 'Web'; Document 'html_gen/index.htm'"));

    // The copy keeps title, site and top document; the active one shows only its decoded file
    // name, without folder or fragment, and undoable adds the asterisk.
    HtmlEditCaption frames = page;
    frames.documentCount = 3;
    frames.activeUrl = QStringLiteral("file:///s/html_gen/Left%20Menu.htm#a");
    frames.undoable = true;
    EXPECT_EQ(
        HtmlEditCaptionText(frames),
        QStringLiteral("HTML Edit View - DemoComp; Site 'Web'; TopDocument 'html_gen/index.htm'; "
                       "Active Document 'Left Menu.htm' *"));

    // With hasSite left at its default the caption says Templates, and the empty relativeDir puts
    // no slash before the file name.
    HtmlEditCaption templ;
    templ.projectTitle = QStringLiteral("P");
    templ.fileName = QStringLiteral("empty.htm");
    EXPECT_EQ(HtmlEditCaptionText(templ),
              QStringLiteral("HTML Edit View - P; Templates; Document 'empty.htm'"));
}
} // namespace
