// The parsed HTML document: pages survive a round trip through the parser and
// serialiser with every own element as it was, and elements are found and
// changed through the tree.

#include "HtmlDocument.h"
#include "HtmlPageEncoding.h"

#include "TestPaths.h"

#include <libxml/tree.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>

#include <gtest/gtest.h>

#include <thread>

namespace {

QByteArray readFixture(const QString &name)
{
    QFile file(TestPaths::data(QStringLiteral("html/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The own elements of a page as they are written, in order.
QStringList ownElements(const QString &html)
{
    QStringList out;
    static const QRegularExpression element(QStringLiteral("<zun:atr[^>]*>.*?</zun:atr>"),
                                            QRegularExpression::DotMatchesEverythingOption);
    for (auto it = element.globalMatch(html); it.hasNext();)
        out << it.next().captured();
    return out;
}

TEST(HtmlDocumentTest, PagesRoundTripWithTheirOwnElements)
{
    const QStringList pages =
        QDir(TestPaths::data(QStringLiteral("html"))).entryList({QStringLiteral("*.htm")});
    ASSERT_GE(pages.size(), 4);
    for (const QString &name : pages) {
        const QByteArray bytes = readFixture(name);
        std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(bytes);
        ASSERT_NE(doc, nullptr) << name.toStdString();
        const QString encoding = doc->declaredEncoding();
        const QString source =
            encoding.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0
                ? QString::fromLatin1(bytes)
                : QString::fromUtf8(bytes);
        const QStringList expected = ownElements(source);

        const QList<HtmlElement> found = doc->tags(QStringLiteral("atr"));
        ASSERT_EQ(found.size(), expected.size()) << name.toStdString();
        for (qsizetype i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i].qualifiedName(), QStringLiteral("zun:atr"));
            EXPECT_EQ(found[i].outerHtml(), expected[i])
                << name.toStdString() << ": " << found[i].outerHtml().toStdString();
        }

        // Written back: in the declared encoding, with the DOCTYPE, the
        // comments and every own element; a second pass changes nothing.
        const QByteArray written = doc->toBytes();
        const QString writtenText = encoding.isEmpty() || encoding.toLower() == "utf-8"
                                        ? QString::fromUtf8(written)
                                        : QString::fromLatin1(written);
        EXPECT_EQ(ownElements(writtenText), expected) << name.toStdString() << ":\n"
                                                      << writtenText.toStdString();
        EXPECT_EQ(writtenText.contains(QLatin1String("<!DOCTYPE")),
                  source.contains(QLatin1String("<!DOCTYPE")))
            << name.toStdString();
        EXPECT_EQ(writtenText.count(QLatin1String("<!--")), source.count(QLatin1String("<!--")))
            << name.toStdString();
        std::unique_ptr<HtmlDocument> again = HtmlDocument::fromBytes(written);
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->toBytes(), written) << name.toStdString();
    }
}

TEST(HtmlDocumentTest, NonAsciiTextKeepsItsEncoding)
{
    // A page that declares Windows-1252 stays so; one that declares nothing is
    // read and written as UTF-8.
    std::unique_ptr<HtmlDocument> latin = HtmlDocument::fromBytes(readFixture("latin.htm"));
    ASSERT_NE(latin, nullptr);
    EXPECT_EQ(latin->tags("atr").value(0).innerText(), QStringLiteral("M\u00fcller"));
    EXPECT_TRUE(latin->toBytes().contains("M\xfcller"));

    std::unique_ptr<HtmlDocument> plain = HtmlDocument::fromBytes(readFixture("plain.htm"));
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->declaredEncoding().isEmpty());
    EXPECT_TRUE(plain->body().innerText().contains(QStringLiteral("na\u00efve caf\u00e9")));
    EXPECT_TRUE(plain->toBytes().contains("na\xc3\xafve caf\xc3\xa9"));

    // One that declares nothing and is no valid UTF-8 is Windows-1252, read
    // and written back so, even after a change.
    std::unique_ptr<HtmlDocument> legacy =
        HtmlDocument::fromBytes("<html><body><p>caf\xe9 \x80</p></body></html>");
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(legacy->body().innerText(), QStringLiteral("caf\u00e9 \u20ac"));
    legacy->body().setAttribute(QStringLiteral("bgcolor"), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(legacy->writtenEncoding(), QStringLiteral("windows-1252"));
    const QByteArray legacyBytes = legacy->toBytes();
    EXPECT_TRUE(legacyBytes.contains("caf\xe9 \x80")) << legacyBytes.toStdString();
    EXPECT_FALSE(legacyBytes.contains("\xc3")) << legacyBytes.toStdString();
}

TEST(HtmlDocumentTest, APageIsReadInTheEncodingABrowserReadsItIn)
{
    const QByteArray comment = "<!-- " + QByteArray(4800, '-').replace("--", "-x") + " -->";
    const QByteArray utf16 =
        QByteArray("\xFF\xFE", 2)
        + QStringEncoder(QStringConverter::Utf16LE)(
            QStringLiteral("<html><head><meta charset=\"utf-16\"></head><body><p>Gr\u00fc\u00dfe "
                           "\u20ac&lt;</p></body></html>"));
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"byte-order mark before a contrary declaration", utf16,
         QStringLiteral("Gr\u00fc\u00dfe \u20ac<")},
        {"declaration after a long comment",
         "<html><head>" + comment
             + "<meta charset=\"iso-8859-2\"></head><body><p>\xB9koda \xE8"
               "esk\xFD \xBE</p></body></html>",
         QStringLiteral("\u0161koda \u010desk\u00fd \u017e")},
        {"http-equiv declaration, Latin-1 read as Windows-1252",
         "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=ISO-8859-1\">"
         "</head><body><p>\x80 caf\xe9</p></body></html>",
         QStringLiteral("\u20ac caf\u00e9")},
        {"a declaration inside a comment that a browser ends at once is read",
         "<html><head><!--><meta charset=\"iso-8859-2\">--></head><body><p>\xB9</p></body></html>",
         QStringLiteral("\u0161")},
        {"a declaration in the body is not the page's",
         "<html><head></head><body><meta charset=\"iso-8859-2\"><p>\xB9</p></body></html>",
         QStringLiteral("\u00b9")},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBF<html><body><p>\xC3\xA9</p></body></html>",
         QStringLiteral("\u00e9")},
    };
    for (const auto &c : cases) {
        EXPECT_TRUE(HtmlPageReadsWhole(c.bytes, nullptr)) << c.name;
        std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(c.bytes);
        ASSERT_NE(page, nullptr) << c.name;
        EXPECT_EQ(page->tags(QStringLiteral("p")).value(0).innerText(), c.text) << c.name;
        // Written back, the page reads as it did: the same text, no other.
        std::unique_ptr<HtmlDocument> again = HtmlDocument::fromBytes(page->toBytes());
        ASSERT_NE(again, nullptr) << c.name;
        EXPECT_EQ(again->tags(QStringLiteral("p")).value(0).innerText(), c.text)
            << c.name << ": " << page->toBytes().toStdString();
    }

    // What a browser would read with a byte replaced is refused whole; read
    // for looking only, the byte stands as U+FFFD and the text after it is
    // read as before it.
    const QByteArray broken = "<html><head><meta charset=\"utf-8\"></head><body><p>a\xFF "
                              "\xF0\x9F\x98\x80 \x93quoted\x94</p></body></html>";
    QString error;
    EXPECT_FALSE(HtmlPageReadsWhole(broken, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("byte 52 (0xff) is not UTF-8")))
        << qPrintable(error);
    std::unique_ptr<HtmlDocument> shown = HtmlDocument::fromBytes(broken);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->body().innerText(), QStringLiteral("a\uFFFD \U0001F600 \uFFFDquoted\uFFFD"));
}

