// The program's own element in pages: its tags, the attribute list that
// carries values, and filling or stripping a page's elements.

#include "AtrMarkup.h"
#include "HtmlTagScan.h"
#include "ObjectLinkTag.h"

#include "ShippedProject.h"

namespace {

// Checks the functions that write, fill, strip and read zun:atr elements, mostly on one shared
// page and one shared list of values. An element's atrtype picks the list entry whose value
// replaces its content, and its href number picks a second entry holding the link to put around
// it. Filling either keeps the tags and binds them to an object, or drops them and leaves the
// values. The page is constant and values() builds a new list on each call, so a test may change
// its copies freely.
class AtrMarkupTest : public ShippedProject
{
protected:
    // A template page: a linked name, a key the list lacks, a fixed text in
    // wrappings of its own, an element without key, a plain value.
    const QString m_page = QStringLiteral(
        "<p><zun:atr atrtype=\"Name\" objtype=\"XXX\" extid_num=\"1\" href=\"1\" "
        "aname=\"Top A\">old</zun:atr></p>\n"
        "<zun:atr atrtype=\"missing\">stale</zun:atr>\n"
        "<ZUN:ATR atrtype=\"fixedtext\" href=\"2\"><SPAN><a href=\"q\">Bare &amp; text</a></SPAN>"
        "</ZUN:ATR>\n"
        "<zun:atr objtype=\"POS\">no key</zun:atr>\n"
        "<zun:atr atrtype=\"desc\" desctype='long \"one\"'>old</zun:atr>");

