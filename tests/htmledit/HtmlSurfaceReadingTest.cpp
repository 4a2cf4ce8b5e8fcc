// What the surface reports of an element, read into the tree where the
// element stands: the tree always reads back from its own page as it is, and
// it says when the surface must be given its reading.
#include <HtmlSurfaceReading.h>
#include <HtmlSurfaceShape.h>

#include <HtmlDocument.h>

#include <libxml/tree.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

std::unique_ptr<HtmlDocument> numberedPage(const char *body, uint64_t *next)
{
    auto doc = HtmlDocument::fromBytes(QByteArray("<html><body>") + body + "</body></html>");
    HtmlSurfaceIds::assign(*doc, next);
    return doc;
}

_xmlNode *byId(const HtmlDocument &doc, const char *id)
{
    for (const HtmlElement &element : doc.all()) {
        if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
            return element.node();
    }
    return nullptr;
}

// The content a surface would report for an element: the tree's own
// numbers, with the text's "%1", "%2" standing for the numbers of the
// elements of those ids.
QString withNumbers(const HtmlDocument &doc, QString content, const QStringList &ids)
{
    for (const QString &id : ids) {
        if (content.contains(QLatin1Char('%')))
            content = content.arg(HtmlSurfaceIds::idOf(byId(doc, id.toLatin1().constData())));
    }
    return content;
}

// The tree, written with its numbers and read back, has the tree's shape.
bool readsBackAsItself(const HtmlDocument &doc)
{
    const auto again = HtmlDocument::fromBytes(HtmlSurfaceIds::surfaceBytes(doc));
    const _xmlNode *body = doc.body().node();
    return again
           && HtmlSurfaceShape::holds(again->body().node()->children,
                                      HtmlSurfaceIds::stateOf(doc, body).content);
}

// Whether a list, a table or a quotation stands inside a paragraph, which a
// browser's reader ends before it: a page holding one reads back otherwise
// in a browser than in our reader.
bool holdsABlockInAParagraph(const HtmlDocument &doc)
{
    for (const HtmlElement &element : doc.all()) {
        if (!QStringList{"UL", "OL", "LI", "TABLE", "BLOCKQUOTE", "DIV", "P"}.contains(
                element.tagName()))
            continue;
        for (HtmlElement up = element.parent(); !up.isNull(); up = up.parent()) {
            if (up.tagName() == QLatin1String("P"))
                return true;
        }
    }
    return false;
}

} // namespace

// The shape of the surface's HTML against a tree's nodes: what the engine
// writes differently from our writer counts for nothing; elements, their
// numbers and nesting, and where text stands, do.
TEST(HtmlSurfaceShapeTest, ComparesElementsNumbersNestingAndTextOnly)
{
    const struct
    {
        const char *tree;    // read by our reader, every element numbered 7
        const char *content; // as the surface writes it
        bool same;
    } cases[] = {
        {"<p data-kid=\"7\">a &amp; b</p>", "<p data-kid=\"7\">a &amp; b</p>", true},
        {"<p data-kid=\"7\">one <b data-kid=\"7\">two</b> three</p>",
         "<p data-kid=\"7\">one <b data-kid=\"7\">two</b> three</p>", true},
        {"<p data-kid=\"7\">a</p>", "<p data-kid=\"7\">a</p><!-- note -->  \n", true},
        {"<p data-kid=\"7\" title=\"x>y\">a<br data-kid=\"7\">b</p>",
         "<p title=\"x>y\" data-kid=\"7\">a<br data-kid=\"7\">b</p>", true},
        {"<p data-kid=\"7\">one<!-- c -->two</p>", "<p data-kid=\"7\">one<!-- c -->two</p>", true},
        {"<p data-kid=\"7\">&nbsp;</p>", "<p data-kid=\"7\">&nbsp;</p>", true},
        {"<style data-kid=\"7\">p > b { }</style>", "<style data-kid=\"7\">p > b { }</style>",
         true},
        {"<zun:atr data-kid=\"7\">Unit</zun:atr>", "<zun:atr data-kid=\"7\">Unit</zun:atr>", true},
        // Another number, another element, another nesting, text elsewhere.
        {"<p data-kid=\"7\">a</p>", "<p data-kid=\"8\">a</p>", false},
        {"<p data-kid=\"7\">a</p>", "<h1 data-kid=\"7\">a</h1>", false},
        {"<p data-kid=\"7\">a</p><ul data-kid=\"7\"><li data-kid=\"7\">b</li></ul>",
         "<p data-kid=\"7\">a<ul data-kid=\"7\"><li data-kid=\"7\">b</li></ul></p>", false},
        {"<p data-kid=\"7\">a</p>", "<p data-kid=\"7\"></p>a", false},
        {"<p data-kid=\"7\">a</p>", "<p data-kid=\"7\">a</p><p data-kid=\"7\"></p>", false},
    };
    for (const auto &c : cases) {
        const auto doc =
            HtmlDocument::fromBytes(QByteArray("<html><body>") + c.tree + "</body></html>");
        ASSERT_TRUE(doc);
        EXPECT_EQ(
            HtmlSurfaceShape::holds(doc->body().node()->children, QString::fromUtf8(c.content)),
            c.same)
            << c.tree << " / " << c.content;
    }
}

