// An element's inline style read and written one property at a time: the
// other declarations stay as they were, and a value that would smuggle in
// another declaration is refused.
#include "InlineStyle.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

struct SetCase
{
    const char *style;
    const char *property;
    const char *value;
    bool accepted;
    const char *expected; // the style attribute afterwards; null: no attribute
};

HtmlElement firstOf(HtmlDocument &doc, const char *tag)
{
    return doc.tags(QLatin1String(tag)).value(0);
}

TEST(InlineStyleTest, OnePropertyIsReadAndWrittenAndTheOthersStay)
{
    const SetCase cases[] = {
        {"width: 80px; color: red", "width", "90%", true, "width: 90%; color: red"},
        {"WIDTH:80px;color:red", "width", "", true, "color: red"},
        {"width: 80px", "width", "", true, nullptr}, // nothing left: no attribute
        {"", "height", "12px", true, "height: 12px"},
        {"color: red", "Height", "12px", true, "color: red; height: 12px"},
        // Only the last declaration of a property counts: it takes the value.
        {"width: 1px; color: red; width: 2px", "width", "3px", true, "color: red; width: 3px"},
        // Semicolons inside quotes and brackets end no declaration.
        {"background: url(\"a;b.gif\"); width: 1px", "width", "2px", true,
         "background: url(\"a;b.gif\"); width: 2px"},
        // What is no declaration is kept as written.
        {"oops; width: 1px", "width", "2px", true, "oops; width: 2px"},
        // A value that would end the declaration or open a block is refused.
        {"width: 1px", "width", "2px; position: fixed", false, "width: 1px"},
        {"width: 1px", "width", "2px } body { x: y", false, "width: 1px"},
        {"width: 1px", "width", "2px\n", true, "width: 2px"},
        {"width: 1px", "width", "2\x01px", false, "width: 1px"},
        // A value that leaves a quote or a bracket open would take in the
        // declarations after it; one that opens a comment hides them from a
        // browser.
        {"width: 1px; color: red", "width", "a\"b", false, "width: 1px; color: red"},
        {"width: 1px; color: red", "width", "calc(1px", false, "width: 1px; color: red"},
        {"width: 1px; color: red", "width", "1px /* x", false, "width: 1px; color: red"},
        // A page's own declaration that leaves a quote open stays last, so
        // that a new one is not read as part of it.
        {"color: red; font-family: \"a", "width", "2px", true,
         "color: red; width: 2px; font-family: \"a"},
        {"width: 1px", "wi dth", "2px", false, "width: 1px"},
    };
    for (const SetCase &c : cases) {
        std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
            QByteArray("<html><body><p style='") + c.style + "'>x</p></body></html>");
        ASSERT_TRUE(doc);
        HtmlElement p = firstOf(*doc, "p");
        EXPECT_EQ(InlineStyle::write(p, QLatin1String(c.property), QString::fromUtf8(c.value)),
                  c.accepted)
            << c.style << " + " << c.property;
        if (c.expected)
            EXPECT_EQ(p.attribute(QStringLiteral("style")).toStdString(), c.expected) << c.style;
        else
            EXPECT_FALSE(p.hasAttribute(QStringLiteral("style"))) << c.style;
    }
}

TEST(InlineStyleTest, ValuesAreReadAsTheLastDeclarationSaysAndWrittenEscaped)
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><body><img style=\"Width: 10px; height:5px ; width : 20px\"></body></html>");
    ASSERT_TRUE(doc);
    HtmlElement img = firstOf(*doc, "img");
    EXPECT_EQ(InlineStyle::read(img, QStringLiteral("width")), QStringLiteral("20px"));
    EXPECT_EQ(InlineStyle::read(img, QStringLiteral("HEIGHT")), QStringLiteral("5px"));
    EXPECT_TRUE(InlineStyle::read(img, QStringLiteral("color")).isEmpty());
    EXPECT_FALSE(InlineStyle::of(img).has(QStringLiteral("color")));

    // A font name in quotes reaches the page as one attribute value, read
    // back as written.
    const QString family = QStringLiteral("\"A & B\" <x>, serif");
    ASSERT_TRUE(InlineStyle::write(img, QStringLiteral("font-family"), family));
    std::unique_ptr<HtmlDocument> saved = HtmlDocument::fromBytes(doc->toBytes());
    ASSERT_TRUE(saved);
    EXPECT_EQ(InlineStyle::read(firstOf(*saved, "img"), QStringLiteral("font-family")), family)
        << doc->toBytes().toStdString();
    EXPECT_TRUE(firstOf(*saved, "x").isNull());

    // Rewriting what the style says already leaves the element untouched.
    ASSERT_TRUE(InlineStyle::write(img, QStringLiteral("width"), QStringLiteral("20px")));
    const int units = doc->undoUnitCount();
    ASSERT_TRUE(InlineStyle::write(img, QStringLiteral("width"), QStringLiteral("20px")));
    InlineStyle::of(img).writeTo(img);
    EXPECT_EQ(doc->undoUnitCount(), units);
}

} // namespace
