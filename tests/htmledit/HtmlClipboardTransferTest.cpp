// HTML on its way from one page, or from another program, into a page: what
// it brings along and what it leaves behind.
#include "HtmlEditSelection.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSurfaceIds.h"

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

// The ids are assigned here because a selection names its elements by surface id, not by node or
// by the id attribute.
std::unique_ptr<HtmlDocument> page(const char *body)
{
    auto doc = HtmlDocument::fromBytes(QByteArrayLiteral("<html><body>") + body
                                       + QByteArrayLiteral("</body></html>"));
    uint64_t next = 1;
    HtmlSurfaceIds::assign(*doc, &next);
    return doc;
}

HtmlElement byId(const HtmlDocument &doc, const char *id)
{
    for (const HtmlElement &element : doc.all()) {
        if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
            return element;
    }
    return HtmlElement();
}

// Offsets count the characters of the element's whole text, across the elements inside it. In "one
// two three" the offsets 2 and 6 enclose "e tw", although "tw" lies within the B element.
HtmlEditSelection textSelection(const HtmlElement &from, int fromOffset, const HtmlElement &to,
                                int toOffset)
{
    return {QString(),  HtmlEditSelection::Text,         HtmlSurfaceIds::idOf(from.node()),
            fromOffset, HtmlSurfaceIds::idOf(to.node()), toOffset};
}

// Both ends name the same element with offset 0; the Control type is what says that the element is
// selected whole.
HtmlEditSelection controlSelection(const HtmlElement &element)
{
    const uint64_t id = HtmlSurfaceIds::idOf(element.node());
    return {QString(), HtmlEditSelection::Control, id, 0, id, 0};
}

TEST(HtmlClipboardTransferTest, ASelectionIsCopiedWithThePartsOfTheElementsAtItsEnds)
{
    auto doc = page("<p id=a>one <b>two</b> three</p><p id=b>four <i>five</i></p>");
    const HtmlElement a = byId(*doc, "a");
    const HtmlElement b = byId(*doc, "b");
    const QByteArray before = doc->toBytes();
    struct Case
    {
        HtmlEditSelection selection;
        const char *html;
    } cases[] = {
        {textSelection(a, 2, a, 6), "e <b>tw</b>"},
        {textSelection(a, 4, a, 7), "<b>two</b>"},
        {textSelection(a, 8, b, 7), "<p id=\"a\">three</p><p id=\"b\">four <i>fi</i></p>"},
        {textSelection(a, 3, a, 3), ""},
    };
    for (const Case &c : cases) {
        const HtmlFragment fragment =
            HtmlFragmentOfSelection(*doc, QStringLiteral("/site/html_gen/a.htm"), c.selection);
        EXPECT_EQ(fragment.html.toStdString(), c.html);
        // The folder travels with the fragment so that its relative references can still be
        // resolved once it has left its page.
        EXPECT_EQ(fragment.folder, QStringLiteral("/site/html_gen"));
    }
    EXPECT_EQ(doc->toBytes(), before); // copying leaves the page as it was
}

TEST(HtmlClipboardTransferTest, ACopiedDiagramPictureTakesItsMapAndOwnElementAlong)
{
    // The own element encloses both the picture and its map, and the picture names the map through
    // usemap. The paragraph that follows is not part of the selection.
    auto doc = page("<p><zun:atr atrtype=\"dg_image\" objtype=\"DIA\" extid_num=\"7\">"
                    "<img id=pic name=\"ZUN_DIA7\" usemap=\"#ZUN_DIA7_MAP\" "
                    "src=\"../img_gen/DIA7.gif\">"
                    "<map name=\"ZUN_DIA7_MAP\"><area href=\"OBJ1.htm\" coords=\"0,0,1,1\"></map>"
                    "</zun:atr></p><p id=after>x</p>");
    // Only the IMG is selected. The map and the start tag of the enclosing own element have to be
    // gathered from around it.
    const HtmlFragment copied = HtmlFragmentOfSelection(
        *doc, QStringLiteral("/site/html_gen/a.htm"), controlSelection(byId(*doc, "pic")));
    ASSERT_EQ(copied.maps.size(), 1);
    EXPECT_EQ(copied.maps[0].name, QStringLiteral("ZUN_DIA7_MAP"));
    EXPECT_TRUE(copied.ownTag.startsWith(QLatin1String("<zun:atr"))) << copied.ownTag.toStdString();

    // Into a page of another folder: the picture, its map and its own element,
    // every reference relative to the new page.
    const PreparedHtmlFragment prepared = PrepareHtmlFragment(
        copied, QStringLiteral("/site/html_gen/sub/b.htm"), QStringLiteral("/site"));
    EXPECT_EQ(prepared.mapNames, QStringList{QStringLiteral("ZUN_DIA7_MAP")});
    // The prepared text is read back as a page, so the checks below are about the nesting of the
    // elements and not about the exact spelling of the markup.
    auto pasted = page(prepared.html.toUtf8().constData());
    const QList<HtmlElement> own = pasted->tags(QStringLiteral("atr"));
    ASSERT_EQ(own.size(), 1) << prepared.html.toStdString();
    EXPECT_EQ(own[0].attribute(QStringLiteral("atrtype")), QStringLiteral("dg_image"));
    const HtmlElement img = pasted->tags(QStringLiteral("img")).value(0);
    EXPECT_EQ(img.parent(), own[0]);
    // From /site/html_gen the source means /site/img_gen/DIA7.gif. The receiving page lies in
    // /site/html_gen/sub, two folders below /site, hence two steps up.
    EXPECT_EQ(img.attribute(QStringLiteral("src")), QStringLiteral("../../img_gen/DIA7.gif"));
    const HtmlElement area = pasted->tags(QStringLiteral("area")).value(0);
    // The area's parent is the map, so its grandparent being the own element shows that the map
    // was put back inside it, beside the picture.
    EXPECT_EQ(area.parent().parent(), own[0]);
    EXPECT_EQ(area.attribute(QStringLiteral("href")), QStringLiteral("../OBJ1.htm"));
}