TEST(HtmlDocumentTest, ElementsAreReadAndChanged)
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(readFixture("tables.htm"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->documentElement().tagName(), QStringLiteral("HTML"));
    EXPECT_EQ(doc->tags(QStringLiteral("TABLE")).size(), 2);
    EXPECT_EQ(doc->tags(QStringLiteral("td")).size(), 5);

    QList<HtmlElement> own = doc->tags(QStringLiteral("ATR"));
    ASSERT_EQ(own.size(), 4);
    HtmlElement key = own[3];
    EXPECT_EQ(key.tagName(), QStringLiteral("ATR"));
    EXPECT_EQ(key.attribute(QStringLiteral("EXTID_STR")), QStringLiteral("R&D <x>"));
    EXPECT_EQ(key.parent().tagName(), QStringLiteral("P"));
    EXPECT_EQ(own[1].children().value(0).tagName(), QStringLiteral("A"));
    EXPECT_EQ(own[1].innerHtml(), QStringLiteral("<a href=\"POS00007.htm\">Anna &amp; Co</a>"));

    key.setAttribute(QStringLiteral("aname"), QStringLiteral("B <&>"));
    // A value that holds a double quote is written in apostrophes.
    key.setAttribute(QStringLiteral("extid_str"), QStringLiteral("R&D \"x\""));
    key.removeAttribute(QStringLiteral("DESCTYPE"));
    key.setAttribute(QStringLiteral("href"), QStringLiteral("2"));
    EXPECT_EQ(key.outerHtml().toStdString(),
              QStringLiteral("<zun:atr atrtype=\"name\" objtype=\"DOC\" extid_str='R&amp;D "
                             "\"x\"' aname=\"B &lt;&amp;&gt;\" href=\"2\">Manual</zun:atr>")
                  .toStdString());

    // Replacing an own element by its new text, and removing one.
    HtmlElement first = own[0];
    ASSERT_TRUE(first.setOuterHtml(
        QStringLiteral("<zun:atr atrtype=\"name\" objtype=\"ACT\" extid_num=\"5\">Neu &amp; "
                       "gut</zun:atr>")));
    EXPECT_TRUE(first.isNull());
    own = doc->tags(QStringLiteral("atr"));
    ASSERT_EQ(own.size(), 4);
    EXPECT_EQ(own[0].innerText(), QStringLiteral("Neu & gut"));
    EXPECT_EQ(own[0].parent().tagName(), QStringLiteral("H1"));
    ASSERT_TRUE(own[2].setOuterHtml(QString()));
    EXPECT_EQ(doc->tags(QStringLiteral("atr")).size(), 3);
    ASSERT_TRUE(own[1].setInnerHtml(QStringLiteral("plain")));
    EXPECT_EQ(own[1].outerHtml().toStdString(),
              QStringLiteral("<zun:atr atrtype=\"owner\" objtype=\"ACT\" extid_num=\"5\" "
                             "href=\"1\">plain</zun:atr>")
                  .toStdString());
    EXPECT_TRUE(doc->toBytes().contains("<h1><zun:atr atrtype=\"name\" objtype=\"ACT\" "
                                        "extid_num=\"5\">Neu &amp; gut</zun:atr></h1>"));
}

