// Cutting elements out of HTML text and editing one tag's attributes: whole
// names only, nesting, own elements inside attribute values, valueless
// attributes and unterminated quotes.

#include "HtmlTagScan.h"
#include "ObjectLinkTag.h"

#include <gtest/gtest.h>

namespace {

// Feeds tables of tag texts to the scanning functions and compares every output, including texts
// that must stay untouched. FindHtmlTag cuts an element or its content out of a longer text, while
// GetSetTagAttr reads, replaces, inserts or removes one attribute of a single tag. FindTagStart
// and FindTagEnd are checked for the tag's bounds, and ParseObjectLinkTag for turning an own
// element's attributes into an ObjectLink. The functions work on plain strings, so no document or
// model is set up. Broken input is expected to give -1 or Malformed and leave the caller's text
// alone.
TEST(HtmlTagScanTest, FindHtmlTag)
{
    const struct
    {
        const char *what;
        const char *text;
        const char *tag;
        bool whole;
        // Counts to the opening tag even when only the content is cut out: BODY is found at 6,
        // right after "<html>", though its content starts later. -1 means that no complete element
        // was found.
        qsizetype offset;
        const char *part; // "(kept)": left as it was
    } cases[] = {
        {"no such element", "<html><p>x</p></html>", "BODY", true, -1, "(kept)"},
        {"content", "<html><BODY class=a>hi <b>there</b></body></html>", "body", false, 6,
         "hi <b>there</b>"},
        {"nested tables: the outer one whole",
         "x<table><tr><td><TABLE><tr><td>in</td></tr></TABLE></td></tr></table>y", "table", true, 1,
         "<table><tr><td><TABLE><tr><td>in</td></tr></TABLE></td></tr></table>"},
        {"nested tables: content", "<table><table>a</table>b</table>", "TABLE", false, 0,
         "<table>a</table>b"},
        {"A never stops at AREA or ABBR",
         "<map><area href=x><abbr>t</abbr></map><a href=y>link</a>", "A", true, 38,
         "<a href=y>link</a>"},
        {"ABBR and AREA do not count as A while nesting", "<a href=1><abbr>x</abbr>one</a>", "a",
         false, 0, "<abbr>x</abbr>one"},
        {"an own element inside an attribute value",
         "<a title=\"<zun:atr atrtype=\"name\">N</zun:atr>\" href=z>go</a>", "a", false, 0, "go"},
        {"IMG whole is the opening tag", "<p><IMG src=\"a.gif\" alt=x></p>", "IMG", true, 3,
         "<IMG src=\"a.gif\" alt=x>"},
        {"IMG content leaves the part", "<img src=a.gif>", "img", false, 0, "(kept)"},
        {"a missing closing tag", "<b>open", "b", true, -1, "(kept)"},
        {"an opening tag that never ends", "<b class=x", "b", true, -1, "(kept)"},
        {"an own element in the tag that never closes", "<a t=\"<zun:atr>\">x</a>", "a", true, -1,
         "(kept)"},
    };
    for (const auto &c : cases) {
        // The marker tells an untouched part from an emptied one. IMG has no content, so asking
        // for it reports the tag at 0 and still leaves the marker in place.
        QString part = QStringLiteral("(kept)");
        EXPECT_EQ(FindHtmlTag(QString::fromUtf8(c.text), QString::fromUtf8(c.tag), part, c.whole),
                  c.offset)
            << c.what;
        EXPECT_EQ(part, QString::fromUtf8(c.part)) << c.what;
    }
}

TEST(HtmlTagScanTest, GetSetTagAttr)
{
    // One call both reads and edits, so each row gives the returned value and the tag text
    // afterwards. In the insert rows a blank is put before "/>", which keeps the slash out of an
    // unquoted value such as alt=b.
    const struct
    {
        const char *what;
        const char *tag;
        const char *tagName;
        const char *atr;
        // Empty together with remove set to false means read only. Quotes belong to the value:
        // new.htm goes in bare, and "new.htm" with its quotes goes in quoted.
        const char *newValue;
        bool remove;
        // The value from before the edit, without its quotes and with %20 read as a blank. It is
        // empty both for a valueless attribute and for a missing one, so only the state tells
        // these apart.
        const char *result;
        const char *tagAfter;
        // Describes the tag as it was passed in: an inserted alt is reported as Absent although
        // the tag has it afterwards.
        TagAttrState state;
    } cases[] = {
        {"read a quoted value", "<A class=x HREF=\"my%20page.htm\">", "a", "href", "", false,
         "my page.htm", "<A class=x HREF=\"my%20page.htm\">", TagAttrState::Found},
        {"read an apostrophe value", "<td title='a \"b\"'>", "TD", "TITLE", "", false, "a \"b\"",
         "<td title='a \"b\"'>", TagAttrState::Found},
        {"read an unquoted value before >", "<img src=x.gif>", "IMG", "SRC", "", false, "x.gif",
         "<img src=x.gif>", TagAttrState::Found},
        {"a JAVASCRIPT: value holds blanks through its );",
         "<a href=JAVASCRIPT:show('a b', 2); class=c>", "A", "HREF", "", false,
         "JAVASCRIPT:show('a b', 2);", "<a href=JAVASCRIPT:show('a b', 2); class=c>",
         TagAttrState::Found},
        {"NOWRAP before the attribute sought", "<td nowrap width=\"10\">", "td", "width", "", false,
         "10", "<td nowrap width=\"10\">", TagAttrState::Found},
        {"NOWRAP itself", "<td NOWRAP>", "td", "nowrap", "", false, "", "<td NOWRAP>",
         TagAttrState::Found},
        {"absent", "<td width=1>", "td", "height", "", false, "", "<td width=1>",
         TagAttrState::Absent},
        {"no such tag", "<td width=1>", "tr", "width", "", false, "", "<td width=1>",
         TagAttrState::Absent},
        {"a longer tag name is not the tag", "<tdx width=1>", "td", "width", "", false, "",
         "<tdx width=1>", TagAttrState::Absent},
        {"an empty tag text", "", "td", "width", "x", false, "", "", TagAttrState::Absent},
        {"a missing closing quote", "<a href=\"x.htm>", "a", "href", "\"y\"", false, "",
         "<a href=\"x.htm>", TagAttrState::Malformed},
        {"a missing quote before the attribute", "<a title='x href=y>", "a", "href", "", false, "",
         "<a title='x href=y>", TagAttrState::Malformed},
        {"replace keeps the caller's quoting", "<a href=\"old.htm\" id=1>", "a", "href", "new.htm",
         false, "old.htm", "<a href=new.htm id=1>", TagAttrState::Found},
        {"replace with quotes", "<a href=old.htm>", "a", "href", "\"new.htm\"", false, "old.htm",
         "<a href=\"new.htm\">", TagAttrState::Found},
        {"replace a valueless attribute", "<td nowrap>", "td", "nowrap", "\"1\"", false, "",
         "<td nowrap=\"1\">", TagAttrState::Found},
        {"%20 in the new HREF becomes a blank", "<a href=\"a.htm\">", "a", "href", "\"b%20c.htm\"",
         false, "a.htm", "<a href=\"b c.htm\">", TagAttrState::Found},
        {"remove the first attribute with its blank", "<a  href=\"x\" id=\"y\">", "a", "href", "",
         true, "x", "<a id=\"y\">", TagAttrState::Found},
        {"remove a middle attribute", "<a id=1 name='n' href=x>", "a", "name", "", true, "n",
         "<a id=1 href=x>", TagAttrState::Found},
        {"remove NOWRAP", "<td nowrap width=2>", "td", "NOWRAP", "", true, "", "<td width=2>",
         TagAttrState::Found},
        {"insert before >", "<img src=\"a\">", "img", "alt", "\"A\"", false, "",
         "<img src=\"a\" alt=\"A\">", TagAttrState::Absent},
        {"insert before />", "<img src=\"a\"/>", "img", "alt", "b", false, "",
         "<img src=\"a\" alt=b />", TagAttrState::Absent},
        {"the own element's local name", "<zun:atr atrtype=\"name\" href=1>", "atr", "href", "",
         false, "1", "<zun:atr atrtype=\"name\" href=1>", TagAttrState::Found},
    };
    for (const auto &c : cases) {
        // A fresh copy for each row, because the function edits the tag in place.
        QString tag = QString::fromUtf8(c.tag);
        QString newValue = QString::fromUtf8(c.newValue);
        // Starts as Found, so a row expecting Absent or Malformed fails if the function leaves the
        // state unset.
        TagAttrState state = TagAttrState::Found;
        EXPECT_EQ(GetSetTagAttr(tag, QString::fromUtf8(c.tagName), QString::fromUtf8(c.atr),
                                newValue, c.remove, &state),
                  QString::fromUtf8(c.result))
            << c.what;
        // Matters most for the Malformed rows: with its closing quote missing, the href tag must
        // come back unchanged although a new value was given.
        EXPECT_EQ(tag, QString::fromUtf8(c.tagAfter)) << c.what;
        EXPECT_EQ(state, c.state) << c.what;
    }
}

TEST(HtmlTagScanTest, TagEndStepsOverQuotedValues)
{
    // Holds a ">" inside double quotes and another inside apostrophes. The first one outside
    // quotes is the one before "v", and that is where the tag ends.
    const QString text = QStringLiteral("<zun:atr atrtype=\"a>b\" x='>'>v</zun:atr>");
    EXPECT_EQ(FindTagStart(text, QStringLiteral("zun:atr"), 0), 0);
    // The result is the position of the ">" itself, not the one after it.
    EXPECT_EQ(FindTagEnd(text, 0), text.indexOf(QLatin1String(">v")));
    // The quote is never closed, so the ">" counts as part of the value and the tag has no end.
    EXPECT_EQ(FindTagEnd(QStringLiteral("<a href=\"x>"), 0), -1);
    // "<zun:atrx>" is ten characters long and must be passed over as a longer name, which puts the
    // match at 10.
    EXPECT_EQ(FindTagStart(QStringLiteral("<zun:atrx><zun:atr/>"), QStringLiteral("zun:atr"), 0),
              10);
}

TEST(HtmlTagScanTest, ParseObjectLinkTagReadsTheOwnElementsLink)
{
    ObjectLink link;
    // No dictionary is installed here: the type is unknown.
    EXPECT_EQ(ParseObjectLinkTag(QStringLiteral("<ZUN:ATR ATRTYPE=\"name\" objtype=\"pos\" "
                                                "extid_num=\"0042\" extid_str=\"R&amp;D\">"),
                                 link),
              nullptr);
    // The fields are filled even though the type is unknown and the call returned null. The type
    // name comes out in upper case from "pos".
    EXPECT_EQ(link.typeName, QStringLiteral("POS"));
    EXPECT_EQ(link.atrType, QStringLiteral("name"));
    // The id is kept twice: as written, with its leading zeros, and as the number 42.
    EXPECT_EQ(link.idText, QStringLiteral("0042"));
    EXPECT_EQ(link.number, 42);
    // Character references in the attribute are resolved, so R&amp;D is read as R&D.
    EXPECT_EQ(link.key, QStringLiteral("R&D"));

    // Uses the same link again to show that nothing survives from the call before: POS must be
    // gone, and "x1", being no number, gives 0 instead of the old 42.
    ParseObjectLinkTag(QStringLiteral("<zun:atr extid_num=\"x1\">"), link);
    EXPECT_EQ(link.number, 0);
    EXPECT_TRUE(link.typeName.isEmpty());
}

} // namespace
