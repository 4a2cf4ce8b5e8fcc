#pragma once

#include <QByteArray>
#include <QString>

// Pages of about 1 MB in the three shapes a real site gives the HTML editor:
// a table of rows, each with a bound own element and a text cell (5 elements
// a row); the same rows as paragraphs; and the start page the site export
// writes for a large project, one list item with a link per object. Every
// element the benchmarks put the caret into has an id: "c<row>" for a row's
// text cell or paragraph, "l<item>" for an item's link.
namespace HtmlLargePages {

enum Shape {
    Table,
    Paragraphs,
    SiteIndex
};

inline const char *nameOf(Shape shape)
{
    return shape == Table ? "table" : shape == Paragraphs ? "paragraphs" : "site index";
}

// The element in the page's middle that the benchmarks type into: a text
// cell, a paragraph or a link; and whether what is typed at its end is read
// from its parent (a key typed at a link's end goes after the link, into its
// list item).
inline QString typingTarget(Shape shape)
{
    return shape == SiteIndex ? QStringLiteral("l8600") : QStringLiteral("c2500");
}
inline bool typedIntoParent(Shape shape)
{
    return shape == SiteIndex;
}

inline QByteArray page(Shape shape, int rows = 5000, int items = 17240)
{
    QByteArray html = "<html xmlns:zun=\"http://www.kalvenorium.example/zun\">\n<head><meta"
                      " http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                      "<title>Large page</title></head>\n<body>\n<h1>Large page</h1>\n";
    const QByteArray filler = "Text of the unit, as a site page describes it at some length"
                              " with a few more words.";
    if (shape == SiteIndex) {
        html += "<ul>\n";
        for (int i = 0; i < items; ++i) {
            const QByteArray n = QByteArray::number(i);
            html += "<li><a id=\"l" + n + "\" href=\"objects/o" + n + ".htm\">Object " + n
                    + "</a></li>\n";
        }
        return html + "</ul>\n</body></html>\n";
    }
    if (shape == Table)
        html += "<table border=\"1\">\n";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray own = "<zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\"" + n
                               + "\">Unit " + n + "</zun:atr>";
        if (shape == Table)
            html += "<tr><td>" + own + "</td><td id=\"c" + n + "\"><b>Unit</b> " + filler
                    + "</td></tr>\n";
        else
            html += "<p id=\"c" + n + "\">" + own + " <b>Unit</b> " + filler + "</p>\n";
    }
    if (shape == Table)
        html += "</table>\n";
    return html + "</body></html>\n";
}

} // namespace HtmlLargePages
