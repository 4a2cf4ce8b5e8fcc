// Plain text to HTML and back: escaping, UTF-8 to character references (run
// under AddressSanitizer too, so a cut sequence that reads past its run shows),
// the XML prologue, "%20" and colour texts.

#include "HtmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(HtmlTextTest, EscapeReplacesTheFiveCharactersAndKeepsXmlWellFormed)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("a<b & 'c'"), QStringLiteral("a&lt;b &amp; &#39;c&#39;")},
        {QStringLiteral("say \"x>y\""), QStringLiteral("say &quot;x&gt;y&quot;")},
        // Escaped text is escaped again: the ampersand comes first.
        {QStringLiteral("&amp;"), QStringLiteral("&amp;amp;")},
        {QStringLiteral("caf\u00e9 \u20ac"), QStringLiteral("caf\u00e9 \u20ac")},
        // A control character cannot stand in XML at all.
        {QStringLiteral("a\x01z"), QStringLiteral("a\ufffdz")},
        // Nor does a page show DEL.
        {QStringLiteral("a\x7fz"), QStringLiteral("a\ufffdz")},
        {QStringLiteral("tab\tline\r\n"), QStringLiteral("tab\tline\r\n")},
        // A character beyond the first plane stays whole; half of one, and
        // the two non-characters at the plane's end, cannot stand.
        {QString::fromUcs4(U"\U0001F600 & x"), QString::fromUcs4(U"\U0001F600 &amp; x")},
        {QString(QChar(0xD83D)) + QStringLiteral("<"), QStringLiteral("\ufffd&lt;")},
        {QStringLiteral("x") + QChar(0xDE00), QStringLiteral("x\ufffd")},
        {QStringLiteral("\ufffe\uffff\ufffd"), QStringLiteral("\ufffd\ufffd\ufffd")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HtmlEscape(c.in), c.out) << c.in.toStdString();
}

TEST(HtmlTextTest, UnescapeReadsBackWhatEscapeWrote)
{
    const QString hostile = QStringLiteral("R&D <\"x\"> 'y' \u00e9");
    EXPECT_EQ(HtmlUnescape(HtmlEscape(hostile)), hostile);
    EXPECT_EQ(HtmlUnescape(QStringLiteral("&#233;&#x20AC;&apos;")),
              QStringLiteral("\u00e9\u20ac'"));
    // What is no reference stays.
    EXPECT_EQ(HtmlUnescape(QStringLiteral("a & b &#; &#xZZ; &nope;")),
              QStringLiteral("a & b &#; &#xZZ; &nope;"));
}

TEST(HtmlTextTest, Utf8ToHtmlEntities)
{
    const struct
    {
        QByteArray in;
        QByteArray out;
        const char *what;
    } cases[] = {
        {QByteArray("\xC3\xA9"), "&#233;", "two bytes"},
        {QByteArray("\xC2\xA0"), "&nbsp;", "no-break space"},
        {QByteArray("\xE2\x82\xAC"), "&#8364;", "three bytes"},
        {QByteArray("\xF0\x9F\x98\x80"), "&#128512;", "four bytes"},
        {QByteArray("a<b \"&\""), "a<b \"&\"", "single bytes are copied"},
        {QByteArray("x\x80y"), "x\x80y", "a stray continuation byte is copied"},
        {QByteArray("ok\xE2\x82"), "ok&#65533;", "a sequence cut at the end"},
        {QByteArray("\xF0"), "&#65533;", "a lead byte alone"},
        {QByteArray("\xC3"
                    "A"),
         "&#65533;A", "a missing continuation byte"},
        {QByteArray("\xC0\x80"), "&#65533;", "an over-long zero"},
        {QByteArray("\xED\xA0\x80"), "&#65533;", "a surrogate"},
        {QByteArray("\xF8\x88\x80\x80\x80"), "&#65533;\x88\x80\x80\x80", "no five-byte forms"},
        {QByteArray("\xC2\xA2\xC2\x22"), "&#162;&#65533;\"", "a quote breaking a sequence"},
    };
    for (const auto &c : cases) {
        // A copy of exactly the bytes, so that a read past them is caught.
        std::unique_ptr<char[]> exact(new char[c.in.size()]);
        memcpy(exact.get(), c.in.constData(), c.in.size());
        EXPECT_EQ(Utf8ToHtmlEntities(exact.get(), c.in.size()), c.out) << c.what;
    }
    EXPECT_TRUE(Utf8ToHtmlEntities("abc", 0).isEmpty());
    EXPECT_TRUE(Utf8ToHtmlEntities("abc", -1).isEmpty());
    EXPECT_TRUE(Utf8ToHtmlEntities(nullptr, 3).isEmpty());
}

