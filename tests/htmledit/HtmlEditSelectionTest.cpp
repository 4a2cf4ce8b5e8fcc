#include <HtmlEditSelection.h>
#include <HtmlSurfaceIds.h>

#include <HtmlDocument.h>

#include <gtest/gtest.h>

namespace {

const char *const Page =
    "<html><body><p id=\"p\">ab<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh</p>"
    "<p id=\"q\">xy<a id=\"e\" name=\"n\"></a>z</p></body></html>";

struct Fixture
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(Page);
    uint64_t next = 1;

    Fixture() { HtmlSurfaceIds::assign(*doc, &next); }

    HtmlElement element(const QString &id) const
    {
        for (const HtmlElement &element : doc->all()) {
            if (element.attribute(QStringLiteral("id")) == id)
                return element;
        }
        return HtmlElement();
    }
    // The id of the element of that HTML id; an unknown one names nothing.
    uint64_t idOf(const QString &id) const
    {
        return id == QLatin1String("stale") ? 999999 : HtmlSurfaceIds::idOf(element(id).node());
    }
    HtmlEditSelection selection(HtmlEditSelection::Type type, const QString &anchor,
                                int anchorOffset, const QString &focus, int focusOffset) const
    {
        HtmlEditSelection selection;
        selection.type = type;
        selection.anchor = anchor.isEmpty() ? 0 : idOf(anchor);
        selection.anchorOffset = anchorOffset;
        selection.focus = focus.isEmpty() ? 0 : idOf(focus);
        selection.focusOffset = focusOffset;
        return selection;
    }
    QString html(const QString &id) const { return element(id).innerHtml(); }
};

using Type = HtmlEditSelection::Type;

} // namespace

// Positions count characters of text, a picture as one: "ab" 2, "cd" 2,
// "ef" 2, the picture 1, "gh" 2 in the first paragraph.
TEST(HtmlEditSelectionTest,
     TheSelectedElementIsTheSelectedOneTheEmptyLinkBeforeTheCaretOrTheCommonOne)
{
    const struct
    {
        const char *what;
        Type type;
        const char *anchor;
        int anchorOffset;
        const char *focus;
        int focusOffset;
        const char *expected; // the HTML id; empty: none
    } cases[] = {
        {"a caret in bold text", Type::None, "b", 1, "b", 1, "b"},
        {"a text from the paragraph into the bold", Type::Text, "p", 1, "b", 1, "p"},
        {"a text over two paragraphs", Type::Text, "p", 1, "q", 1, "body"},
        {"a picture selected whole", Type::Control, "i", 0, "i", 0, "i"},
        {"a caret right after an empty link", Type::None, "q", 2, "q", 2, "e"},
        {"a caret elsewhere beside the empty link", Type::None, "q", 1, "q", 1, "q"},
        {"an element undone away", Type::None, "stale", 0, "stale", 0, ""},
        {"nothing reported", Type::None, "", 0, "", 0, ""},
    };
    for (const auto &c : cases) {
        Fixture f;
        ASSERT_NE(f.doc, nullptr);
        const HtmlEditSelection selection =
            f.selection(c.type, QString::fromLatin1(c.anchor), c.anchorOffset,
                        QString::fromLatin1(c.focus), c.focusOffset);
        _xmlNode *found = HtmlEditSelect::selectedElement(*f.doc, selection);
        const QString expected = QString::fromLatin1(c.expected);
        if (expected.isEmpty())
            EXPECT_EQ(found, nullptr) << c.what;
        else if (expected == QLatin1String("body"))
            EXPECT_EQ(found, f.doc->body().node()) << c.what;
        else
            EXPECT_EQ(found, f.element(expected).node()) << c.what;
    }
}

