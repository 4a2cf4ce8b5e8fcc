#include <HtmlSurfaceBytes.h>
#include <HtmlSurfaceIds.h>

#include "HtmlLargePages.h"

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

// The page with the numbers as the view wrote it before it followed the
// tree through its writing: each numbered element of a copy given the
// attribute (the page's own of that name keeps its place), then the copy
// written.
QByteArray writtenWithAttributes(const HtmlDocument &doc)
{
    xmlDocPtr copy = xmlCopyDoc(doc.xmlDocument(), 1);
    QList<xmlNodePtr> originals;
    QList<xmlNodePtr> copies;
    ForEachHtmlElement(doc.xmlDocument()->children,
                       [&](xmlNodePtr node) { originals.append(node); });
    ForEachHtmlElement(copy->children, [&](xmlNodePtr node) { copies.append(node); });
    for (qsizetype i = 0; i < originals.size() && i < copies.size(); ++i) {
        if (const uint64_t id = HtmlSurfaceIds::idOf(originals[i]))
            xmlSetProp(copies[i], BAD_CAST HtmlSurfaceIds::Attribute,
                       BAD_CAST QByteArray::number(id).constData());
    }
    const QByteArray bytes = SerializeHtmlDocument(copy, "UTF-8");
    xmlFreeDoc(copy);
    return bytes;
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

// The numbers are put into the tree's own writing where its elements' start
// tags stand, without a write to the tree, in the very bytes the numbers
// written as attributes gave: past what a "<" may stand in unescaped (values
// in either quote, comments, scripts and style sheets, instructions, the
// document's type), through what is never written (what a line break
// holds), at the page's own attribute of that name.
TEST(HtmlSurfaceBytesTest, NumbersTheTreesWritingWhereItsElementsStart)
{
    const struct
    {
        const char *what;
        QByteArray html;
    } pages[] = {
        {"type, instruction, comments",
         "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://x/y.dtd\">"
         "<?xml version=\"1.0\"?><!-- <p>not an element</p> --><html><head><title>a &lt;b&gt; "
         "c</title></head><body><!----><p>x<!--<b>--></p></body></html>"},
        {"values in quotes",
         "<html><body><p title='say \"<p>\"' lang=\"it's\"><a href=\"a b.htm?x=<p>&amp;y='1'\" "
         "name=\"n\"\">l</a><a href='q\"u'>m</a><img alt=\"\" src=\"p.gif\"><input checked "
         "value=\">\"><table><tr><td nowrap data-x>c</td></tr></table></p></body></html>"},
        {"the page's own attribute of the name",
         "<html><body><p class=\"a\" data-kid=\"own\" title=\"t\">x</p><p data-kid>y</p>"
         "<b data-kid=\"\">z</b></body></html>"},
        {"scripts and style sheets",
         "<html><head><style>p > b { color: red } /* <p> */</style><script>if (a<b) "
         "document.write('<p id=x>');</script><script src=\"s.js\"></script></head><body>"
         "<textarea><b>t</b></textarea><xmp><i>x</i></xmp><p>&nbsp;&unknown; &lt;p&gt;</p>"
         "</body></html>"},
        {"own elements, empty ones, other writing systems",
         "<html xmlns:zun=\"http://www.kalvenorium.example/zun\"><body><p>\xC3\xBC \xF0\x9D\x84\x9E"
         "<zun:atr atrtype=\"name\" title=\"\xC3\xA9\">n</zun:atr></p><ul><li></li><li>a</li>"
         "</ul><p></p><table><tr><td></td></tr></table><br><hr></body></html>"},
        {"a frameset", "<html><frameset cols=\"50%,*\"><frame src=\"a.htm\"><frame "
                       "src=\"b.htm\"></frameset></html>"},
    };
    for (const auto &page : pages) {
        SCOPED_TRACE(page.what);
        const std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(page.html);
        ASSERT_TRUE(doc);
        uint64_t next = 1;
        HtmlSurfaceIds::assign(*doc, &next);
        const QByteArray written = SerializeHtmlDocument(doc->xmlDocument(), "UTF-8");
        const std::optional<QByteArray> numbered =
            HtmlSurfaceBytes::numbered(doc->xmlDocument(), written);
        ASSERT_TRUE(numbered) << "the writing did not follow the tree";
        EXPECT_EQ(*numbered, writtenWithAttributes(*doc));
        EXPECT_EQ(SerializeHtmlDocument(doc->xmlDocument(), "UTF-8"), written)
            << "the tree is as it was";
    }
}

// What the writer leaves out (the content of a line break, made by the
// program) is passed over; an element without a number bears none; a value
// the writer would leave characters out of is written from a mended copy,
// element for element the same; where the writing is not followed through
// (a section written as it stands right after text, whose place in the
// writing is not known), the numbers are written into the tree for the while.
TEST(HtmlSurfaceBytesTest, NumbersWhatIsWrittenAndOnlyThat)
{
    const std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><body><p title=\"a\x01b\">x<br>y</p><div>z</div></body></html>");
    ASSERT_TRUE(doc);
    uint64_t next = 1;
    HtmlSurfaceIds::assign(*doc, &next);
    xmlNodePtr body = xmlDocGetRootElement(doc->xmlDocument())->children;
    ASSERT_TRUE(body && xmlStrEqual(body->name, BAD_CAST "body"));
    xmlNodePtr lineBreak = body->children->children->next;
    ASSERT_TRUE(lineBreak && xmlStrEqual(lineBreak->name, BAD_CAST "br"));
    HtmlSurfaceIds::assignWithin(xmlNewChild(lineBreak, nullptr, BAD_CAST "span", BAD_CAST "in"),
                                 &next);
    xmlNewChild(body, nullptr, BAD_CAST "em", BAD_CAST "unnumbered");
    const QByteArray expected = writtenWithAttributes(*doc);
    EXPECT_EQ(HtmlSurfaceIds::surfaceBytes(static_cast<const HtmlDocument &>(*doc)), expected);
    EXPECT_TRUE(HtmlSurfaceBytes::numbered(doc->xmlDocument(),
                                           SerializeHtmlDocument(doc->xmlDocument(), "UTF-8")));

    xmlAddChild(body->last, xmlNewCDataBlock(doc->xmlDocument(), BAD_CAST "<c>", 3));
    EXPECT_FALSE(HtmlSurfaceBytes::numbered(doc->xmlDocument(),
                                            SerializeHtmlDocument(doc->xmlDocument(), "UTF-8")));
    const QByteArray before = doc->toBytes();
    EXPECT_EQ(HtmlSurfaceIds::surfaceBytes(static_cast<const HtmlDocument &>(*doc)),
              writtenWithAttributes(*doc));
    EXPECT_EQ(doc->toBytes(), before);
}

// The editor's large pages, as the view serves them.
TEST(HtmlSurfaceBytesTest, NumbersTheLargePagesAsTheAttributesDid)
{
    for (const HtmlLargePages::Shape shape :
         {HtmlLargePages::Table, HtmlLargePages::Paragraphs, HtmlLargePages::SiteIndex}) {
        SCOPED_TRACE(HtmlLargePages::nameOf(shape));
        const std::unique_ptr<HtmlDocument> doc =
            HtmlDocument::fromBytes(HtmlLargePages::page(shape, 300, 1000));
        ASSERT_TRUE(doc);
        uint64_t next = 1;
        HtmlSurfaceIds::assign(*doc, &next);
        EXPECT_TRUE(HtmlSurfaceBytes::numbered(doc->xmlDocument(),
                                               SerializeHtmlDocument(doc->xmlDocument(), "UTF-8")));
        EXPECT_EQ(HtmlSurfaceIds::surfaceBytes(*doc, &next), writtenWithAttributes(*doc));
    }
}