TEST(HtmlTextTest, StripXmlProlog)
{
    const struct
    {
        QString in;
        QString out;
    } cases[] = {
        {QStringLiteral("<?XML version=\"1.0\"?><a/>"), QStringLiteral("<a/>")},
        {QStringLiteral(" <?xml version=\"1.0\"?><a/>"),
         QStringLiteral(" <?xml version=\"1.0\"?><a/>")},
        {QStringLiteral("<?xml never ends"), QStringLiteral("<?xml never ends")},
        {QStringLiteral("<a/>"), QStringLiteral("<a/>")},
    };
    for (const auto &c : cases) {
        QString text = c.in;
        StripXmlProlog(text);
        EXPECT_EQ(text, c.out) << c.in.toStdString();
    }
}

TEST(HtmlTextTest, SpacesInFileReferences)
{
    QString name = QStringLiteral("my%20old%20page.htm?q=%41");
    EXPECT_EQ(UrlDecodeSpaces(name), 2);
    EXPECT_EQ(name, QStringLiteral("my old page.htm?q=%41"));
    EXPECT_EQ(UrlEncodeSpaces(name), 2);
    EXPECT_EQ(name, QStringLiteral("my%20old%20page.htm?q=%41"));
}

TEST(HtmlTextTest, Colours)
{
    const struct
    {
        const char *text;
        uint32_t rgb;
    } toRgb[] = {
        {"#FF0000", 0x0000FF},
        {"#FF8000", 0x0080FF},
        {"#010000", 0x000001},
        {"#0000ff", 0xFF0000},
        {"##12#3456", 0x563412},
        {"", 0},
        {"#FFF", 0},
        {"#12", 0},
        {"#GG0000", 0},
        {"#+12345", 0},
    };
    for (const auto &c : toRgb)
        EXPECT_EQ(HtmlColorToRgb(QLatin1String(c.text)), c.rgb) << c.text;

    const struct
    {
        uint32_t rgb;
        const char *text;
    } toText[] = {
        {0x0000FF, "#FF0000"},
        {1, "#010000"},
        {0xABCDEF, "#EFCDAB"},
        {0xFF123456, "#563412"},
    };
    for (const auto &c : toText)
        EXPECT_EQ(RgbToHtmlColor(c.rgb), QLatin1String(c.text)) << c.text;
}

// Names go into the pop-up menus' script calls inside HTML attributes: no
// character may end the string, the attribute or the element.
TEST(HtmlTextTest, JavaScriptStrings)
{
    EXPECT_EQ(JsStringLiteral(QString()), QStringLiteral("''"));
    EXPECT_EQ(JsStringLiteral(QStringLiteral("Sales")), QStringLiteral("'Sales'"));
    EXPECT_EQ(JsStringLiteral(QStringLiteral("it's \"R&D\"\\<b>\n")),
              QStringLiteral("'it\\u0027s \\u0022R\\u0026D\\u0022\\u005c\\u003cb\\u003e\\u000a'"));
    EXPECT_EQ(JsStringLiteral(QStringLiteral("caf\u00e9")), QStringLiteral("'caf\u00e9'"));
}

} // namespace
