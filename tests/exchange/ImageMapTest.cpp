// Image maps of pictures in HTML and XML, and the HTML clipboard block.

#include "ClipboardHtml.h"
#include "ImageMap.h"

#include "HtmlText.h"

#include <QMimeData>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the text built for a picture's clickable map, in HTML and in XML, and the clipboard block
// that carries a page's body as a fragment. The map tests compare the whole output, so escaping,
// line breaks and attribute order count. The block tests read the offsets from the header and cut
// the bytes with them, as a pasting program would. The last test requires the MIME data to hold
// the same bytes as a block built directly.
TEST(ImageMapTest, HtmlMaps)
{
    const QStringList shapes{"rect", "rect", "rect"};
    // Two entries against three shapes and three links, so the third area drops out and "c.htm"
    // appears in none of the expected maps.
    const QStringList coords{"0,0,10,10", "20,0,30,10"};
    const QStringList links{"a b.htm", "R&D.htm\"", "c.htm"};
    const struct
    {
        const char *what;
        QStringList shapes;
        QStringList menuArgs;
        bool menus;
        const char *map;
    } cases[] = {
        {"the shortest list counts; text is escaped",
         shapes,
         {},
         false,
         "<MAP name=\"ZUN_P&amp;1_MAP\">\n"
         "<AREA shape=\"rect\" coords=\"0,0,10,10\" href=\"a b.htm\">\n"
         "<AREA shape=\"rect\" coords=\"20,0,30,10\" href=\"R&amp;D.htm&quot;\"></MAP>"},
        {"with menus the whole picture closes the menu",
         shapes,
         {"1,'a'", "2,'b'"},
         true,
         "<MAP name=\"ZUN_P&amp;1_MAP\">\n"
         "<AREA shape=\"rect\" coords=\"0,0,10,10\" href=\"a b.htm\" "
         "onmouseover=\"showMenu(1,&#39;a&#39;);\">\n"
         "<AREA shape=\"rect\" coords=\"20,0,30,10\" href=\"R&amp;D.htm&quot;\" "
         "onmouseover=\"showMenu(2,&#39;b&#39;);\">"
         "<AREA shape=\"rect\" coords=\"0,0,99,50\" onmouseover=\"hideMenu();\"></MAP>"},
        {"no areas", {}, {}, false, "<MAP name=\"ZUN_P&amp;1_MAP\"></MAP>"},
    };
    // Coords, links and the picture rectangle stay the same in each case. An empty menuArgs does
    // not shorten the map while menus is false: the first case still gives two areas.
    for (const auto &c : cases) {
        EXPECT_EQ(WriteImageMap(false, QStringLiteral("ZUN_P&1_MAP"), c.shapes, coords, links,
                                c.menuArgs, c.menus, QStringLiteral("0,0,99,50")),
                  QString::fromUtf8(c.map))
            << c.what;
    }
}

TEST(ImageMapTest, XmlMaps)
{
    // For XML, coords and links are ready-made attribute text, already escaped by XmlAttr, and go
    // into the element as they stand.
    const QStringList coords{XmlAttr("dg_left", "1") + XmlAttr("dg_top", "2"),
                             XmlAttr("dg_left", "3") + XmlAttr("dg_top", "4")};
    const QStringList links{XmlAttr("dg_objtype", "A&B") + XmlAttr("dg_extid_num", "7")};
    // One link against two shapes and two coords leaves one map element. The name, the menu
    // argument and the picture rectangle "x" leave no trace in the XML, even with menus set.
    EXPECT_EQ(WriteImageMap(true, "unused", {"rect", "rect"}, coords, links, {"m"}, true, "x"),
              QStringLiteral("  <maps>\n"
                             "   <map dg_shape=\"rect\" dg_left=\"1\" dg_top=\"2\" "
                             "dg_objtype=\"A&amp;B\" dg_extid_num=\"7\"/>\n"
                             "  </maps>\n"));
    EXPECT_EQ(WriteImageMap(true, "unused", {}, {}, {}, {}, false, {}),
              QStringLiteral("  <maps>\n  </maps>\n"));
}

