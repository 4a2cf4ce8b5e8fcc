#pragma once

#include <QString>

#include <cstdint>

class HtmlDocument;
struct _xmlNode;

// The selection of an editor view as the surface last reported it. It
// holds element ids, never nodes: an undo or a mirrored block may replace
// the elements it names, and then the ids simply find nothing.
//
// Each end is an element and a position in it counted in characters of its
// text, every empty element that stands for content of its own (a picture,
// a line break) counting as one; the surface counts alike, so a position
// means the same in the tree as in the surface.
struct HtmlEditSelection
{
    enum Type {
        None,
        Text,
        Control
    };

    QString document; // the path of the (frame) document; empty: none yet
    Type type = None; // Control: one element (a picture) is selected whole
    uint64_t anchor = 0;
    int anchorOffset = 0;
    uint64_t focus = 0;
    int focusOffset = 0;

    // A caret, or no selection at all.
    bool isCollapsed() const
    {
        return type != Control && anchor == focus && anchorOffset == focusOffset;
    }
    static Type typeOf(const QString &name);
};

// The selection's operations on a document's tree.
namespace HtmlEditSelect {

// The characters a node stands for in positions.
int textUnits(const _xmlNode *node);

// The element the user works on: the one selected whole, else the empty
// link or model element right before a caret, else the innermost element
// that holds both ends. Null when the selection names no element of the
// tree.
_xmlNode *selectedElement(const HtmlDocument &doc, const HtmlEditSelection &selection);

// The element itself or its nearest ancestor of that local name (without
// regard to case: "atr" finds "zun:atr"); null when none.
_xmlNode *enclosing(_xmlNode *element, const QString &localName);

// The innermost element that holds the whole selection and the selection's
// start and end in it; a null element when the selection names no element
// of the tree. With nothing reported yet, the start of the body.
struct Span
{
    _xmlNode *container = nullptr;
    int start = 0;
    int end = 0;
};
Span span(const HtmlDocument &doc, const HtmlEditSelection &selection);

// Where content inserted at the span goes, so that the page read back shows
// it there too: a caret between a table's rows (or in a row beside its
// cells) cannot hold a paragraph or text, which a page's reader moves before
// the table, and so the insertion goes before the table itself. Rows and
// cells stay where the caret is, and so does every other span.
Span insertionSpan(const Span &span, const QString &html);

// Replaces the span (or inserts at a caret) by the HTML's nodes; new
// elements get ids. The span's element and the caret's position in it after
// the inserted nodes; a null element when nothing could be inserted (the
// tree is as it was).
struct Insertion
{
    _xmlNode *element = nullptr;
    int caret = 0;
};
Insertion insertHtml(HtmlDocument &doc, const Span &span, const QString &html, uint64_t *nextId);

// Moves each block that stands in a paragraph through own elements or
// elements for text alone (the engine's editing leaves a list there, which
// our reader keeps but a browser's does not: it ends the paragraph at the
// list) to where an insertion of it would go: after the own elements, the
// paragraph and the elements for text alone split around it. Every element
// inside `holder` is looked at.
void blocksOutOfParagraphs(_xmlNode *holder);

// The HTML of what the span covers, the tree left as it is: the elements that
// hold one of its ends come along with the part of their content inside it
// (a selection from the middle of one paragraph into the next gives both
// paragraphs in part). Empty for a caret or a span that names no element.
QString spanHtml(const HtmlDocument &doc, const Span &span);

// Removes the element's own tags, its content taking its place. The nodes
// now standing where the content went, in order: a text that joined the text
// before the element is named by the node it joined (it is freed itself).
QList<_xmlNode *> unwrap(_xmlNode *element);

// Puts what the span holds into a new element of that tag, which takes its
// place; a span that cuts through an element takes that element whole, a
// caret gets an empty element. The new element; null without a span.
_xmlNode *wrap(HtmlDocument &doc, const Span &span, const QString &tag);

// The element without content (a picture, a line break) that stands right
// after the position of the container (forward) or right before it; null
// when text or nothing stands there.
_xmlNode *atomicBeside(const Span &caret, bool forward);

// The first element of that local name that holds or meets the span: the
// one around it, else the first inside it that shares some of its text (or
// stands at a caret). Null when none.
_xmlNode *meeting(const Span &span, const QString &localName);

} // namespace HtmlEditSelect