TEST(HtmlEditSelectionTest, InsertedHtmlReplacesTheSelectionAndGetsIds)
{
    const struct
    {
        const char *what;
        Type type;
        const char *anchor;
        int anchorOffset;
        const char *focus;
        int focusOffset;
        const char *html;
        const char *container; // the HTML id of the element changed, "body"
        int caret;
        const char *p; // the paragraphs afterwards
        const char *q;
    } cases[] = {
        {"a caret in text", Type::None, "p", 1, "p", 1, "<i>X</i>", "p", 2,
         "a<i>X</i>b<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a caret right after the bold stays inside it", Type::None, "b", 2, "b", 2, "Y", "b", 3,
         "ab<b id=\"b\">cdY</b>ef<img id=\"i\" src=\"x.png\">gh", "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a text into the bold", Type::Text, "p", 1, "b", 1, "<i>X</i>", "p", 2,
         "a<i>X</i><b id=\"b\">d</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"the same text selected backwards", Type::Text, "b", 1, "p", 1, "<i>X</i>", "p", 2,
         "a<i>X</i><b id=\"b\">d</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a picture selected whole", Type::Control, "i", 0, "i", 0, "<hr>", "p", 7,
         "ab<b id=\"b\">cd</b>ef<hr>gh", "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a text over two paragraphs", Type::Text, "p", 7, "q", 1, "<i>X</i>", "body", 8,
         "ab<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\"><i>X</i>",
         "y<a id=\"e\" name=\"n\"></a>z"},
        {"nothing selected yet: at the top of the page", Type::None, "", 0, "", 0, "<h1>T</h1>",
         "body", 1, "ab<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"a row into a paragraph's text is its cells' text", Type::None, "p", 1, "p", 1,
         "<tr><td>X</td><td><i>Y</i></td></tr>", "p", 3,
         "aX<i>Y</i>b<b id=\"b\">cd</b>ef<img id=\"i\" src=\"x.png\">gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
        {"an empty text deletes the selection", Type::Text, "p", 0, "p", 7, "", "p", 0, "gh",
         "xy<a id=\"e\" name=\"n\"></a>z"},
    };
    for (const auto &c : cases) {
        Fixture f;
        ASSERT_NE(f.doc, nullptr);
        const HtmlEditSelection selection =
            f.selection(c.type, QString::fromLatin1(c.anchor), c.anchorOffset,
                        QString::fromLatin1(c.focus), c.focusOffset);
        const uint64_t nextBefore = f.next;
        const HtmlEditSelect::Insertion done = HtmlEditSelect::insertHtml(
            *f.doc, HtmlEditSelect::span(*f.doc, selection), QString::fromLatin1(c.html), &f.next);
        const QString container = QString::fromLatin1(c.container);
        EXPECT_EQ(done.element, container == QLatin1String("body") ? f.doc->body().node()
                                                                   : f.element(container).node())
            << c.what;
        EXPECT_EQ(done.caret, c.caret) << c.what;
        EXPECT_EQ(f.html(QStringLiteral("p")), QString::fromLatin1(c.p)) << c.what;
        EXPECT_EQ(f.html(QStringLiteral("q")), QString::fromLatin1(c.q)) << c.what;
        // Every element made has an id of its own.
        for (const HtmlElement &element : f.doc->all())
            EXPECT_NE(HtmlSurfaceIds::idOf(element.node()), 0u) << c.what;
        if (QByteArray(c.html).contains('<')) {
            EXPECT_GT(f.next, nextBefore) << c.what;
        }
    }

    // An element the selection names that is gone changes nothing.
    Fixture f;
    const QByteArray before = f.doc->toBytes();
    const HtmlEditSelect::Insertion done = HtmlEditSelect::insertHtml(
        *f.doc,
        HtmlEditSelect::span(*f.doc, f.selection(Type::None, QStringLiteral("stale"), 0,
                                                 QStringLiteral("stale"), 0)),
        QStringLiteral("X"), &f.next);
    EXPECT_EQ(done.element, nullptr);
    EXPECT_EQ(f.doc->toBytes(), before);
}

// A span's ends are those of the selection in its elements' common one, in
// order, kept within it: an offset beyond its end (a report of a longer
// text than the tree holds now) stands at the end, one before its start at
// the start; where nothing is selected, a caret at the top of the body.
TEST(HtmlEditSelectionTest, ASpansEndsAreKeptWithinItsElement)
{
    Fixture f;
    const struct
    {
        const char *anchor;
        int anchorOffset;
        const char *focus;
        int focusOffset;
        const char *in; // "" for the body
        int start;
        int end;
    } cases[] = {
        {"p", 3, "p", 3, "p", 3, 3},  {"p", 5, "p", 3, "p", 3, 5}, {"p", 3, "p", 100, "p", 3, 9},
        {"p", -2, "p", 4, "p", 0, 4}, {"p", 9, "p", 9, "p", 9, 9}, {"q", 50, "q", 50, "q", 3, 3},
        {"b", 1, "q", 1, "", 3, 10},  {"", 0, "", 0, "", 0, 0},
    };
    for (const auto &c : cases) {
        const HtmlEditSelect::Span span = HtmlEditSelect::span(
            *f.doc, f.selection(Type::Text, QLatin1String(c.anchor), c.anchorOffset,
                                QLatin1String(c.focus), c.focusOffset));
        const _xmlNode *in = *c.in ? f.element(QLatin1String(c.in)).node() : f.doc->body().node();
        EXPECT_EQ(span.container, in) << c.anchor << c.anchorOffset << c.focus << c.focusOffset;
        EXPECT_EQ(span.start, c.start) << c.anchor << c.anchorOffset << c.focus << c.focusOffset;
        EXPECT_EQ(span.end, c.end) << c.anchor << c.anchorOffset << c.focus << c.focusOffset;
    }
}

// The link a span meets, as the text page of the palette asks for it. The
// text before the first link holds a character of two positions (as the
// surface counts), so that counting bytes or characters would be off.
TEST(HtmlEditSelectionTest, TheLinkASpanMeetsIsFoundByThePositionsOfItsText)
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><body><p id=\"p\">ab\xF0\x9F\x98\x80<a id=\"x\" href=\"1\">cd</a>ef"
        "<a id=\"y\" name=\"n\"></a>gh<a id=\"z\" href=\"2\">ij</a></p></body></html>");
    ASSERT_NE(doc, nullptr);
    const auto byId = [&](const char *id) {
        for (const HtmlElement &element : doc->all()) {
            if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
                return element.node();
        }
        return static_cast<_xmlNode *>(nullptr);
    };
    // "ab" and the face take 0..4, the first link 4..6, "ef" 6..8, the
    // empty anchor stands at 8, "gh" 8..10, the last link 10..12.
    const struct
    {
        const char *in;
        int start;
        int end;
        const char *meets; // none: nullptr
    } cases[] = {
        {"p", 5, 5, "x"},  {"p", 4, 4, nullptr}, {"p", 8, 8, "y"},  {"p", 11, 11, "z"},
        {"p", 5, 11, "x"}, {"p", 6, 8, nullptr}, {"p", 7, 10, "y"}, {"p", 12, 12, nullptr},
        {"x", 0, 1, "x"},  {"p", 0, 4, nullptr}, {"p", 9, 12, "z"},
    };
    for (const auto &c : cases) {
        const HtmlEditSelect::Span span{byId(c.in), c.start, c.end};
        EXPECT_EQ(HtmlEditSelect::meeting(span, QStringLiteral("a")),
                  c.meets ? byId(c.meets) : nullptr)
            << c.in << " " << c.start << ".." << c.end;
    }
    EXPECT_EQ(HtmlEditSelect::textUnits(byId("p")), 12);
}