// Elements are written one after another through a shared output: each
// comes out whole and alone, whether it fills the output's buffer many times
// over or not at all, on any thread.
TEST(HtmlDocumentTest, ElementsOfEverySizeAreWrittenWholeAndAlone)
{
    const QString big = QString(10000, QLatin1Char('x'));
    std::unique_ptr<HtmlDocument> doc =
        HtmlDocument::fromBytes("<html><body><p>" + big.toLatin1() + "</p><b>bold</b><i>"
                                + big.left(4100).toLatin1() + "</i></body></html>");
    ASSERT_NE(doc, nullptr);
    const QList<std::pair<HtmlElement, QString>> cases{
        {doc->tags(QStringLiteral("p")).value(0), QStringLiteral("<p>") + big + "</p>"},
        {doc->tags(QStringLiteral("b")).value(0), QStringLiteral("<b>bold</b>")},
        {doc->tags(QStringLiteral("i")).value(0), QStringLiteral("<i>") + big.left(4100) + "</i>"},
        {doc->tags(QStringLiteral("b")).value(0), QStringLiteral("<b>bold</b>")}};
    const auto writeAll = [&cases] {
        QStringList written;
        for (const auto &[element, expected] : cases)
            written << element.outerHtml();
        return written;
    };
    QStringList expected;
    for (const auto &[element, html] : cases)
        expected << html;
    EXPECT_EQ(writeAll(), expected);
    QStringList onAnotherThread;
    std::thread([&] { onAnotherThread = writeAll(); }).join();
    EXPECT_EQ(onAnotherThread, expected);
    EXPECT_EQ(doc->tags(QStringLiteral("body")).value(0).innerHtml(),
              expected[0] + expected[1] + expected[2]);
}