// Content the engine leaves inside an element that HTML's rules end early
// (its list or quote inside a paragraph) is read by the element around it,
// and the surface is to be given that reading; content that fits stays with
// the reported element. Either way the tree reads back as itself.
TEST(HtmlSurfaceReadingTest, ContentAnElementCannotHoldIsReadByTheElementAroundIt)
{
    const struct
    {
        const char *page;
        const char *reported; // the element of id "e"
        const char *content;  // its content as the surface reports it
        const char *taker;    // the id of the element that takes it
        bool surfaceDiffers;
    } cases[] = {
        {"<p id=\"e\">one</p>", "e", "one <b data-kid=\"900\">two</b>", "e", false},
        {"<table><tr><td id=\"e\">x</td></tr></table>", "e",
         "<p data-kid=\"900\">x</p><p data-kid=\"901\">y</p>", "e", false},
        {"<ul id=\"u\"><li id=\"e\">x</li></ul>", "e",
         "x<ul data-kid=\"900\"><li data-kid=\"901\">y</li></ul>", "e", false},
        // The engine's Bullet List and Indent inside a paragraph.
        {"<div id=\"d\"><p id=\"e\">one</p></div>", "e",
         "<ul data-kid=\"900\"><li data-kid=\"901\">one</li></ul>", "d", true},
        {"<div id=\"d\"><p id=\"e\">one</p><p>two</p></div>", "e",
         "a<blockquote data-kid=\"900\">one</blockquote>b", "d", true},
        // A table the engine left inside a paragraph after a line break:
        // a browser's reader ends the paragraph before the table.
        {"<div id=\"d\"><p id=\"e\">one</p></div>", "e",
         "j<br data-kid=\"900\"><table data-kid=\"901\"><tbody data-kid=\"902\"><tr "
         "data-kid=\"903\"><td data-kid=\"904\">x</td></tr></tbody></table>",
         "d", true},
        // The engine's Indent in a cell just after Enter: a cell inside a
        // quotation in the cell, whose tags a browser's reader drops.
        {"<table><tr><td id=\"e\">x</td></tr></table>", "e",
         "x<br data-kid=\"900\"><blockquote data-kid=\"901\"><td data-kid=\"902\"><br "
         "data-kid=\"903\"></td></blockquote>",
         "e", true},
        // The engine's Bullet List on a linked line copies the link into
        // the list it makes inside the link: a link in a link, which a
        // browser's reader parts; the inner one keeps its text alone.
        {"<ul><li><a id=\"e\" href=\"o4.htm\">Object 4</a></li></ul>", "e",
         "Object 4<ul data-kid=\"900\"><li data-kid=\"901\"><a data-kid=\"902\" "
         "href=\"o4.htm\" id=\"e\">Copy 4</a></li></ul>",
         "e", true},
        {"<ul><li id=\"e\"><a href=\"o4.htm\">Object 4</a></li></ul>", "e",
         "<a data-kid=\"900\" href=\"o4.htm\"><b data-kid=\"901\">Object</b> 4<a "
         "data-kid=\"902\" href=\"o5.htm\">Copy 4</a></a>",
         "e", true},
        // The engine's Enter in a bold text of an item that holds
        // paragraphs puts an item inside the bold text: a browser's reader
        // ends the outer item there; the inner one keeps its content alone.
        {"<ul><li id=\"e\"><p>one</p><b>Unit</b> text</li></ul>", "e",
         "<p data-kid=\"899\">one</p><b data-kid=\"900\"><li data-kid=\"901\"><b "
         "data-kid=\"902\">new</b></li>Unit</b> text",
         "e", true},
        // The engine's Enter in a heading that holds a list puts a heading
        // right inside it: a browser's reader ends the outer heading there;
        // the inner one keeps its content alone. With a bold text between
        // them both readers keep the nesting.
        {"<h2 id=\"e\">Right <b>side</b></h2>", "e",
         "<ul data-kid=\"900\"><li data-kid=\"901\">one</li></ul><h2 data-kid=\"902\"><br "
         "data-kid=\"903\"></h2>Right <b data-kid=\"904\">side</b>",
         "e", true},
        {"<h2 id=\"e\">Right side</h2>", "e",
         "Right <b data-kid=\"900\"><h3 data-kid=\"901\">side</h3></b>", "e", false},
        // The engine's Enter leaves a list inside own elements, or inside a
        // bold text, in a paragraph: a browser's reader ends the paragraph
        // at the list, ours does not; the list goes where an insertion
        // there puts it (after the own elements, the paragraph split).
        {"<div id=\"d\"><p id=\"p\">Unit 7<zun:atr id=\"o\" atrtype=\"name\"><zun:atr "
         "id=\"e\" atrtype=\"name\">Unit</zun:atr> 7</zun:atr> end</p></div>",
         "e", "Unit <ul data-kid=\"900\"><li data-kid=\"901\">item</li></ul>", "d", true},
        {"<div id=\"d\"><p id=\"p\">one <b id=\"e\">two</b> three</p></div>", "e",
         "tw<ul data-kid=\"900\"><li data-kid=\"901\">o</li></ul>", "d", true},
        // The body's own report, read in place, moved as the reader moves it.
        {"<p id=\"e\">one</p>", "body",
         "<p data-kid=\"%1\">one<ul data-kid=\"900\"><li data-kid=\"901\">x</li></ul></p>", "body",
         true},
    };
    for (const auto &c : cases) {
        uint64_t next = 1;
        const auto doc = numberedPage(c.page, &next);
        ASSERT_TRUE(doc);
        _xmlNode *reported =
            QByteArray(c.reported) == "body" ? doc->body().node() : byId(*doc, c.reported);
        _xmlNode *taker = QByteArray(c.taker) == "body" ? doc->body().node() : byId(*doc, c.taker);
        ASSERT_TRUE(reported && taker) << c.page;
        const uint64_t takerId = HtmlSurfaceIds::idOf(taker);
        const HtmlSurfaceIds::ElementState state{
            HtmlSurfaceIds::stateOf(*doc, reported).attributes,
            withNumbers(*doc, QString::fromUtf8(c.content), {QStringLiteral("e")})};
        const auto taken = HtmlSurfaceReading::take(*doc, reported, state, &next);
        ASSERT_TRUE(taken) << c.page;
        EXPECT_EQ(HtmlSurfaceIds::idOf(taken->element), takerId) << c.page << " " << c.content;
        EXPECT_EQ(taken->surfaceDiffers, c.surfaceDiffers) << c.page << " " << c.content;
        EXPECT_EQ(taken->after, HtmlSurfaceIds::stateOf(*doc, taken->element));
        EXPECT_NE(taken->after, taken->before);
        EXPECT_TRUE(readsBackAsItself(*doc)) << c.page << " " << c.content << "\n"
                                             << HtmlSurfaceIds::surfaceBytes(*doc).constData();
        EXPECT_FALSE(holdsABlockInAParagraph(*doc))
            << c.page << " " << c.content << "\n"
            << HtmlSurfaceIds::surfaceBytes(*doc).constData();
        // What the element held before is what the taker held before it.
        HtmlSurfaceIds::applyState(*doc, taken->element, taken->before, &next);
        EXPECT_EQ(doc->body().innerHtml(), numberedPage(c.page, &next)->body().innerHtml());
        // The text the surface shows is all kept.
        const QString text = QString::fromUtf8(c.content).replace(QRegularExpression("<[^>]*>"),
                                                                  QStringLiteral(" "));
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_TRUE(taken->after.content.contains(word)) << word.toStdString();
    }
}

