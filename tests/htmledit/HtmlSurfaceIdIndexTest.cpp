#include <HtmlSurfaceIdIndex.h>
#include <HtmlSurfaceIds.h>

#include <HtmlDocument.h>

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<HtmlDocument> numberedPage(uint64_t *next)
{
    auto doc = HtmlDocument::fromBytes(
        "<html><body><p id=\"p\">Hi <b id=\"b\">there</b></p><ul id=\"u\"><li id=\"l1\">one</li>"
        "<li id=\"l2\">two</li></ul></body></html>");
    HtmlSurfaceIds::assign(*doc, next);
    return doc;
}

uint64_t idOf(const HtmlDocument &doc, const char *id)
{
    for (const HtmlElement &element : doc.all()) {
        if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
            return HtmlSurfaceIds::idOf(element.node());
    }
    return 0;
}

} // namespace

// Elements are found without walking the page once it was walked, and an
// element that left the tree is never found, whether it was freed (and its
// memory perhaps reused) or only unlinked.
TEST(HtmlSurfaceIdIndexTest, FindsByLookupAndNeverReturnsAnElementThatLeftTheTree)
{
    uint64_t next = 1;
    std::unique_ptr<HtmlDocument> doc = numberedPage(&next);
    const uint64_t p = idOf(*doc, "p");
    const uint64_t b = idOf(*doc, "b");
    const uint64_t l1 = idOf(*doc, "l1");
    const uint64_t l2 = idOf(*doc, "l2");
    ASSERT_NE(HtmlSurfaceIds::find(*doc, p), nullptr);
    const int walks = HtmlSurfaceIdIndex::walks();
    for (const uint64_t id : {p, b, l1, l2})
        EXPECT_EQ(HtmlSurfaceIds::idOf(HtmlSurfaceIds::find(*doc, id)), id);
    EXPECT_EQ(HtmlSurfaceIdIndex::walks(), walks) << "found by lookup";

    // New content: the new elements are known at once, the old ones gone.
    xmlNodePtr paragraph = HtmlSurfaceIds::find(*doc, p);
    HtmlSurfaceIds::ElementState typed;
    typed.content = QStringLiteral("Hi <i>new</i>");
    ASSERT_TRUE(HtmlSurfaceIds::applyState(*doc, paragraph, typed, &next));
    const uint64_t italic = HtmlSurfaceIds::idOf(paragraph->children->next);
    ASSERT_NE(italic, 0u);
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, italic), paragraph->children->next);
    EXPECT_EQ(HtmlSurfaceIdIndex::walks(), walks) << "new elements are known without a walk";
    // Many small allocations may take the freed bold element's memory.
    for (int i = 0; i < 200; ++i)
        xmlFreeNode(xmlNewDocNode(doc->xmlDocument(), nullptr, BAD_CAST "b", nullptr));
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, b), nullptr) << "freed";

    // Unlinked, not freed: not found; linked again elsewhere: found.
    xmlNodePtr item = HtmlSurfaceIds::find(*doc, l1);
    xmlUnlinkNode(item);
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, l1), nullptr) << "unlinked";
    xmlAddChild(paragraph, item);
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, l1), item) << "moved";
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, l2)->parent, HtmlSurfaceIds::find(*doc, idOf(*doc, "u")));

    // A document freed takes its index along: a new one, perhaps at the same
    // address, is found by its own elements.
    doc.reset();
    uint64_t again = 1;
    doc = numberedPage(&again);
    EXPECT_EQ(HtmlSurfaceIds::idOf(HtmlSurfaceIds::find(*doc, b)), b);
    EXPECT_EQ(HtmlSurfaceIds::find(*doc, italic), nullptr);
}