// An empty list item is written with its end tag: without it, what
// follows the item (a list nested beside it, text) is read back into it, by
// a browser and by the program alike. The page, the body's content and the
// list alone each read back as they stood, and writing adds nothing to the
// tree.
TEST(HtmlDocumentTest, AnEmptyListItemEndsWhereItEndsWhenWritten)
{
    std::unique_ptr<HtmlDocument> doc =
        HtmlDocument::fromBytes("<html><body><ul id=\"outer\"><li>one</li><li></li>"
                                "<ul><li>two</li></ul><li></li>after</ul></body></html>");
    ASSERT_NE(doc, nullptr);
    const HtmlElement list = doc->tags(QStringLiteral("ul")).value(0);
    const QString shape =
        QStringLiteral("<li>one</li><li></li><ul><li>two</li></ul><li></li>after");
    EXPECT_EQ(list.innerHtml(), shape);
    EXPECT_EQ(list.outerHtml(), QStringLiteral("<ul id=\"outer\">") + shape + "</ul>");
    EXPECT_TRUE(doc->toBytes().contains(shape.toUtf8()));
    std::unique_ptr<HtmlDocument> again = HtmlDocument::fromBytes(doc->toBytes());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->tags(QStringLiteral("ul")).value(0).innerHtml(), shape);
    EXPECT_EQ(again->tags(QStringLiteral("li")).value(1).innerHtml(), QString())
        << "the item stays empty in the tree once written";
}

} // namespace

// Control characters in an attribute's value (kept by the page's reader, as
// by a browser) are written so that the page reads back as a browser read
// it: the words and declarations around them stay apart, an address keeps
// each as the escape a browser sends, and nothing of the value is lost.
TEST(HtmlDocumentTest, ControlCharactersInAttributesAreWrittenSoThatTheyReadBack)
{
    const struct
    {
        const char *name;
        QByteArray attribute; // as the page holds it
        QString saved;        // read from the saved page
    } cases[] = {
        {"style",
         "color:re\x01"
         "d;font-weight:bold",
         QStringLiteral("color:re\uFFFDd;font-weight:bold")},
        {"class", "first\x0Csecond", QStringLiteral("first second")},
        {"title",
         "a\x1F"
         "b\tc",
         QStringLiteral("a\uFFFDb\tc")},
        {"href",
         "a\x01"
         "b.htm",
         QStringLiteral("a%01b.htm")},
        {"src", "\x02http://example.com/x.png\x1B", QStringLiteral("http://example.com/x.png")},
    };
    for (const char *encoding : {"utf-8", "windows-1252"}) {
        QByteArray page =
            QByteArray("<html><head><meta charset=\"") + encoding + "\"></head><body><p id=\"p\"";
        for (const auto &c : cases)
            page += QByteArray(" ") + c.name + "=\"" + c.attribute + "\"";
        page += ">text</p></body></html>";
        std::unique_ptr<HtmlDocument> read = HtmlDocument::fromBytes(page);
        ASSERT_NE(read, nullptr);
        const HtmlElement p = read->tags(QStringLiteral("p")).value(0);
        EXPECT_EQ(p.attribute(QStringLiteral("style")).toUtf8(), cases[0].attribute);
        const QByteArray saved = read->toBytes();
        std::unique_ptr<HtmlDocument> again = HtmlDocument::fromBytes(saved);
        ASSERT_NE(again, nullptr);
        const HtmlElement q = again->tags(QStringLiteral("p")).value(0);
        for (const auto &c : cases)
            EXPECT_EQ(q.attribute(QString::fromLatin1(c.name)), c.saved)
                << encoding << " " << c.name << ": " << saved.toStdString();
        // The element written alone (as the editor's surface is given it)
        // holds the same; the tree keeps what it was given.
        std::unique_ptr<HtmlDocument> alone =
            HtmlDocument::fromBytes(("<html><body>" + p.outerHtml() + "</body></html>").toUtf8());
        ASSERT_NE(alone, nullptr);
        EXPECT_EQ(alone->tags(QStringLiteral("p")).value(0).attribute(QStringLiteral("style")),
                  cases[0].saved);
        EXPECT_EQ(p.attribute(QStringLiteral("style")).toUtf8(), cases[0].attribute);
    }
}

