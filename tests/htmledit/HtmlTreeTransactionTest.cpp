// A program operation that changes the tree within several elements at once:
// what it changed is kept per outermost element, and a change that fails
// leaves the document as it was. Both kinds of step behave alike: the one
// that keeps every scope first, and the one that keeps a scope only as
// something within it is announced to change.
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

using StepCall = bool (HtmlTreeTransaction::*)(HtmlSubDoc &, const QList<_xmlNode *> &,
                                               const std::function<bool()> &);

// A kind of step, printed by its name: a member pointer printed as its
// bytes would name the test cases anew with every build.
struct Step
{
    StepCall call;
    const char *name;
};
void PrintTo(const Step &step, std::ostream *out)
{
    *out << step.name;
}

class HtmlTreeTransactionTest : public ::testing::TestWithParam<Step>
{
protected:
    bool step(HtmlTreeTransaction &transaction, Page &page, const QList<_xmlNode *> &scopes,
              const std::function<bool()> &change)
    {
        return (transaction.*GetParam().call)(page.sub, scopes, change);
    }
};

INSTANTIATE_TEST_SUITE_P(
    Kinds, HtmlTreeTransactionTest,
    ::testing::Values(Step{&HtmlTreeTransaction::step, "Step"},
                      Step{&HtmlTreeTransaction::stepAsAnnounced, "StepAsAnnounced"}),
    [](const ::testing::TestParamInfo<Step> &info) { return std::string(info.param.name); });

const QByteArray Html = "<html><body><div id=outer><p id=inner>a</p></div>"
                        "<div id=other><b id=gone>b</b></div><p id=still>c</p></body></html>";

TEST_P(HtmlTreeTransactionTest, SeveralScopesGiveOneUnitPerOutermostChangedScope)
{
    Page page(Html);
    HtmlTreeTransaction transaction;
    ASSERT_TRUE(
        step(transaction, page,
             {page.byId("inner"), page.byId("outer"), page.byId("other"), page.byId("still")}, [&] {
                 HtmlElement(page.byId("inner")).setInnerHtml(QStringLiteral("changed"));
                 HtmlElement(page.byId("gone")).setOuterHtml(QString());
                 return true;
             }));
    const QList<HtmlEditUndo::Unit> units = transaction.take();
    ASSERT_EQ(units.size(), 2) << "the inner scope is in the outer one's unit, an unchanged "
                                  "scope has none";
    EXPECT_EQ(units[0].element, HtmlSurfaceIds::idOf(page.byId("outer")));
    EXPECT_EQ(units[1].element, HtmlSurfaceIds::idOf(page.byId("other")));
    EXPECT_FALSE(step(transaction, page, {page.byId("outer"), page.byId("still")}, [] {
        return true;
    })) << "a step that changes nothing keeps nothing";
    EXPECT_TRUE(transaction.isEmpty());
}

// The steps of one operation keep their units one after another, in their
// order, so that Undo takes the last step back first.
TEST_P(HtmlTreeTransactionTest, TheStepsOfOneOperationKeepTheirUnitsInOrder)
{
    Page page(Html);
    HtmlTreeTransaction transaction;
    ASSERT_TRUE(step(transaction, page, {page.byId("other")},
                     [&] { return HtmlElement(page.byId("gone")).setOuterHtml(QString()); }));
    ASSERT_TRUE(step(transaction, page, {page.byId("outer"), page.byId("still")}, [&] {
        return HtmlElement(page.byId("inner")).setInnerHtml(QStringLiteral("changed"));
    }));
    const QList<HtmlEditUndo::Unit> units = transaction.take();
    ASSERT_EQ(units.size(), 2);
    EXPECT_EQ(units[0].element, HtmlSurfaceIds::idOf(page.byId("other")));
    EXPECT_EQ(units[1].element, HtmlSurfaceIds::idOf(page.byId("outer")));
    EXPECT_TRUE(transaction.isEmpty());
}

TEST_P(HtmlTreeTransactionTest, AChangeThatFailsLeavesTheScopesAsTheyWere)
{
    Page page(Html);
    const QByteArray before = page.sub.tree->toBytes();
    HtmlTreeTransaction transaction;
    EXPECT_FALSE(step(transaction, page, {page.byId("outer"), page.byId("other")}, [&] {
        HtmlElement(page.byId("inner")).setInnerHtml(QStringLiteral("half done"));
        HtmlElement(page.byId("gone")).setOuterHtml(QString());
        return false;
    }));
    EXPECT_TRUE(transaction.isEmpty());
    EXPECT_EQ(page.sub.tree->toBytes(), before);
}

// The outer scope is kept as it was before the first change within it, even
// when that change lies in an inner scope: its unit takes the page back
// exactly, and gives the change again exactly.
TEST_P(HtmlTreeTransactionTest, AUnitTakesTheWholeStepBackAndForthExactly)
{
    Page page(Html);
    const QByteArray before = page.sub.tree->toBytes();
    HtmlTreeTransaction transaction;
    ASSERT_TRUE(step(transaction, page, {page.byId("inner"), page.byId("outer")}, [&] {
        HtmlElement(page.byId("inner")).setAttribute(QStringLiteral("class"), QStringLiteral("x"));
        HtmlElement(page.byId("outer")).setAttribute(QStringLiteral("title"), QStringLiteral("t"));
        HtmlElement(page.byId("inner")).setOuterHtml(QStringLiteral("<i>new</i>"));
        return true;
    }));
    const QByteArray after = page.sub.tree->toBytes();
    const QList<HtmlEditUndo::Unit> units = transaction.take();
    ASSERT_EQ(units.size(), 1);
    xmlNode *outer = HtmlSurfaceIds::find(*page.sub.tree, units[0].element);
    ASSERT_TRUE(outer);
    ASSERT_TRUE(
        HtmlSurfaceIds::applyState(*page.sub.tree, outer, units[0].before, &page.sub.nextId));
    EXPECT_EQ(page.sub.tree->toBytes(), before);
    ASSERT_TRUE(
        HtmlSurfaceIds::applyState(*page.sub.tree, outer, units[0].after, &page.sub.nextId));
    EXPECT_EQ(page.sub.tree->toBytes(), after);
}

} // namespace
