// References of content that moves into a page become relative to that
// page; addresses of other schemes stay as they are.
#include "DocumentReferences.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

// One row of the table below. The reference is read back from the first element of the page that
// carries the attribute, so a row must not name that attribute on more than one element.
struct ReferenceCase
{
    const char *element; // one element with one reference
    const char *attribute;
    const char *expected;
};

// The div with the id "in" is the handle by which inserted() finds the content again. The content
// sits below that div, so the routines under test have to go down into the element they are given.
std::unique_ptr<HtmlDocument> pageWith(const QString &element)
{
    return HtmlDocument::fromBytes((QStringLiteral("<html><body><div id=\"in\">") + element
                                    + QStringLiteral("</div></body></html>"))
                                       .toUtf8());
}

// A default-constructed element comes back when no id matches.
HtmlElement inserted(const HtmlDocument &page)
{
    for (const HtmlElement &element : page.all()) {
        if (element.attribute(QStringLiteral("id")) == QLatin1String("in"))
            return element;
    }
    return HtmlElement();
}

QString referenceOf(const HtmlDocument &page, const char *attribute)
{
    for (const HtmlElement &element : page.all()) {
        if (element.hasAttribute(QLatin1String(attribute)))
            return element.attribute(QLatin1String(attribute));
    }
    return QStringLiteral("<none>");
}

TEST(DocumentReferencesTest, FileReferencesBecomeRelativeToTheReceivingPage)
{
    // The receiving page is /site/html_gen/page.htm. From there /site/img_gen/A%20B.gif is one
    // folder up and then into img_gen, with the %20 kept as written. The script row shows that a
    // script's source stays absolute, although it lies in the same site as the pictures and links
    // that change.
    const ReferenceCase cases[] = {
        // A picture in the site's picture folder, seen from a page of its
        // page folder.
        {"<img src=\"file:///site/img_gen/A%20B.gif\">", "src", "../img_gen/A%20B.gif"},
        {"<img src=\"http://example.com/x.gif\">", "src", "http://example.com/x.gif"},
        {"<img src=\"pictures/x.gif\">", "src", "pictures/x.gif"},
        // A link into the page itself keeps its anchor only.
        {"<a href=\"file:///site/html_gen/page.htm#top\">t</a>", "href", "#top"},
        {"<a href=\"file:///site/html_gen/other.htm#top\">t</a>", "href", "other.htm#top"},
        {"<a href=\"mailto:someone@example.com\">m</a>", "href", "mailto:someone@example.com"},
        {"<a href=\"javascript:show()\">s</a>", "href", "javascript:show()"},
        {"<table><tr><td background=\"file:///site/img_gen/bg.gif\">x</td></tr></table>",
         "background", "../img_gen/bg.gif"},
        {"<script src=\"file:///site/x.js\"></script>", "src", "file:///site/x.js"},
        {"<map name=\"m\"><area href=\"file:///site/html_gen/sub/x.htm\"></map>", "href",
         "sub/x.htm"},
    };
    for (const ReferenceCase &c : cases) {
        std::unique_ptr<HtmlDocument> page = pageWith(QLatin1String(c.element));
        ASSERT_NE(page, nullptr);
        // The page is changed in place, so the outcome is read from the same tree afterwards.
        RewriteFileReferences({inserted(*page)}, QStringLiteral("/site/html_gen"),
                              QStringLiteral("page.htm"));
        EXPECT_EQ(referenceOf(*page, c.attribute).toStdString(), c.expected) << c.element;
    }
}

TEST(DocumentReferencesTest, ReferencesTheAuthorWroteAbsoluteStayAbsolute)
{
    std::unique_ptr<HtmlDocument> page =
        pageWith(QStringLiteral("<img src=\"file:///site/img_gen/kept.gif\">"
                                "<a href=\"http://example.com/\">w</a>"));
    ASSERT_NE(page, nullptr);
    // The list has to be taken before the rewriting, while the addresses still carry their scheme.
    // It holds file and http addresses alike, in the order of the page.
    const QStringList keep = SchemeReferences({inserted(*page)}, QStringLiteral("/site/html_gen"));
    EXPECT_EQ(keep, (QStringList{QStringLiteral("file:///site/img_gen/kept.gif"),
                                 QStringLiteral("http://example.com/")}));
    // Without the list as last argument the picture would turn into ../img_gen/kept.gif, like the
    // first row of the table above. With it there is nothing to rewrite, and the call returns 0.
    EXPECT_EQ(RewriteFileReferences({inserted(*page)}, QStringLiteral("/site/html_gen"),
                                    QStringLiteral("page.htm"), keep),
              0);
    EXPECT_EQ(referenceOf(*page, "src"), QStringLiteral("file:///site/img_gen/kept.gif"));
}

TEST(DocumentReferencesTest, AnElementMovedBetweenFoldersKeepsItsTargets)
{
    // Own elements are written with the prefix zun: but looked up by the bare name "atr".
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        "<html><body><zun:atr atrtype=\"dg_image\"><img src=\"images/a%20b.gif\" "
        "usemap=\"#m\"><map name=\"m\"><area href=\"x.htm\"><area href=\"javascript:show()\">"
        "<area href=\"http://example.com/\"></map></zun:atr></body></html>");
    ASSERT_NE(page, nullptr);
    // The folder the references were relative to comes first, the new one second. images/a%20b.gif
    // in /site/html_gen is the file /site/html_gen/images/a%20b.gif, which seen from /site is
    // html_gen/images/a%20b.gif. The call gets the own element, and the references of the picture
    // and areas within it change.
    MakeRelativeObj(page->tags(QStringLiteral("atr")).value(0), QStringLiteral("/site/html_gen"),
                    QStringLiteral("/site"));
    EXPECT_EQ(page->tags(QStringLiteral("img")).value(0).attribute(QStringLiteral("src")),
              QStringLiteral("html_gen/images/a%20b.gif"));
    const QList<HtmlElement> areas = page->tags(QStringLiteral("area"));
    // The count is asserted because the lines below index the list. The second and third area
    // carry a scheme and therefore do not depend on the folder.
    ASSERT_EQ(areas.size(), 3);
    EXPECT_EQ(areas[0].attribute(QStringLiteral("href")), QStringLiteral("html_gen/x.htm"));
    EXPECT_EQ(areas[1].attribute(QStringLiteral("href")), QStringLiteral("javascript:show()"));
    EXPECT_EQ(areas[2].attribute(QStringLiteral("href")), QStringLiteral("http://example.com/"));
}

} // namespace