// A page whose file nests what a browser's reader ends is held, from its
// opening, in the shape a report of the same content is read into: the
// surface, served the tree, shows what the tree holds. Nestings both
// readers keep stay.
TEST(HtmlSurfaceReadingTest, APageOpenedIsHeldInTheShapeItsReportWouldBeReadInto)
{
    const struct
    {
        const char *file; // the body's content
        const char *held; // null: as the file has it
    } cases[] = {
        {"<h2>a<h2>b</h2></h2><p>c</p>", "<h2>ab</h2><p>c</p>"},
        {"<h1>a<h3>b</h3>c</h1>", "<h1>abc</h1>"},
        {"<h2>a<b><h3>b</h3></b></h2>", nullptr},
        {"<a href=\"1\">x<div><a href=\"2\">y</a></div></a>", "<a href=\"1\">x<div>y</div></a>"},
        {"<ul><li>a<b><li>b</li></b>c</li></ul>", "<ul><li>a<b>b</b>c</li></ul>"},
        {"<ul><li>a<ul><li>b</li></ul></li></ul>", nullptr},
        {"<div><td>x</td></div>", "<div>x</div>"},
        {"<p>a<b><div>x</div></b>c</p>", "<p>a</p><div>x</div><p><b></b>c</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray file = QByteArray("<html><body>") + c.file + "</body></html>";
        const auto opened = HtmlDocument::fromBytes(file);
        ASSERT_TRUE(opened);
        HtmlSurfaceReading::readAsShown(*opened);
        EXPECT_EQ(opened->body().innerHtml().toStdString(), c.held ? c.held : c.file);

        // The same content reported by the surface for the body.
        uint64_t next = 1;
        const auto reported = numberedPage("", &next);
        const HtmlSurfaceIds::ElementState state{{}, QString::fromUtf8(c.file)};
        ASSERT_TRUE(HtmlSurfaceReading::take(*reported, reported->body().node(), state, &next));
        EXPECT_EQ(reported->body().innerHtml().toStdString(),
                  opened->body().innerHtml().toStdString());
    }
}