// Content for a caret in a table's frame (before its first row) goes where
// a page's reader shows it, before the table; rows and cells, and every
// caret in a cell's text or after a cell's last picture, stay where they
// are.
TEST(HtmlEditSelectionTest, ContentForAPlaceBetweenRowsGoesBeforeTheTable)
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><body><p id=\"a\">x</p><table id=\"t\"><tr id=\"r\"><td id=\"c\">ab"
        "<img id=\"i\" src=\"p.gif\"></td></tr></table><p id=\"b\">y</p></body></html>");
    ASSERT_NE(doc, nullptr);
    uint64_t next = 1;
    HtmlSurfaceIds::assign(*doc, &next);
    const auto byId = [&](const char *id) {
        for (const HtmlElement &element : doc->all()) {
            if (element.attribute(QStringLiteral("id")) == QLatin1String(id))
                return element.node();
        }
        return static_cast<_xmlNode *>(nullptr);
    };
    _xmlNode *body = doc->body().node();
    // "x" takes 0..1 of the body, the table 1..4 ("ab" and the picture).
    const struct
    {
        const char *in;
        int at;
        const char *html;
        _xmlNode *container; // null: the span stays
        int position;
    } cases[] = {
        {"t", 0, "<p>new</p>", body, 1},
        {"t", 0, "text", body, 1},
        {"r", 0, "<b>new</b>", body, 1},
        {"t", 3, "<p>new</p>", nullptr, 0}, // after the cell's picture
        {"r", 3, "<b>new</b>", nullptr, 0},
        {"t", 3, "<tr><td>z</td></tr>", nullptr, 0},
        {"c", 1, "<b>new</b>", nullptr, 0},
        {"t", 1, "<b>new</b>", nullptr, 0}, // in the cell's text
        {"b", 0, "<b>new</b>", nullptr, 0},
    };
    for (const auto &c : cases) {
        const HtmlEditSelect::Span span{byId(c.in), c.at, c.at};
        const HtmlEditSelect::Span placed =
            HtmlEditSelect::insertionSpan(span, QString::fromLatin1(c.html));
        EXPECT_EQ(placed.container, c.container ? c.container : span.container) << c.in << c.html;
        EXPECT_EQ(placed.start, c.container ? c.position : span.start) << c.in << c.html;
        EXPECT_EQ(placed.end, placed.start);
    }
    // Inserted there, the tree holds what a reader of the saved page shows.
    const QString html = QStringLiteral("<p id=\"n\">new</p>");
    const HtmlEditSelect::Span placed = HtmlEditSelect::insertionSpan({byId("t"), 0, 0}, html);
    ASSERT_NE(HtmlEditSelect::insertHtml(*doc, placed, html, &next).element, nullptr);
    const QByteArray saved = doc->toBytes();
    EXPECT_LT(saved.indexOf("id=\"n\""), saved.indexOf("<table")) << saved.constData();
    EXPECT_EQ(HtmlDocument::fromBytes(saved)->body().innerHtml(), doc->body().innerHtml());
    // A selection from there into the cell's text: what it holds goes, and
    // what comes stands before the table too.
    const QString more = QStringLiteral("<p id=\"m\">more</p>");
    const HtmlEditSelect::Span over = HtmlEditSelect::insertionSpan({byId("t"), 0, 1}, more);
    EXPECT_EQ(over.container, body);
    ASSERT_NE(HtmlEditSelect::insertHtml(*doc, over, more, &next).element, nullptr);
    const QByteArray after = doc->toBytes();
    EXPECT_LT(after.indexOf("id=\"m\""), after.indexOf("<table")) << after.constData();
    EXPECT_EQ(HtmlElement(byId("c")).innerText(), QStringLiteral("b")) << after.constData();
    EXPECT_EQ(HtmlDocument::fromBytes(after)->body().innerHtml(), doc->body().innerHtml());
}