TEST(HtmlClipboardTransferTest, ReferencesFollowTheReceivingPageAndStayAbsoluteOutsideTheSite)
{
    // The last member is the expected number of file references that lead outside the site. The
    // row under /etc counts as one; the http address stays absolute too but is not counted.
    struct Case
    {
        const char *folder; // of the page copied from; empty: another program
        const char *html;
        const char *attribute;
        const char *expected;
        int outside;
    } cases[] = {
        {"/site/html_gen", "<img src=\"pics/a b.gif\">", "src", "../html_gen/pics/a%20b.gif", 0},
        {"", "<img src=\"file:///site/img_gen/a.gif\">", "src", "../img_gen/a.gif", 0},
        {"", "<img src=\"pics/a.gif\">", "src", "pics/a.gif", 0},
        {"", "<img src=\"file:///etc/pics/a.gif\">", "src", "file:///etc/pics/a.gif", 1},
        {"", "<a href=\"http://example.com/x\">w</a>", "href", "http://example.com/x", 0},
        {"", "<a href=\"file:///site/other/b.htm#here\">h</a>", "href", "#here", 0},
        {"/site/html_gen", "<a href=\"#top\">t</a>", "href", "#top", 0},
        {"/site/html_gen", "<td background=\"bg.gif\">c</td>", "background", "../html_gen/bg.gif",
         0},
    };
    // The receiving page is /site/other/b.htm. A relative reference is resolved against the
    // fragment's folder first: "pics/a b.gif" from /site/html_gen becomes
    // ../html_gen/pics/a%20b.gif, with the blank escaped. Without a folder there is nothing to
    // resolve it against, so pics/a.gif stays as it came. A reference to the receiving page itself
    // shrinks to its anchor.
    for (const Case &c : cases) {
        HtmlFragment fragment;
        fragment.html = QString::fromUtf8(c.html);
        fragment.folder = QString::fromUtf8(c.folder);
        const PreparedHtmlFragment prepared = PrepareHtmlFragment(
            fragment, QStringLiteral("/site/other/b.htm"), QStringLiteral("/site"));
        auto pasted = page(prepared.html.toUtf8().constData());
        QString value = QStringLiteral("<none>");
        for (const HtmlElement &element : pasted->all()) {
            if (element.hasAttribute(QLatin1String(c.attribute)))
                value = element.attribute(QLatin1String(c.attribute));
        }
        EXPECT_EQ(value.toStdString(), c.expected) << c.html;
        EXPECT_EQ(prepared.referencesOutside, c.outside) << c.html;
    }
    // A reference its author wrote absolute stays so.
    HtmlFragment kept;
    kept.html = QStringLiteral("<img src=\"file:///site/img_gen/k.gif\">");
    kept.folder = QStringLiteral("/site/html_gen");
    // A file address inside the site would otherwise be made relative, as the second row above
    // shows; this list is what holds it back.
    kept.keep = {QStringLiteral("file:///site/img_gen/k.gif")};
    EXPECT_TRUE(
        PrepareHtmlFragment(kept, QStringLiteral("/site/other/b.htm"), QStringLiteral("/site"))
            .html.contains(QLatin1String("file:///site/img_gen/k.gif")));
}

