#include <HtmlSurfaceIds.h>

#include <HtmlDocument.h>
#include <HtmlParser.h>

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

// Each element's "data-kid" value in document order ("-" where it has none).
QStringList surfaceBytesIdsInOrder(const QByteArray &html)
{
    QStringList ids;
    const std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(html);
    ForEachHtmlElement(doc->xmlDocument()->children, [&ids](xmlNodePtr node) {
        xmlChar *value = xmlGetProp(node, BAD_CAST HtmlSurfaceIds::Attribute);
        ids.append(value ? QString::fromUtf8(reinterpret_cast<const char *>(value))
                         : QStringLiteral("-"));
        xmlFree(value);
    });
    return ids;
}

QStringList surfaceBytesTreeNumbers(const HtmlDocument &doc)
{
    QStringList ids;
    ForEachHtmlElement(doc.xmlDocument()->children, [&ids](xmlNodePtr node) {
        const uint64_t id = HtmlSurfaceIds::idOf(node);
        ids.append(id ? QString::number(id) : QStringLiteral("-"));
    });
    return ids;
}

} // namespace

// The surface gets every element with its number, the ones that had none
// numbered on the way, and the tree is written afterwards exactly as before:
// a page's own attribute of the surface's name keeps its value and place, an
// empty list item still ends before the list after it.
TEST(HtmlSurfaceBytesTest, CarriesEveryNumberAndLeavesTheTreeAsItWas)
{
    const std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><head><title>T</title></head><body><p class=\"a\" data-kid=\"own\" "
        "title=\"t\">Hi <b>there</b></p><ul><li></li><ul><li>two</li></ul></ul>"
        "<table><tr><td>c</td></tr></table></body></html>");
    ASSERT_TRUE(doc);
    uint64_t next = 1;
    HtmlSurfaceIds::assign(*doc, &next);
    // An element made after the numbering has none yet.
    xmlNodePtr body = xmlDocGetRootElement(doc->xmlDocument())->children->next;
    ASSERT_TRUE(body && xmlStrEqual(body->name, BAD_CAST "body"));
    xmlNodePtr added = xmlNewChild(body, nullptr, BAD_CAST "div", BAD_CAST "new");
    ASSERT_EQ(HtmlSurfaceIds::idOf(added), 0u);
    const QByteArray written = doc->toBytes();

    const QByteArray surface = HtmlSurfaceIds::surfaceBytes(*doc, &next);

    EXPECT_NE(HtmlSurfaceIds::idOf(added), 0u);
    EXPECT_EQ(HtmlSurfaceIds::idOf(added), next - 1);
    const QStringList numbers = surfaceBytesTreeNumbers(*doc);
    EXPECT_FALSE(numbers.contains(QStringLiteral("-")));
    EXPECT_EQ(surfaceBytesIdsInOrder(surface), numbers);
    EXPECT_EQ(doc->toBytes(), written) << "the tree is written as before";
    EXPECT_EQ(HtmlSurfaceIds::surfaceBytes(static_cast<const HtmlDocument &>(*doc)), surface);
    xmlNodePtr paragraph = body->children;
    ASSERT_TRUE(paragraph && xmlStrEqual(paragraph->name, BAD_CAST "p"));
    ASSERT_TRUE(paragraph->properties && paragraph->properties->next);
    EXPECT_TRUE(xmlStrEqual(paragraph->properties->next->name, BAD_CAST "data-kid"));
    xmlChar *own = xmlGetProp(paragraph, BAD_CAST "data-kid");
    EXPECT_STREQ(reinterpret_cast<const char *>(own), "own");
    xmlFree(own);
}