// Blocks inserted into a paragraph (a heading, a bold text) end it there
// and the rest goes on after them, as a page's reader and the surface read
// such content: the tree holds what they show, and reading its page back
// gives the same tree. An element that holds blocks is not split, nor is
// an own element.
TEST(HtmlEditSelectionTest, BlocksInsertedIntoAParagraphSplitIt)
{
    const struct
    {
        const char *body;
        int at; // in the element of id "p"
        const char *html;
        const char *expected;
    } cases[] = {
        {"<h1 id=\"p\">abcd</h1>", 2, "<p>new</p>", "<h1 id=\"p\">ab</h1><p>new</p><h1>cd</h1>"},
        {"<p id=\"p\">ab cd</p>", 2, "<hr>", "<p id=\"p\">ab</p><hr><p> cd</p>"},
        {"<div><b id=\"p\">abcd</b></div>", 1, "<table><tr><td>x</td></tr></table>",
         "<div><b id=\"p\">a</b><table><tr><td>x</td></tr></table><b>bcd</b></div>"},
        {"<p id=\"p\">ab<br>cd</p>", 3, "<table><tr><td>x</td></tr></table>",
         "<p id=\"p\">ab<br></p><table><tr><td>x</td></tr></table><p>cd</p>"},
        {"<div id=\"p\">abcd</div>", 2, "<p>new</p>", "<div id=\"p\">ab<p>new</p>cd</div>"},
        {"<p id=\"p\">abcd</p>", 2, "<p>new</p>", "<p id=\"p\">ab</p><p>new</p><p>cd</p>"},
        {"<p id=\"p\">ab<b>cd</b>ef</p>", 3, "<ul><li>x</li></ul>",
         "<p id=\"p\">ab<b>c</b></p><ul><li>x</li></ul><p><b>d</b>ef</p>"},
        {"<p id=\"p\">abcd</p>", 0, "<p>new</p>", "<p>new</p><p id=\"p\">abcd</p>"},
        {"<p id=\"p\">abcd</p>", 4, "<p>new</p>", "<p id=\"p\">abcd</p><p>new</p>"},
        {"<p id=\"p\">abcd</p>", 2, "<b>new</b>", "<p id=\"p\">ab<b>new</b>cd</p>"},
        // An own element is never split: the blocks go after it.
        {"<p>a<zun:atr id=\"p\">b<b>cd</b></zun:atr>e</p>", 2, "<p>new</p>",
         "<p>a<zun:atr id=\"p\">b<b>cd</b></zun:atr></p><p>new</p><p>e</p>"},
        {"<div><zun:atr id=\"p\">abcd</zun:atr></div>", 2, "<p>new</p>",
         "<div><zun:atr id=\"p\">ab<p>new</p>cd</zun:atr></div>"},
    };
    for (const auto &c : cases) {
        std::unique_ptr<HtmlDocument> doc =
            HtmlDocument::fromBytes(QByteArray("<html><body>") + c.body + "</body></html>");
        ASSERT_NE(doc, nullptr);
        uint64_t next = 1;
        HtmlSurfaceIds::assign(*doc, &next);
        _xmlNode *paragraph = nullptr;
        for (const HtmlElement &element : doc->all()) {
            if (element.attribute(QStringLiteral("id")) == QLatin1String("p"))
                paragraph = element.node();
        }
        const QString html = QString::fromLatin1(c.html);
        const HtmlEditSelect::Span span =
            HtmlEditSelect::insertionSpan({paragraph, c.at, c.at}, html);
        const HtmlEditSelect::Insertion done = HtmlEditSelect::insertHtml(*doc, span, html, &next);
        ASSERT_NE(done.element, nullptr) << c.body << " + " << c.html;
        QString body = doc->body().innerHtml();
        body.remove(QLatin1Char('\n'));
        EXPECT_EQ(body, QString::fromLatin1(c.expected)) << c.body << " + " << c.html;
        EXPECT_EQ(HtmlDocument::fromBytes(doc->toBytes())->body().innerHtml(),
                  doc->body().innerHtml());
        for (const HtmlElement &element : doc->all())
            EXPECT_NE(HtmlSurfaceIds::idOf(element.node()), 0u) << qPrintable(element.tagName());
    }
}