// The four header numbers of a block.
qsizetype headerNumber(const QByteArray &block, const char *field)
{
    const qsizetype at = block.indexOf(field);
    EXPECT_GE(at, 0) << field;
    // Takes exactly eight characters; the line break expected behind them shows that the number
    // has that width. Text that is no number gives 0, as toLongLong() does on failure.
    const QByteArray digits = block.mid(at + qstrlen(field), 8);
    EXPECT_EQ(block.mid(at + qstrlen(field) + 8, 2), QByteArray("\r\n")) << field;
    return digits.toLongLong();
}

TEST(ImageMapTest, ClipboardBlockOffsetsSliceTheBytes)
{
    const struct
    {
        const char *what;
        QString page;
        QString fragment;
    } cases[] = {
        {"a body with non-ASCII text",
         QStringLiteral("<html><head><title>t</title></head><body bgcolor=x><p>caf\u00e9 \u20ac</p>"
                        "</body></html>"),
         QStringLiteral("<p>caf\u00e9 \u20ac</p>")},
        {"an empty body", QStringLiteral("<body></body>"), QString()},
        {"no body at all", QStringLiteral("<p>loose</p>"), QString()},
    };
    for (const auto &c : cases) {
        const QByteArray block = MakeClipboardHtml(c.page);
        ASSERT_TRUE(block.startsWith("Version:0.9\r\nStartHTML:")) << c.what;
        const qsizetype startHtml = headerNumber(block, "StartHTML:");
        const qsizetype endHtml = headerNumber(block, "EndHTML:");
        // Offsets count UTF-8 bytes, not characters. The first fragment has 13 characters but 16
        // bytes, as the accented letter takes two and the euro sign three; with a line break at
        // each end the range is 20.
        const qsizetype startFragment = headerNumber(block, "StartFragment:");
        const qsizetype endFragment = headerNumber(block, "EndFragment:");
        EXPECT_EQ(endHtml, block.size()) << c.what;
        EXPECT_TRUE(block.mid(startHtml).startsWith("<html><body>\r\n<!--StartFragment -->"))
            << c.what;
        EXPECT_TRUE(block.left(startFragment).endsWith("<!--StartFragment -->")) << c.what;
        EXPECT_TRUE(block.mid(endFragment).startsWith("<!--EndFragment -->\r\n</body>\r\n</html>"))
            << c.what;
        EXPECT_TRUE(block.endsWith("</html>")) << c.what;
        // The fragment is the body's content in UTF-8, between the two line breaks.
        EXPECT_EQ(block.mid(startFragment, endFragment - startFragment),
                  "\r\n" + c.fragment.toUtf8() + "\r\n")
            << c.what;
    }

    // Eight digits always: a block of about a thousand bytes.
    const QByteArray block =
        MakeClipboardHtml(QStringLiteral("<body>") + QString(900, QLatin1Char('x')) + "</body>");
    // Four zeros but not five put the size between 1000 and 9999: the 900 letters plus header and
    // wrapper.
    EXPECT_TRUE(block.contains("EndHTML:0000") && !block.contains("EndHTML:00000"));
}

TEST(ImageMapTest, ClipboardDataCarriesHtmlForLinuxAndTheBlock)
{
    const QString page = QStringLiteral("<body><b>R&amp;D</b></body>");
    std::unique_ptr<QMimeData> mime(MakeClipboardHtmlMime(page));
    EXPECT_TRUE(mime->hasHtml());
    EXPECT_EQ(mime->html(), QStringLiteral("<b>R&amp;D</b>"));
    EXPECT_EQ(mime->data(ClipboardHtmlFormatName()), MakeClipboardHtml(page));
}

} // namespace
