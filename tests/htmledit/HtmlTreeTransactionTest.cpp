// A program operation that changes the tree within several elements at once:
// what it changed is kept per outermost element, and a change that fails
// leaves the document as it was.
#include "HtmlSubDoc.h"
#include "HtmlTreeTransaction.h"

#include <libxml/tree.h>

#include <gtest/gtest.h>

namespace {

struct Page
{
    HtmlSubDoc sub;
    explicit Page(const QByteArray &html)
    {
        sub.path = QStringLiteral("/site/page.htm");
        sub.tree = HtmlDocument::fromBytes(html);
        HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    }
    xmlNode *byId(const char *id) const
    {
        for (const HtmlElement &element : sub.tree->all())
            if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
                return element.node();
        return nullptr;
    }
};

const QByteArray Html = "<html><body><div id=outer><p id=inner>a</p></div>"
                        "<div id=other><b id=gone>b</b></div><p id=still>c</p></body></html>";

TEST(HtmlTreeTransactionTest, SeveralScopesGiveOneUnitPerOutermostChangedScope)
{
    Page page(Html);
    HtmlTreeTransaction transaction;
    ASSERT_TRUE(transaction.step(
        page.sub, {page.byId("inner"), page.byId("outer"), page.byId("other"), page.byId("still")},
        [&] {
            HtmlElement(page.byId("inner")).setInnerHtml(QStringLiteral("changed"));
            HtmlElement(page.byId("gone")).setOuterHtml(QString());
            return true;
        }));
    const QList<HtmlEditUndo::Unit> units = transaction.take();
    ASSERT_EQ(units.size(), 2) << "the inner scope is in the outer one's unit, an unchanged "
                                  "scope has none";
    EXPECT_EQ(units[0].element, HtmlSurfaceIds::idOf(page.byId("outer")));
    EXPECT_EQ(units[1].element, HtmlSurfaceIds::idOf(page.byId("other")));
    EXPECT_FALSE(transaction.step(page.sub, {page.byId("outer"), page.byId("still")}, [] {
        return true;
    })) << "a step that changes nothing keeps nothing";
    EXPECT_TRUE(transaction.isEmpty());
}

TEST(HtmlTreeTransactionTest, AChangeThatFailsLeavesTheScopesAsTheyWere)
{
    Page page(Html);
    const QByteArray before = page.sub.tree->toBytes();
    HtmlTreeTransaction transaction;
    EXPECT_FALSE(transaction.step(page.sub, {page.byId("outer"), page.byId("other")}, [&] {
        HtmlElement(page.byId("inner")).setInnerHtml(QStringLiteral("half done"));
        HtmlElement(page.byId("gone")).setOuterHtml(QString());
        return false;
    }));
    EXPECT_TRUE(transaction.isEmpty());
    EXPECT_EQ(page.sub.tree->toBytes(), before);
}

} // namespace