// What Del (forward) and Backspace find beside a caret: the picture or line
// break right there, never one a character away.
TEST(HtmlEditSelectionTest, TheElementBesideACaretIsTheOneRightThere)
{
    std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(
        "<html><body><p id=\"p\">ab<img id=\"i\" src=\"x.png\">cd<b>e<br id=\"r\"></b></p>"
        "</body></html>");
    ASSERT_NE(doc, nullptr);
    _xmlNode *paragraph = doc->tags(QStringLiteral("p")).value(0).node();
    const auto idAt = [&](int at, bool forward) {
        const HtmlElement found(HtmlEditSelect::atomicBeside({paragraph, at, at}, forward));
        return found.isNull() ? QString() : found.attribute(QStringLiteral("id"));
    };
    // "ab" 0..2, the picture 2..3, "cd" 3..5, "e" 5..6, the break 6..7.
    const struct
    {
        int at;
        bool forward;
        const char *id; // empty: none
    } cases[] = {
        {2, true, "i"}, {3, false, "i"}, {1, true, ""}, {2, false, ""}, {3, true, ""},
        {6, true, "r"}, {7, false, "r"}, {7, true, ""}, {0, false, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(idAt(c.at, c.forward), QLatin1String(c.id)) << c.at << " " << c.forward;

    // A picture's map shows nothing: beside it the caret is beside what
    // stands on its far side.
    doc = HtmlDocument::fromBytes(
        "<html><body><p id=\"p\">ab<img id=\"i\" src=\"x.png\" usemap=\"#m\"><map name=\"m\">"
        "<area id=\"a1\"><area id=\"a2\"></map>cd</p></body></html>");
    ASSERT_NE(doc, nullptr);
    paragraph = doc->tags(QStringLiteral("p")).value(0).node();
    // "ab" 0..2, the picture 2..3, the areas 3..5, "cd" 5..7.
    const struct
    {
        int at;
        bool forward;
        const char *id;
    } besideMaps[] = {
        {5, false, "i"},
        {3, false, "i"},
        {2, true, "i"},
        {3, true, ""},
    };
    for (const auto &c : besideMaps)
        EXPECT_EQ(idAt(c.at, c.forward), QLatin1String(c.id)) << c.at << " " << c.forward;
}