    // An element with href="1" takes its link from the entry "href1", whatever the case of the
    // entry's name. Such a value is the opening link tag only; the fill adds the closing one. The
    // order of the entries matters to the test that erases one by position.
    AttrList values() const
    {
        AttrList list;
        SetListAttr(list, QStringLiteral("name"), QStringLiteral("Anna &amp; Co"), 0, 0, false,
                    false);
        SetListAttr(list, QStringLiteral("HREF1"), QStringLiteral("<a href=\"p1.htm\">"), 0, 0,
                    false, false);
        SetListAttr(list, QStringLiteral("href2"), QStringLiteral("<a href=\"p2.htm\">"), 0, 0,
                    false, false);
        SetListAttr(list, QStringLiteral("desc"), QStringLiteral("D"), 0, 0, false, false);
        return list;
    }
};

TEST_F(AtrMarkupTest, KeepTagsRebindsTheElementsToTheObject)
{
    CDictObj *pos = object(1, QStringLiteral("Anna"), 7);
    keyByText(pos->type(), false);
    // FillAtrTags() rewrites the string it is given, so it gets a copy of the page.
    QString html = m_page;
    ASSERT_TRUE(FillAtrTags(pos, html, values(), true, nullptr, false));
    // The first element's XXX and 1 give way to the object's POS and 7, while href and aname stay.
    // "missing" has no entry, so its old content goes. "fixedtext" has none either but keeps its
    // own text, freed of the old SPAN and link and put into the new link. The element without a
    // key stays as it was. The single-quoted desctype comes back in double quotes, its inner
    // quotes escaped.
    EXPECT_EQ(html, QStringLiteral(
                        "<p><zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"7\" href=\"1\" "
                        "aname=\"Top A\"><a href=\"p1.htm\">Anna &amp; Co</A></zun:atr></p>\n"
                        "<zun:atr atrtype=\"missing\" objtype=\"POS\" extid_num=\"7\"></zun:atr>\n"
                        "<zun:atr atrtype=\"fixedtext\" objtype=\"POS\" extid_num=\"7\" href=\"2\">"
                        "<a href=\"p2.htm\">Bare &amp; text</A></zun:atr>\n"
                        "<zun:atr objtype=\"POS\">no key</zun:atr>\n"
                        "<zun:atr atrtype=\"desc\" objtype=\"POS\" extid_num=\"7\" "
                        "desctype=\"long &quot;one&quot;\">D</zun:atr>"));

    // Filled again, the page stays the same: the tags read back what they wrote.
    const QString once = html;
    ASSERT_TRUE(FillAtrTags(pos, html, values(), true, nullptr, false));
    EXPECT_EQ(html, once);
}

TEST_F(AtrMarkupTest, StrippingLeavesTheValuesOnly)
{
    CDictObj *pos = object(1, QStringLiteral("Anna"), 7);
    QString html = m_page;
    ASSERT_TRUE(FillAtrTags(pos, html, values(), false, nullptr, false));
    // "missing" leaves nothing but its line break, whereas the element without a key keeps even
    // its tags.
    EXPECT_EQ(html, QStringLiteral("<p><a href=\"p1.htm\">Anna &amp; Co</A></p>\n"
                                   "\n"
                                   "<a href=\"p2.htm\">Bare &amp; text</A>\n"
                                   "<zun:atr objtype=\"POS\">no key</zun:atr>\n"
                                   "D"));

    // Without an object too; a site that asks for SPAN wraps each value.
    CDictObj *site = object(142, QStringLiteral("Web"), 1);
    // SPAN takes both this flag on the site and a true last argument; the cases below take away
    // one of them at a time.
    site->m_dictFlags = 512;
    html = QStringLiteral("<zun:atr atrtype=\"name\" href=\"1\">x</zun:atr>|"
                          "<zun:atr atrtype=\"desc\">y</zun:atr>");
    // The SPAN goes inside the link, directly around the value.
    ASSERT_TRUE(FillAtrTags(nullptr, html, values(), false, site, true));
    EXPECT_EQ(html, QStringLiteral("<a href=\"p1.htm\"><SPAN>Anna &amp; Co</SPAN></A>|"
                                   "<SPAN>D</SPAN>"));
    // The span flag alone, or the site's flag alone, wraps nothing.
    html = QStringLiteral("<zun:atr atrtype=\"desc\">y</zun:atr>");
    FillAtrTags(nullptr, html, values(), false, site, false);
    EXPECT_EQ(html, QStringLiteral("D"));
    site->m_dictFlags = 0;
    html = QStringLiteral("<zun:atr atrtype=\"desc\">y</zun:atr>");
    FillAtrTags(nullptr, html, values(), false, site, true);
    EXPECT_EQ(html, QStringLiteral("D"));
}

TEST_F(AtrMarkupTest, ATemplateFilledAgainShowsEachFillsOwnValues)
{
    // A site fills the same few templates tens of thousands of times, with
    // other values each time, and other templates in between.
    const QString first = FillAtrTagValues(m_page, values(), false);
    AttrList other = values();
    // FindListAttr() points into the list itself, so assigning through it changes the entry.
    FindListAttr(other, QStringLiteral("name"))->value = QStringLiteral("Bert");
    // With an empty link value the name is written without any link around it.
    FindListAttr(other, QStringLiteral("href1"))->value.clear();
    // Index 3 is "desc" because values() adds name, HREF1, href2 and desc in that order.
    other.erase(other.begin() + 3); // "desc"
    EXPECT_EQ(FillAtrTagValues(m_page, other, true),
              QStringLiteral("<p><SPAN>Bert</SPAN></p>\n"
                             "\n"
                             "<a href=\"p2.htm\"><SPAN>Bare &amp; text</SPAN></A>\n"
                             "<zun:atr objtype=\"POS\">no key</zun:atr>\n"));
    // Twenty different templates come between two fills of m_page, so the last fill must match the
    // first even if something kept for m_page has been displaced meanwhile.
    for (int i = 0; i < 20; ++i) {
        const QString html = QStringLiteral("%1:<zun:atr atrtype=\"desc\">y</zun:atr>").arg(i);
        EXPECT_EQ(FillAtrTagValues(html, values(), false), QStringLiteral("%1:D").arg(i));
    }
    EXPECT_EQ(FillAtrTagValues(m_page, values(), false), first);
    EXPECT_EQ(first, QStringLiteral("<p><a href=\"p1.htm\">Anna &amp; Co</A></p>\n"
                                    "\n"
                                    "<a href=\"p2.htm\">Bare &amp; text</A>\n"
                                    "<zun:atr objtype=\"POS\">no key</zun:atr>\n"
                                    "D"));
}

TEST_F(AtrMarkupTest, BrokenElementsStayAndTheRestIsFilled)
{
    CDictObj *pos = object(1, QStringLiteral("Anna"), 7);
    // Each case runs in strip mode: an element that is recognised turns into its value, D for
    // "desc", and one that is not stays letter for letter. In the second case the open quote
    // swallows the tag's end; in the last one the > inside quotes does not end the tag.
    const struct
    {
        const char *what;
        const char *in;
        const char *out;
    } cases[] = {
        {"an empty key", "<zun:atr atrtype=\"\">a</zun:atr><zun:atr atrtype=\"desc\">b</zun:atr>",
         "<zun:atr atrtype=\"\">a</zun:atr>D"},
        {"an open quote in the tag", "<zun:atr atrtype=\"desc>a</zun:atr>",
         "<zun:atr atrtype=\"desc>a</zun:atr>"},
        {"no closing tag", "x<zun:atr atrtype=\"desc\">a", "x<zun:atr atrtype=\"desc\">a"},
        {"a longer element name is not ours", "<zun:atrx atrtype=\"desc\">a</zun:atrx>",
         "<zun:atrx atrtype=\"desc\">a</zun:atrx>"},
        {"a tag end inside a quoted value", "<zun:atr atrtype=\"desc\" aname=\"a>b\">a</zun:atr>!",
         "D!"},
    };
    for (const auto &c : cases) {
        QString html = QString::fromUtf8(c.in);
        // Broken elements are no error: the call still returns true.
        EXPECT_TRUE(FillAtrTags(pos, html, values(), false, nullptr, false));
        EXPECT_EQ(html, QString::fromUtf8(c.out)) << c.what;
    }

    // Keep-tags needs an object to bind the tags to.
    QString html = m_page;
    // The refusal comes without a change to the page.
    EXPECT_FALSE(FillAtrTags(nullptr, html, values(), true, nullptr, false));
    EXPECT_EQ(html, m_page);
}

TEST_F(AtrMarkupTest, StartTagsAndTheirObjectLink)
{
    CDictObj *pos = object(1, QStringLiteral("Anna"), 12, QStringLiteral("R&D \"x\" <\u00e9>"));
    keyByText(pos->type(), false);
    // Without an object there is no extid attribute, an empty key is written as $$$, and with
    // false as the last argument the tag stays open for more attributes.
    EXPECT_EQ(MakeAtrStartTag(nullptr, pos->type(), QString(), QString(), false),
              QStringLiteral("<zun:atr atrtype=\"$$$\" objtype=\"POS\""));
    EXPECT_EQ(
        MakeAtrStartTag(pos, pos->type(), QStringLiteral("name"), QStringLiteral("href=\"1\""),
                        true),
        QStringLiteral("<zun:atr atrtype=\"name\" objtype=\"POS\" extid_num=\"12\" href=\"1\">"));
    EXPECT_EQ(MakeAtrEndTag(), QStringLiteral("</zun:atr>"));

    // Keyed by text: the key, escaped, and read back whole.
    keyByText(pos->type(), true);
    // The key replaces the number, in extid_str instead of extid_num. The characters &, quote, <
    // and > are escaped; the accented letter is written as it is.
    const QString tag = MakeAtrStartTag(pos, pos->type(), QStringLiteral("name"), QString(), true);
    EXPECT_EQ(tag, QStringLiteral("<zun:atr atrtype=\"name\" objtype=\"POS\" "
                                  "extid_str=\"R&amp;D &quot;x&quot; &lt;\u00e9&gt;\">"));
    ObjectLink link;
    EXPECT_EQ(ParseObjectLinkTag(tag + QStringLiteral("x") + MakeAtrEndTag(), link), pos->type());
    EXPECT_EQ(link.typeName, QStringLiteral("POS"));
    EXPECT_EQ(link.atrType, QStringLiteral("name"));
    EXPECT_EQ(link.key, pos->key());
    // The object's number is 12, but a tag keyed by text does not carry it.
    EXPECT_EQ(link.number, 0);
}

TEST_F(AtrMarkupTest, CollectAtrTagTypes)
{
    AttrList list;
    SetListAttr(list, QStringLiteral("desc"), QStringLiteral("kept"), 0, 0, false, false);
    // Ends in a second NAME and a start tag that is cut off; neither may add an entry.
    CollectAtrTagTypes(m_page + QStringLiteral("<zun:atr atrtype=\"NAME\" href=\"1\"><zun:atr"),
                       list);
    QStringList names;
    for (const AttrListEntry &entry : list)
        names << entry.name + QLatin1Char('=') + entry.value;
    // New keys come in page order with empty values, each followed by the entry for its href
    // number. "desc" was there before, so it keeps both its place and its value.
    EXPECT_EQ(names,
              (QStringList{"desc=kept", "name=", "href1=", "missing=", "fixedtext=", "href2="}));
}

TEST(AttrListTest, SetListAttr)
{
    const struct
    {
        const char *what;
        const char *name;
        const char *value;
        bool replace;
        bool onlyExisting;
        const char *after; // the entry "a" afterwards, "(none)" when absent
    } cases[] = {
        {"append", "a", "b", false, false, "x, b"},
        {"append to another case of the name", "A", "b", false, false, "x, b"},
        {"append nothing", "a", "", false, false, "x"},
        {"replace", "a", "b", true, false, "b"},
        {"replace by nothing", "a", "", true, false, ""},
    };
    for (const auto &c : cases) {
        AttrList list;
        // Every case starts from one entry a = x with the numbers 1 and 2.
        SetListAttr(list, QStringLiteral("a"), QStringLiteral("x"), 1, 2, false, false);
        SetListAttr(list, QString::fromUtf8(c.name), QString::fromUtf8(c.value), 0, 0, c.replace,
                    c.onlyExisting);
        ASSERT_EQ(list.size(), 1u) << c.what;
        EXPECT_EQ(list[0].value, QString::fromUtf8(c.after)) << c.what;
        // The second call passes 0, yet the entry keeps its first number, even when the value is
        // replaced.
        EXPECT_EQ(list[0].number1, 1) << c.what;
    }

    AttrList list;
    SetListAttr(list, QStringLiteral("Empty"), QString(), 3, 4, false, false);
    // Appending to an empty value adds no separator: the result is "v", not ", v". The entry takes
    // the new spelling of the name and keeps its numbers.
    SetListAttr(list, QStringLiteral("empty"), QStringLiteral("v"), 0, 0, false, false);
    // With onlyExisting set, an unknown name is not added, so the size stays 1.
    SetListAttr(list, QStringLiteral("other"), QStringLiteral("v"), 0, 0, true, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].name, QStringLiteral("empty"));
    EXPECT_EQ(list[0].value, QStringLiteral("v"));
    EXPECT_EQ(list[0].number2, 4);
    EXPECT_EQ(FindListAttr(list, QStringLiteral("EMPTY")), &list[0]);
    // Clears the values but keeps the entries, which is why list[0] can still be read;
    // DeleteAttrList() removes the entries themselves.
    ClearAttrListValues(list);
    EXPECT_TRUE(list[0].value.isEmpty());
    DeleteAttrList(list);
    EXPECT_TRUE(list.empty());
}

} // namespace
