// The areas of a picture's map follow the picture's new size, by shape.
#include "ImageMapAreas.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

struct ScaleCase
{
    const char *shape;
    const char *coords;
    double factorX;
    double factorY;
    const char *expected;
};

TEST(ImageMapAreasTest, CoordinatesAreScaledByShape)
{
    const ScaleCase cases[] = {
        {"rect", "10,20,30,40", 1.5, 0.5, "15,10,45,20"},
        {"rect", "7,7,7,7", 0.5, 0.5, "4,4,4,4"},
        {"", "10,20,30,40", 2, 2, "20,40,60,80"}, // no shape: a rectangle
        {"rect", "10,20,30", 2, 2, "10,20,30"},   // too few values: as it was
        {"rect", "10,,30,40", 2, 2, "10,,30,40"}, // an empty value: as it was
        {"rect", "", 2, 2, ""},
        // A polygon keeps every point; a circle its radius, scaled by the
        // smaller factor.
        {"poly", "10,20,30,40,50,60", 2, 0.5, "20,10,60,20,100,30"},
        {"polygon", "10,20,30", 2, 2, "10,20,30"},
        {"circle", "10,20,8", 0.5, 2, "5,40,4"},
        {"CIRC", "10,20,8", 2, 3, "20,60,16"},
    };
    for (const ScaleCase &c : cases) {
        EXPECT_EQ(
            ScaleAreaCoords(QLatin1String(c.shape), QLatin1String(c.coords), c.factorX, c.factorY)
                .toStdString(),
            c.expected)
            << c.shape << " " << c.coords;
    }
}

TEST(ImageMapAreasTest, EveryAreaOfTheMapIsScaled)
{
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        "<html><body><map name=\"m\"><area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.htm\">"
        "<area shape=\"circle\" coords=\"10,10,4\" href=\"b.htm\">"
        "<area shape=\"poly\" coords=\"0,0,10,0,10,10\" href=\"c.htm\"></map></body></html>");
    ASSERT_NE(page, nullptr);
    ScaleImageMapAreas(page->tags(QStringLiteral("map")).value(0), 2, 2);
    const QList<HtmlElement> areas = page->tags(QStringLiteral("area"));
    ASSERT_EQ(areas.size(), 3);
    EXPECT_EQ(areas[0].attribute(QStringLiteral("coords")), QStringLiteral("0,0,20,20"));
    EXPECT_EQ(areas[1].attribute(QStringLiteral("coords")), QStringLiteral("20,20,8"));
    EXPECT_EQ(areas[2].attribute(QStringLiteral("coords")), QStringLiteral("0,0,20,0,20,20"));
}

} // namespace
