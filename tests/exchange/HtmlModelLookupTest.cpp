// Elements of a site's page mapped back to the model objects they stand for,
// with every failure's text.

#include "HtmlDocument.h"
#include "HtmlModelLookup.h"
#include "ObjectXml.h"
#include "SiteAnalysis.h"

#include "CDictVwObj.h"

#include "ShippedProject.h"

namespace {

// Builds objects in the model, parses a page that refers to them, and checks which object each
// element leads back to. GetDcOFromHTMLEl is given one element at a time and must agree on four
// results: the object, the enclosing own element, that element's HTML and the message. Page titles
// take a second route, where ObjectOfPageTitle and PageSuffixOfTitle must split the same title at
// the same place. The fixture adds nothing to ShippedProject, whose model both routes search.
class HtmlModelLookupTest : public ShippedProject
{};

TEST_F(HtmlModelLookupTest, ElementsToModelObjects)
{
    CDictObj *pos = object(1, QStringLiteral("Anna"), 7);
    keyByText(pos->type(), false);
    auto *diagram = new CDictVwObj(m_doc.get(), type(12), QStringLiteral("Orders"));
    // The number that the picture name zun_FDI5 ends with, so that picture has a diagram to lead
    // to.
    diagram->m_number = 5;
    keyByText(diagram->type(), false);

    // The first picture carries the diagram's name but sits inside Anna's own element, so it tells
    // which of the two wins: the enclosing element does.
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        "<html><body>\n"
        "<p><zun:atr atrtype=\"name\" objtype=\"pos\" extid_num=\"7\"><b>Anna</b> "
        "<img name=\"ZUN_FDI00005\"></zun:atr></p>\n"
        "<zun:atr atrtype=\"name\" objtype=\"FLO\" extid_num=\"1\">a relation type</zun:atr>\n"
        "<zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"99\" "
        "extid_str=\"k\">gone</zun:atr>\n"
        "<img name=\"zun_FDI5\"><img name=\"ZUN_POS00007\"><img name=\"ZUN_POS00099\">"
        "<img name=\"ZUN\"><img src=\"x.gif\">\n"
        "<table><tr><td>cell</td></tr></table>\n"
        "</body></html>");
    ASSERT_NE(page, nullptr);
    const QList<HtmlElement> own = page->tags(QStringLiteral("atr"));
    const QList<HtmlElement> img = page->tags(QStringLiteral("img"));
    // Both sizes are asserted before the table below indexes into the lists; a shorter list must
    // stop the test here.
    ASSERT_EQ(own.size(), 3);
    ASSERT_EQ(img.size(), 6);

    // In the row with the unknown id the message quotes 'k', the text key, and not the number 99
    // that stands beside it. A failed lookup still hands back the own element if there is one, as
    // the relation type row shows.
    const struct
    {
        const char *what;
        HtmlElement element;
        CObj *object;
        HtmlElement atr;
        const char *error;
    } cases[] = {
        {"an own element", own[0], pos, own[0], "No Error"},
        {"text inside it", page->tags(QStringLiteral("b")).value(0), pos, own[0], "No Error"},
        {"a picture inside it", img[0], pos, own[0], "No Error"},
        {"a relation type", own[1], nullptr, own[1],
         "Object-attribute 'objtype' could not be translated in an appropriate "
         "Kalvenorium-ObjectType!"},
        {"no object for the id", own[2], nullptr, own[2],
         "Object with ObjType 'POS' and ID 'k' has no corresponding Kalvenorium-object!"},
        {"a diagram picture, prefix in lower case", img[1], diagram, HtmlElement(), "No Error"},
        {"a picture of an object that is no diagram", img[2], nullptr, HtmlElement(),
         "Image with name 'ZUN_POS00007' does not correspond to a Kalvenorium-Diagram or Matrix!"},
        {"a picture without object", img[3], nullptr, HtmlElement(),
         "Image with name 'ZUN_POS00099' has no corresponding Kalvenorium-object!"},
        {"a name shorter than the prefix", img[4], nullptr, HtmlElement(),
         "Image with name 'ZUN' is not a Kalvenorium-object!"},
        {"a picture without name", img[5], nullptr, HtmlElement(), "Requested Object has no name!"},
        {"another tag", page->tags(QStringLiteral("td")).value(0), nullptr, HtmlElement(),
         "Unable to find a corresponding Kalvenorium-object for Object with tag 'TD'!"},
        {"no element", HtmlElement(), nullptr, HtmlElement(),
         "No object to translate to a corresponding Kalvenorium-object!"},
    };
    for (const auto &c : cases) {
        HtmlElement atr;
        QString html;
        // Starts with a text no row expects, so a successful lookup must write "No Error" itself.
        QString error = QStringLiteral("(unset)");
        EXPECT_EQ(GetDcOFromHTMLEl(m_doc.get(), c.element, &atr, &html, &error), c.object)
            << c.what;
        EXPECT_EQ(error, QLatin1String(c.error)) << c.what;
        EXPECT_TRUE(atr == c.atr) << c.what;
        // The HTML always belongs to the own element, not to the element asked about: for the bold
        // text inside it, the whole zun:atr is expected.
        EXPECT_EQ(html, c.atr.outerHtml()) << c.what;
    }
}

// A page's title names its object, with one of the description pages'
// suffixes or none; a key ending in "_" and a digit or two is the key's own.
TEST_F(HtmlModelLookupTest, APageTitleFindsItsObjectWhateverItsKeyEndsWith)
{
    // These objects all have number 0 and differ by their text keys, so the type has to be keyed
    // by text.
    keyByText(type(1), true);
    CDictObj *plain = object(1, QStringLiteral("Plain"), 0, QStringLiteral("X"));
    CDictObj *underscored = object(1, QStringLiteral("Underscored"), 0, QStringLiteral("X_1"));
    CDictObj *twoDigits = object(1, QStringLiteral("Two digits"), 0, QStringLiteral("X_12"));
    const QString base = PageBaseName(underscored);
    ASSERT_TRUE(base.endsWith(QStringLiteral("X_1"))) << qPrintable(base);
    // Cuts the three characters of "X_1" and leaves whatever PageBaseName puts before the key, so
    // the titles below do not depend on its form.
    const QString prefix = base.chopped(3);
    // X_12 must not be taken for X or X_1 with something added, while X_DN is X with a suffix. The
    // suffix is returned without its underscore and in the case it was written: "rm" stays "rm".
    const struct
    {
        QString title;
        CDictObj *object;
        const char *suffix;
    } cases[] = {{prefix + QStringLiteral("X_1"), underscored, ""},
                 {prefix + QStringLiteral("X_1_LD"), underscored, "LD"},
                 {prefix + QStringLiteral("X_12_rm"), twoDigits, "rm"},
                 {prefix + QStringLiteral("X_12"), twoDigits, ""},
                 {prefix + QStringLiteral("X_DN"), plain, "DN"},
                 {prefix + QStringLiteral("X"), plain, ""}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(ObjectOfPageTitle(m_doc.get(), c.title), c.object);
        EXPECT_EQ(PageSuffixOfTitle(c.title), QLatin1String(c.suffix));
    }
}

} // namespace