TEST(HtmlClipboardTransferTest, ABrowsersCopyLosesItsComputedStylesAndEverythingThatActs)
{
    // No folder is set, which marks the fragment as coming from another program, and that decides
    // that it is cleaned.
    HtmlFragment fragment;
    fragment.html = QStringLiteral(
        "<meta charset=\"utf-8\"><span style=\"color: rgb(0, 0, 0); font-size: 16px;\">plain "
        "<b style=\"font-weight: 700;\" data-kid=\"6\">bold</b></span>"
        "<script>alert(1)</script><p onclick=\"steal()\" class=\"c\">para</p>"
        "<a href=\"javascript:steal()\" onmouseover=\"x()\">link</a>"
        "<iframe src=\"http://example.com/\"></iframe><style>p{}</style>");
    const QString html =
        PrepareHtmlFragment(fragment, QStringLiteral("/site/b.htm"), QStringLiteral("/site")).html;
    // Style and data attributes go, and the span left bare by that is dissolved into its content.
    // Script, iframe and style elements vanish together with what they contain. The class stays,
    // and so does the link, but without its href and its handler.
    EXPECT_EQ(html.toStdString(), "plain <b>bold</b><p class=\"c\">para</p><a>link</a>");
    // A bare span inside what is dropped goes with it; one around it stays out.
    fragment.html =
        QStringLiteral("<object><span>x</span></object>a<span><object></object>b</span>");
    // The x is lost because its span lies inside the dropped object. The second span only encloses
    // an object and the b, so it is dissolved and the b survives next to the a.
    EXPECT_EQ(PrepareHtmlFragment(fragment, QStringLiteral("/site/b.htm"), QStringLiteral("/site"))
                  .html.toStdString(),
              "ab");

    // From a page of the site, the page's own markup stays as its author wrote it.
    fragment.html = QStringLiteral("<p style=\"color: red\" onclick=\"top.Expand(this)\">p</p>");
    // Setting the folder is the only thing that turns the cleaning off here: the style and the
    // handler, which were removed above, now have to come through.
    fragment.folder = QStringLiteral("/site");
    EXPECT_EQ(PrepareHtmlFragment(fragment, QStringLiteral("/site/b.htm"), QStringLiteral("/site"))
                  .html.toStdString(),
              "<p style=\"color: red\" onclick=\"top.Expand(this)\">p</p>");
}

TEST(HtmlClipboardTransferTest, MarkupABrowserReadsOtherwiseKeepsNothingThatActs)
{
    // Each is harmless as the parser here reads it, and acts as a browser
    // reads the page it is saved in.
    const char *const inputs[] = {
        "a<!--><img src=x onerror=\"document.title='pwned'\">-->b",
        "a<!---><img src=x onerror=\"document.title='pwned'\">-->b",
        "a<a href=\"\x01javascript:document.title='pwned'\">j</a>b",
        "a<a href=\"java&#9;scr&#10;ipt:document.title='pwned'\">j</a>b",
        "a<a href=\" \x1f\x7fvbscript:x\">j</a>b",
        "a<a href=\"&#1;&#x0C;javascript:document.title='pwned'\">j</a>b",
        "a<a title=\"&#0;\" href=\"&#x0B;javascript:x\">j</a>b",
        "a<?php echo 1 ?><svg><animate attributeName=\"href\" "
        "values=\"x;javascript:document.title='pwned'\"/></svg>b",
    };
    // A browser ends the comment at <!--> or <!--->, so the picture after it becomes live. It also
    // skips leading control characters and blanks in an address, and tabs and line ends within its
    // scheme. In the last row an animation would set the href. When adding a row, note that a \x
    // escape in C++ takes in every hex digit that follows, so the next letter must not be one from
    // a to f.
    for (const char *input : inputs) {
        HtmlFragment fragment;
        fragment.html = QString::fromUtf8(input);
        const QString html =
            PrepareHtmlFragment(fragment, QStringLiteral("/site/b.htm"), QStringLiteral("/site"))
                .html;
        // The checks look at the text and not at a tree, since a tree read by the parser here
        // would show only its own reading. "script:" covers both the javascript and the vbscript
        // scheme.
        EXPECT_FALSE(html.contains(QLatin1String("<!--"))) << input << " -> " << qPrintable(html);
        EXPECT_FALSE(html.contains(QLatin1String("onerror")))
            << input << " -> " << qPrintable(html);
        EXPECT_FALSE(html.contains(QLatin1String("script:")))
            << input << " -> " << qPrintable(html);
        EXPECT_FALSE(html.contains(QLatin1String("<?"))) << input << " -> " << qPrintable(html);
        // The letters around each input prove that the cleaning took out no more than the part
        // between them.
        EXPECT_TRUE(html.startsWith(QLatin1Char('a')) && html.endsWith(QLatin1Char('b')))
            << input << " -> " << qPrintable(html);
    }
}

} // namespace
