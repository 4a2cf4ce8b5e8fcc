// Copying a picture out of an own element keeps the element's opening tag.
#include "OwnElementTag.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

TEST(OwnElementTagTest, APictureInsideAnOwnElementGivesTheElementsOpeningTag)
{
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        "<html><body><p><zun:atr atrtype=\"dg_image\" objtype=\"DIA\" extid_num=\"3\">"
        "<img id=\"in\" src=\"a.gif\"></zun:atr><img id=\"out\" src=\"b.gif\"></p></body></html>");
    ASSERT_NE(page, nullptr);
    const QList<HtmlElement> pictures = page->tags(QStringLiteral("img"));
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(GetZunTagNodig(pictures[0]),
              QStringLiteral("<zun:atr atrtype=\"dg_image\" objtype=\"DIA\" extid_num=\"3\">"));
    EXPECT_EQ(GetZunTagNodig(pictures[1]), QString());
    // The own element selected itself has no element around it.
    EXPECT_EQ(GetZunTagNodig(page->tags(QStringLiteral("atr")).value(0)), QString());
    EXPECT_EQ(GetZunTagNodig(HtmlElement()), QString());
}

} // namespace
