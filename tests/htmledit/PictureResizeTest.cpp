// A picture resized in the editor: its new size goes into the page and the
// areas of the map it uses follow it, by shape; a size with a zero side
// leaves the map alone.
#include "PictureResize.h"

#include "ImageMapLookup.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

const char *const Page =
    "<html><body>"
    "<img id=\"mapped\" src=\"a.gif\" usemap=\"#Chart_MAP\" width=\"100\" height=\"50\">"
    "<img id=\"other\" src=\"a.gif\" usemap=\"#chart_map\">"
    "<img id=\"diagram\" name=\"zun_dia12\" src=\"d.gif\">"
    "<img id=\"plain\" src=\"p.gif\">"
    "<img id=\"lost\" src=\"p.gif\" usemap=\"#nowhere\">"
    "<map name=\"CHART_MAP\">"
    "<area id=\"r\" shape=\"rect\" coords=\"10,10,50,40\">"
    "<area id=\"c\" shape=\"circle\" coords=\"20,20,10\">"
    "<area id=\"p\" shape=\"poly\" coords=\"0,0,100,0,100,50,0,50\">"
    "</map></body></html>";

class PictureResizeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_doc = HtmlDocument::fromBytes(Page, &error);
        ASSERT_TRUE(m_doc) << error.toStdString();
    }
    HtmlElement byId(const QString &id) const
    {
        for (const HtmlElement &element : m_doc->all())
            if (element.attribute(QStringLiteral("id")) == id)
                return element;
        return HtmlElement();
    }
    std::string coords(const char *id) const
    {
        return byId(QLatin1String(id)).attribute(QStringLiteral("coords")).toStdString();
    }
    std::unique_ptr<HtmlDocument> m_doc;
};

TEST_F(PictureResizeTest, PicturesWithAMapOrADiagramNameQualify)
{
    EXPECT_TRUE(IsMappedPicture(byId(QStringLiteral("mapped"))));
    EXPECT_TRUE(IsMappedPicture(byId(QStringLiteral("diagram")))); // "zun_" in lower case
    EXPECT_FALSE(IsMappedPicture(byId(QStringLiteral("plain"))));
    EXPECT_FALSE(IsMappedPicture(byId(QStringLiteral("r"))));
    // The map is found without regard to the case of its name; a USEMAP
    // naming no map finds none.
    EXPECT_EQ(
        MapOfPicture(*m_doc, byId(QStringLiteral("mapped"))).attribute(QStringLiteral("name")),
        QStringLiteral("CHART_MAP"));
    EXPECT_FALSE(MapOfPicture(*m_doc, byId(QStringLiteral("other"))).isNull());
    EXPECT_TRUE(MapOfPicture(*m_doc, byId(QStringLiteral("lost"))).isNull());
    EXPECT_TRUE(MapOfPicture(*m_doc, byId(QStringLiteral("diagram"))).isNull());
}

TEST_F(PictureResizeTest, TheMapFollowsTheNewSizeByShape)
{
    const HtmlElement img = byId(QStringLiteral("mapped"));
    ASSERT_TRUE(ResizePicture(*m_doc, img, QSize(100, 50), QSize(200, 25)));
    EXPECT_EQ(img.attribute(QStringLiteral("width")), QStringLiteral("200"));
    EXPECT_EQ(img.attribute(QStringLiteral("height")), QStringLiteral("25"));
    EXPECT_EQ(coords("r"), "20,5,100,20");
    EXPECT_EQ(coords("c"), "40,10,5"); // the radius by the smaller factor
    EXPECT_EQ(coords("p"), "0,0,200,0,200,25,0,25");
    // The same size again changes nothing.
    EXPECT_FALSE(ResizePicture(*m_doc, img, QSize(200, 25), QSize(200, 25)));
    EXPECT_EQ(coords("r"), "20,5,100,20");
}

TEST_F(PictureResizeTest, AZeroSideLeavesTheMapAlone)
{
    const HtmlElement img = byId(QStringLiteral("other"));
    // From nothing: the size is written, the map stays.
    EXPECT_TRUE(ResizePicture(*m_doc, img, QSize(0, 50), QSize(80, 40)));
    EXPECT_EQ(img.attribute(QStringLiteral("width")), QStringLiteral("80"));
    EXPECT_EQ(coords("r"), "10,10,50,40");
    // To nothing: the areas are not lost.
    EXPECT_TRUE(ResizePicture(*m_doc, img, QSize(80, 40), QSize(80, 0)));
    EXPECT_EQ(coords("r"), "10,10,50,40");
    EXPECT_EQ(coords("p"), "0,0,100,0,100,50,0,50");
}

} // namespace
