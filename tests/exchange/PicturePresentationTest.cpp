// A diagram's picture renewed from the model keeps what the user set on it:
// the shown size (following the picture in proportion when the diagram's
// picture changed its size), the map scaled to it, and the alternative text,
// alignment and the like; the source, name and map come from the model.
#include "PicturePresentation.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The renewed element as the model gives it: the picture at its natural
// size of 200 x 100 with a map of two areas.
const char *const Renewed =
    "<zun:atr atrtype=\"dg_image\" objtype=\"FDI\" extid_num=\"1\"><IMG "
    "src=\"../img_gen/FDI00001.gif\" usemap=\"#ZUN_FDI00001_MAP\" name=\"ZUN_FDI00001\" "
    "width=\"200\" height=\"100\"><MAP name=\"ZUN_FDI00001_MAP\"><AREA shape=\"rect\" "
    "coords=\"20,10,60,50\" href=\"a.htm\"><AREA shape=\"rect\" coords=\"0,0,200,100\" "
    "href=\"d.htm\"></MAP></zun:atr>";

std::unique_ptr<HtmlDocument> page(const QString &body)
{
    return HtmlDocument::fromBytes(
        (QStringLiteral("<html><body>") + body + QStringLiteral("</body></html>")).toUtf8());
}

struct SizeCase
{
    const char *sizeAttributes; // on the user's picture
    QSize naturalBefore;        // of the picture file before it was renewed
    const char *width;          // expected; null: no WIDTH
    const char *height;
    const char *firstArea;
};

TEST(PicturePresentationTest, TheUsersSizeIsKeptAndTheMapFollowsIt)
{
    const SizeCase cases[] = {
        // The picture unchanged: the size as the user set it.
        {"width=\"100\" height=\"50\"", QSize(), "100", "50", "10,5,30,25"},
        {"width=\"100\" height=\"50\"", QSize(200, 100), "100", "50", "10,5,30,25"},
        // The diagram's picture shrank from 400 x 200: the same proportion.
        {"width=\"100\" height=\"50\"", QSize(400, 200), "50", "25", "5,3,15,13"},
        // A size the user never changed follows the picture.
        {"width=\"400\" height=\"200\"", QSize(400, 200), "200", "100", "20,10,60,50"},
        // One side: the other follows in the picture's proportion, unwritten.
        {"width=\"100\"", QSize(), "100", nullptr, "10,5,30,25"},
        // A percentage scales with the page: kept, the map as it is.
        {"width=\"50%\"", QSize(), "50%", nullptr, "20,10,60,50"},
        // No size: the picture's own.
        {"", QSize(), nullptr, nullptr, "20,10,60,50"},
    };
    for (const SizeCase &c : cases) {
        SCOPED_TRACE(c.sizeAttributes);
        const auto old = page(QStringLiteral("<p><img name=\"ZUN_FDI00001\" src=\"x.gif\" %1></p>")
                                  .arg(QLatin1String(c.sizeAttributes)));
        ASSERT_NE(old, nullptr);
        const PicturePresentation kept =
            PicturePresentationOf(old->body(), QStringLiteral("ZUN_FDI00001"));
        ASSERT_TRUE(kept.found);
        const auto renewed = page(KeepPicturePresentation(
            QLatin1String(Renewed), QStringLiteral("ZUN_FDI00001"), kept, c.naturalBefore));
        ASSERT_NE(renewed, nullptr);
        const HtmlElement img = renewed->tags(QStringLiteral("img")).value(0);
        EXPECT_EQ(img.hasAttribute(QStringLiteral("width")), c.width != nullptr);
        EXPECT_EQ(img.hasAttribute(QStringLiteral("height")), c.height != nullptr);
        if (c.width)
            EXPECT_EQ(img.attribute(QStringLiteral("width")), QLatin1String(c.width));
        if (c.height)
            EXPECT_EQ(img.attribute(QStringLiteral("height")), QLatin1String(c.height));
        EXPECT_EQ(
            renewed->tags(QStringLiteral("area")).value(0).attribute(QStringLiteral("coords")),
            QLatin1String(c.firstArea));
    }
}

TEST(PicturePresentationTest, WhatTheModelGivesIsRenewedAndTheRestKept)
{
    const auto old = page(QStringLiteral(
        "<zun:atr atrtype=\"dg_image\"><img src=\"old/FDI00001.gif\" usemap=\"#old\" "
        "name=\"zun_fdi00001\" alt=\"Organisation chart\" align=\"left\" border=\"0\" "
        "title=\"Who is who\" width=\"200\" height=\"100\"></zun:atr>"));
    ASSERT_NE(old, nullptr);
    const PicturePresentation kept = PicturePresentationOf(
        old->tags(QStringLiteral("atr")).value(0), QStringLiteral("ZUN_FDI00001"));
    const auto renewed = page(
        KeepPicturePresentation(QLatin1String(Renewed), QStringLiteral("ZUN_FDI00001"), kept, {}));
    ASSERT_NE(renewed, nullptr);
    const HtmlElement img = renewed->tags(QStringLiteral("img")).value(0);
    EXPECT_EQ(img.attribute(QStringLiteral("src")), QStringLiteral("../img_gen/FDI00001.gif"));
    EXPECT_EQ(img.attribute(QStringLiteral("usemap")), QStringLiteral("#ZUN_FDI00001_MAP"));
    EXPECT_EQ(img.attribute(QStringLiteral("name")), QStringLiteral("ZUN_FDI00001"));
    EXPECT_EQ(img.attribute(QStringLiteral("alt")), QStringLiteral("Organisation chart"));
    EXPECT_EQ(img.attribute(QStringLiteral("align")), QStringLiteral("left"));
    EXPECT_EQ(img.attribute(QStringLiteral("border")), QStringLiteral("0"));
    EXPECT_EQ(img.attribute(QStringLiteral("title")), QStringLiteral("Who is who"));
    EXPECT_EQ(renewed->tags(QStringLiteral("atr")).size(), 1);

    // An element whose picture the user took out: the model's as it is.
    const auto bare = page(QStringLiteral("<zun:atr atrtype=\"dg_image\">gone</zun:atr>"));
    ASSERT_NE(bare, nullptr);
    const PicturePresentation none = PicturePresentationOf(
        bare->tags(QStringLiteral("atr")).value(0), QStringLiteral("ZUN_FDI00001"));
    EXPECT_FALSE(none.found);
    EXPECT_EQ(
        KeepPicturePresentation(QLatin1String(Renewed), QStringLiteral("ZUN_FDI00001"), none, {}),
        QLatin1String(Renewed));
}

} // namespace
