/*
 * Runs a set of changes on a small page and checks which elements a snapshot taken beforehand
 * reports as changed, and that their units restore the page. The order matters: elements get their
 * ids first, then the snapshot is taken, then the change runs, and ids are assigned again so that
 * new elements have one before the comparison. One id counter runs through the assignments and the
 * undo. A change that cannot be expressed as units is reported as such and yields none.
 */
#include <HtmlSurfaceIds.h>
#include <HtmlTreeSnapshot.h>

#include <HtmlDocument.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The prefixed element is looked up as "atr" and gives ATR as its tag name, without the prefix.
const char *const Page =
    "<!DOCTYPE html>\n<html><head><title>T</title><meta name=\"GENERATOR\" content=\"x\"></head>"
    "<body><p id=\"a\">A <b>b</b></p><p id=\"c\"><zun:atr atrtype=\"1\">old</zun:atr></p>"
    "</body></html>";

// The first match wins; an unknown id gives a null element.
HtmlElement byId(const HtmlDocument &doc, const QString &id)
{
    for (const HtmlElement &element : doc.all()) {
        if (element.attribute(QStringLiteral("id")) == id)
            return element;
    }
    return HtmlElement();
}

} // namespace

// What the site's repairs change in an open page becomes units of the
// innermost elements that changed; taken back, they give the page as it was.
TEST(HtmlTreeSnapshotTest, ChangesAreTheInnermostElementsAndUndoGivesThePageBack)
{
    const struct
    {
        const char *what;
        std::function<void(HtmlDocument &)> change;
        bool expressible;
        QStringList elements; // the changed elements' tag names
    } cases[] = {
        {"nothing", [](HtmlDocument &) {}, true, {}},
        {"a model element's text",
         [](HtmlDocument &doc) {
             doc.tags(QStringLiteral("atr")).value(0).setInnerHtml(QStringLiteral("new"));
         },
         true,
         {QStringLiteral("ATR")}},
        {"an attribute in the head",
         [](HtmlDocument &doc) {
             doc.tags(QStringLiteral("meta"))
                 .value(0)
                 .setAttribute(QStringLiteral("content"), QStringLiteral("y"));
         },
         true,
         {QStringLiteral("META")}},
        {"two paragraphs",
         [](HtmlDocument &doc) {
             // The second change lies inside paragraph c, but only the ATR is expected, since c
             // itself did not change.
             byId(doc, QStringLiteral("a")).setInnerHtml(QStringLiteral("A"));
             doc.tags(QStringLiteral("atr"))
                 .value(0)
                 .setAttribute(QStringLiteral("atrtype"), QStringLiteral("2"));
         },
         true,
         {QStringLiteral("P"), QStringLiteral("ATR")}},
        {"a paragraph replaced: its parent changed",
         [](HtmlDocument &doc) {
             byId(doc, QStringLiteral("c")).setOuterHtml(QStringLiteral("<p id=\"c\">new</p>"));
         },
         true,
         {QStringLiteral("BODY")}},
        {"an element added to the head",
         [](HtmlDocument &doc) {
             // Changing an attribute of an element in the head can be expressed, but a new child
             // there cannot.
             HtmlElement head = doc.tags(QStringLiteral("head")).value(0);
             head.setInnerHtml(head.innerHtml()
                               + QStringLiteral("<meta name=\"k\" content=\"v\">"));
         },
         false,
         {}},
    };
    for (const auto &c : cases) {
        std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(Page);
        ASSERT_NE(doc, nullptr);
        uint64_t next = 1;
        HtmlSurfaceIds::assign(*doc, &next);
        const QByteArray original = doc->toBytes();
        const HtmlTreeSnapshot before(*doc);
        c.change(*doc);
        // Continues with the same counter, so that elements the change brought in get ids not used
        // before.
        HtmlSurfaceIds::assign(*doc, &next);
        QList<HtmlEditUndo::Unit> units;
        ASSERT_EQ(before.changes(*doc, QStringLiteral("/site/p.htm"), &units), c.expressible)
            << c.what;
        QStringList elements;
        for (const HtmlEditUndo::Unit &unit : units)
            elements.append(HtmlElement(HtmlSurfaceIds::find(*doc, unit.element)).tagName());
        // Both lists are sorted because the order of the units is not part of what is checked: P,
        // ATR is compared as ATR, P.
        elements.sort();
        QStringList expected = c.elements;
        expected.sort();
        EXPECT_EQ(elements, expected) << c.what;
        // Taken back, the page is as it was.
        for (const HtmlEditUndo::Unit &unit : units) {
            EXPECT_EQ(unit.document, QStringLiteral("/site/p.htm"));
            // Each element is found by its id at the moment its unit is applied, not through a
            // node kept from before.
            ASSERT_TRUE(HtmlSurfaceIds::applyState(*doc, HtmlSurfaceIds::find(*doc, unit.element),
                                                   unit.before, &next))
                << c.what;
        }
        // Without units there is nothing to take back, and the page keeps its change.
        if (c.expressible) {
            EXPECT_EQ(doc->toBytes(), original) << c.what;
        }
    }
}