TEST(HtmlDocumentTest, NumericReferencesAreReadAsABrowserReadsThemAndNothingAfterIsLost)
{
    const struct
    {
        const char *reference;
        QString read;  // the character a browser reads, in an attribute
        QString text;  // in the page's text, as the tree holds it
        QString saved; // in an attribute of the saved page, read again
    } cases[] = {
        {"&#1;", QStringLiteral("\u0001"), QString(), QStringLiteral("\uFFFD")},
        {"&#x1F;", QStringLiteral("\u001F"), QString(), QStringLiteral("\uFFFD")},
        {"&#1", QStringLiteral("\u0001"), QString(), QStringLiteral("\uFFFD")},
        {"&#12;", QStringLiteral("\f"), QStringLiteral(" "), QStringLiteral(" ")},
        {"&#0;", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")},
        {"&#x0000;", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")},
        {"&#xD800;", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")},
        {"&#x110000;", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"),
         QStringLiteral("\uFFFD")},
        {"&#99999999999999999999;", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"),
         QStringLiteral("\uFFFD")},
        {"&#xFFFE;", QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD"), QStringLiteral("\uFFFD")},
        {"&#128;", QStringLiteral("\u20AC"), QStringLiteral("\u20AC"), QStringLiteral("\u20AC")},
        {"&#x93;&#x94;", QStringLiteral("\u201C\u201D"), QStringLiteral("\u201C\u201D"),
         QStringLiteral("\u201C\u201D")},
        {"&#x81;", QStringLiteral("\u0081"), QStringLiteral("\u0081"), QStringLiteral("\u0081")},
        {"&#;", QStringLiteral("&#;"), QStringLiteral("&#;"), QStringLiteral("&#;")},
        {"&#x;", QStringLiteral("&#x;"), QStringLiteral("&#x;"), QStringLiteral("&#x;")},
        {"&#65;&#x1F600;", QStringLiteral("A\U0001F600"), QStringLiteral("A\U0001F600"),
         QStringLiteral("A\U0001F600")},
    };
    for (const char *encoding : {"utf-8", "windows-1252"}) {
        for (const auto &c : cases) {
            const QByteArray ref(c.reference);
            const QByteArray page = QByteArray("<html><head><meta charset=\"") + encoding
                                    + "\"></head><body><p title=\"a" + ref + "b;c\" lang=x>a" + ref
                                    + "b<i>c</i></p><p class=q" + ref + "r>d</p><script>var s = \""
                                    + ref + "\";</script><!--" + ref + "--></body></html>";
            const std::string where = std::string(encoding) + " " + c.reference;
            std::unique_ptr<HtmlDocument> read = HtmlDocument::fromBytes(page);
            ASSERT_NE(read, nullptr) << where;
            const QList<HtmlElement> paragraphs = read->tags(QStringLiteral("p"));
            ASSERT_EQ(paragraphs.size(), 2) << where;
            EXPECT_EQ(paragraphs[0].attribute(QStringLiteral("title")),
                      QStringLiteral("a") + c.read + QStringLiteral("b;c"))
                << where;
            EXPECT_EQ(paragraphs[0].attribute(QStringLiteral("lang")), QStringLiteral("x"))
                << where;
            EXPECT_EQ(paragraphs[0].innerText(),
                      QStringLiteral("a") + c.text + QStringLiteral("bc"))
                << where;
            EXPECT_EQ(paragraphs[1].attribute(QStringLiteral("class")),
                      QStringLiteral("q") + c.read + QStringLiteral("r"))
                << where;

            const QByteArray saved = read->toBytes();
            // What a script or a comment holds is no reference: it stays.
            EXPECT_TRUE(saved.contains("var s = \"" + ref + "\";")) << where << saved.toStdString();
            EXPECT_TRUE(saved.contains("<!--" + ref + "-->")) << where << saved.toStdString();
            std::unique_ptr<HtmlDocument> again = HtmlDocument::fromBytes(saved);
            ASSERT_NE(again, nullptr) << where;
            const HtmlElement p = again->tags(QStringLiteral("p")).value(0);
            EXPECT_EQ(p.attribute(QStringLiteral("title")),
                      QStringLiteral("a") + c.saved + QStringLiteral("b;c"))
                << where << saved.toStdString();
            EXPECT_EQ(p.innerText(), QStringLiteral("a") + c.text + QStringLiteral("bc"))
                << where << saved.toStdString();
        }
    }
    // In an address a control is written as the escape a browser sends.
    std::unique_ptr<HtmlDocument> link = HtmlDocument::fromBytes(
        "<html><body><a href=\"x&#1;y.htm\" title='t&#0;u'>l</a></body></html>");
    ASSERT_NE(link, nullptr);
    std::unique_ptr<HtmlDocument> linkAgain = HtmlDocument::fromBytes(link->toBytes());
    ASSERT_NE(linkAgain, nullptr);
    const HtmlElement a = linkAgain->tags(QStringLiteral("a")).value(0);
    EXPECT_EQ(a.attribute(QStringLiteral("href")), QStringLiteral("x%01y.htm"));
    EXPECT_EQ(a.attribute(QStringLiteral("title")), QStringLiteral("t\uFFFDu"));
}

// An element is found by its name past any prefix, in any case, as its tag
// name compares: a name beyond ASCII too (a long s folds to an s), and the
// body is the first in document order.
TEST(HtmlDocumentTest, ElementsAreFoundByNameInAnyCase)
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><head><STYLE>a{}</STYLE></head><body><p>x</p><bodyx>y</bodyx></body></html>");
    ASSERT_NE(doc, nullptr);
    xmlNodePtr body = doc->body().node();
    ASSERT_TRUE(body && xmlStrEqual(body->name, BAD_CAST "body"));
    xmlNewChild(body, nullptr, BAD_CAST "zun:Style", nullptr);
    xmlNewChild(body, nullptr, BAD_CAST "\xC5\xBFtyle", nullptr);
    xmlNewChild(body, nullptr, BAD_CAST "x:body", nullptr);
    const struct
    {
        QString tag;
        QStringList names;
    } cases[] = {
        {QStringLiteral("style"), {"style", "zun:Style", "\u017Ftyle"}},
        {QStringLiteral("STYLE"), {"style", "zun:Style", "\u017Ftyle"}},
        {QStringLiteral("body"), {"body", "x:body"}},
        {QStringLiteral("bod"), {}},
        {QStringLiteral("\u00DFtyle"), {}},
    };
    for (const auto &c : cases) {
        QStringList names;
        for (const HtmlElement &element : doc->tags(c.tag))
            names.append(element.qualifiedName());
        EXPECT_EQ(names, c.names) << c.tag.toStdString();
    }
    EXPECT_EQ(doc->body().node(), body);
    std::unique_ptr<HtmlDocument> frames =
        HtmlDocument::fromBytes("<html><frameset><frame src=\"a.htm\"></frameset></html>");
    ASSERT_NE(frames, nullptr);
    EXPECT_TRUE(frames->body().isNull());
}
