#include "HtmlEditSelection.h"

#include "HtmlSurfaceIds.h"

#include <HtmlDocument.h>
#include <HtmlElement.h>
#include <HtmlParser.h>

#include <libxml/tree.h>

#include <QRegularExpression>
#include <QSet>

#include <cstring>

#include <algorithm>

#include <utility>

HtmlEditSelection::Type HtmlEditSelection::typeOf(const QString &name)
{
    if (name == QLatin1String("Text"))
        return Text;
    if (name == QLatin1String("Control"))
        return Control;
    return None;
}

namespace HtmlEditSelect {

namespace {

QString localName(const xmlNode *node)
{
    const QString name = QString::fromUtf8(reinterpret_cast<const char *>(node->name));
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1);
}

// The same without a copy, for the walks that look at every node of a page:
// "atr" of "zun:atr".
const char *localPart(const xmlNode *node)
{
    const char *name = reinterpret_cast<const char *>(node->name);
    const char *colon = name ? std::strrchr(name, ':') : nullptr;
    return colon ? colon + 1 : name;
}

// A name, not a QByteArray: the tests of a node's kind (a block, a table's
// part) ask for up to twenty names per node, and a copy of each per ask
// cost more than the walks they are part of.
bool isNamed(const xmlNode *node, const char *latin1Name)
{
    return node->type == XML_ELEMENT_NODE && qstricmp(localPart(node), latin1Name) == 0;
}

bool isText(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

QString textOf(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->content));
}

// The characters of a text as positions count them (UTF-16 units, as the
// surface counts), read off its UTF-8 bytes without decoding them: a
// character of four bytes is two units, every other one unit.
int textLength(const xmlNode *node)
{
    int units = 0;
    for (const xmlChar *byte = node->content; byte && *byte; ++byte) {
        if ((*byte & 0xC0) != 0x80)
            units += *byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// Elements without content that stand for one position of their own. The
// surface's bridge script counts the same ones.
bool isAtomic(const xmlNode *node)
{
    if (node->type != XML_ELEMENT_NODE)
        return false;
    static const char *const atomic[] = {"area", "br", "embed", "hr", "img", "input", "wbr"};
    const char *name = localPart(node);
    for (const char *tag : atomic) {
        if (qstricmp(name, tag) == 0)
            return true;
    }
    return false;
}

// The positions a leaf takes: a text its characters, an element without
// content one; 0 for every other node.
int leafUnits(const xmlNode *node)
{
    if (isText(node))
        return textLength(node);
    return isAtomic(node) ? 1 : 0;
}

// Visits the nodes inside the container in document order, each with the
// position at its start and the positions it takes as a leaf; `visit`
// answers true to stop there. The position where the walk stopped, or the
// container's length when it went through. Every lookup of a position goes
// through here, so that all count as the surface does; a loop, not a
// recursion, as a page may nest deeper than the stack goes.
template <typename Visit>
int walkPositions(const xmlNode *container, Visit &&visit)
{
    int position = 0;
    const xmlNode *cur = container->children;
    while (cur) {
        const int units = leafUnits(cur);
        if (visit(cur, position, units))
            return position;
        position += units;
        if (units == 0 && cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (!cur->next) {
            cur = cur->parent;
            if (cur == container)
                return position;
        }
        cur = cur->next;
    }
    return position;
}

// A position in the tree: before `before` among the children of `parent`,
// at its end when `before` is null.
struct Boundary
{
    xmlNodePtr parent;
    xmlNodePtr before;
};

// The characters from the start of `container` to the start of its
// descendant `node`.
int unitsBefore(const xmlNode *container, const xmlNode *node)
{
    int units = 0;
    for (const xmlNode *cur = node; cur && cur != container; cur = cur->parent) {
        for (const xmlNode *sibling = cur->prev; sibling; sibling = sibling->prev)
            units += textUnits(sibling);
    }
    return units;
}

// Links the node into `parent` before `before` (at the end when null) as it
// is: libxml2's own insertion would merge neighbouring texts, and the
// positions of the operation in progress lie between them.
void linkBefore(xmlNodePtr parent, xmlNodePtr before, xmlNodePtr node)
{
    node->parent = parent;
    node->next = before;
    node->prev = before ? before->prev : parent->last;
    if (node->prev)
        node->prev->next = node;
    else
        parent->children = node;
    if (before)
        before->prev = node;
    else
        parent->last = node;
}

// Splits the text at a character; the second part, which follows it.
xmlNodePtr splitText(xmlNodePtr node, int at)
{
    const QString text = textOf(node);
    const QByteArray head = text.left(at).toUtf8();
    const QByteArray tail = text.mid(at).toUtf8();
    xmlNodePtr rest = xmlNewDocTextLen(
        node->doc, reinterpret_cast<const xmlChar *>(tail.constData()), int(tail.size()));
    xmlNodeSetContentLen(node, reinterpret_cast<const xmlChar *>(head.constData()),
                         int(head.size()));
    linkBefore(node->parent, node->next, rest);
    return rest;
}

// Where a position of the container lies, the tree left as it is: inside
// a text (`text`, `at` characters into it), else at the boundary. Of the
// boundaries a position has (before or after a tag), the first in document
// order: a caret after "ab" in "ab<b>cd</b>" stays outside the bold text,
// one after "cd" inside it, and one after a picture beside it, in the
// picture's parent. The surface's bridge script places a caret alike.
struct Place
{
    Boundary boundary;
    xmlNodePtr text = nullptr;
    int at = 0;
};

Place placeAt(xmlNodePtr container, int offset)
{
    Place place{{container, nullptr}};
    walkPositions(container, [&](const xmlNode *node, int position, int units) {
        auto *cur = const_cast<xmlNodePtr>(node);
        if (position >= offset)
            place.boundary = {cur->parent, cur};
        else if (offset < position + units)
            place = {{cur->parent, cur}, cur, offset - position}; // inside a text
        else if (units > 0 && offset == position + units)
            place.boundary = {cur->parent, cur->next};
        else
            return false;
        return true;
    });
    return place;
}

// The boundary at a position of the container, splitting a text there.
Boundary locate(xmlNodePtr container, int offset)
{
    const Place place = placeAt(container, offset);
    return place.text ? Boundary{place.text->parent, splitText(place.text, place.at)}
                      : place.boundary;
}

// The element a position of the container lies in directly.
xmlNodePtr parentAt(xmlNodePtr container, int offset)
{
    const Place place = placeAt(container, offset);
    return place.text ? place.text->parent : place.boundary.parent;
}

// The parts of a table that hold only other parts of it: between them, or
// beside a row's cells, there is no place for content.
bool isTableFrame(const xmlNode *node)
{
    for (const char *tag : {"table", "thead", "tbody", "tfoot", "tr"}) {
        if (isNamed(node, tag))
            return true;
    }
    return false;
}

// The parts of a table, which a page's reader drops (keeping what they
// hold) wherever no table's frame holds them.
bool isTablePart(const xmlNode *node)
{
    for (const char *tag :
         {"tr", "td", "th", "thead", "tbody", "tfoot", "caption", "colgroup", "col"}) {
        if (isNamed(node, tag))
            return true;
    }
    return false;
}

// Drops the parts of a table that stand outside a table among the nodes
// (a row pasted into a paragraph is the text of its cells there), as the
// surface reads them: the nodes that are left, in order.
QList<xmlNodePtr> withoutStrayTableParts(xmlDocPtr doc, const QList<xmlNodePtr> &nodes)
{
    xmlNodePtr holder = xmlNewDocNode(doc, nullptr, BAD_CAST "div", nullptr);
    for (xmlNodePtr node : nodes)
        linkBefore(holder, nullptr, node);
    // Depth first, table parts unwrapped where they stand; a table keeps
    // its own.
    xmlNodePtr cur = holder->children;
    while (cur) {
        if (isTablePart(cur)) {
            xmlNodePtr following = cur->children ? cur->children : cur->next;
            xmlNodePtr parent = cur->parent;
            for (xmlNodePtr child = cur->children; child;) {
                xmlNodePtr next = child->next;
                xmlUnlinkNode(child);
                linkBefore(parent, cur, child);
                child = next;
            }
            xmlUnlinkNode(cur);
            xmlFreeNode(cur);
            if (following) {
                cur = following;
                continue;
            }
            cur = parent; // it ended its parent: on after the parent
        } else if (cur->type == XML_ELEMENT_NODE && cur->children && !isNamed(cur, "table")) {
            cur = cur->children;
            continue;
        }
        while (cur != holder && !cur->next)
            cur = cur->parent;
        cur = cur == holder ? nullptr : cur->next;
    }
    QList<xmlNodePtr> kept;
    while (xmlNodePtr node = holder->children) {
        xmlUnlinkNode(node);
        kept.append(node);
    }
    xmlFreeNode(holder);
    return kept;
}

// Whether the HTML starts with a part of a table (a row, a cell, a section),
// which belongs where the caret is.
bool startsWithTablePart(const QString &html)
{
    static const QRegularExpression part(
        QStringLiteral("^\\s*<(tr|td|th|thead|tbody|tfoot|caption|colgroup|col)[\\s>/]"),
        QRegularExpression::CaseInsensitiveOption);
    return part.match(html).hasMatch();
}

// Blocks, which a paragraph cannot hold: a page's reader ends the paragraph
// at their start.
bool isBlock(const xmlNode *node)
{
    for (const char *tag : {"p",      "div",  "h1", "h2",  "h3",    "h4",         "h5",  "h6",
                            "ul",     "ol",   "dl", "li",  "table", "blockquote", "pre", "address",
                            "center", "form", "hr", "dir", "menu",  "fieldset"}) {
        if (isNamed(node, tag))
            return true;
    }
    return false;
}

bool startsBlock(const QString &html)
{
    static const QRegularExpression block(
        QStringLiteral("<(p|div|h[1-6]|ul|ol|dl|li|table|blockquote|pre|address|center|form|hr|"
                       "dir|menu|fieldset)[\\s>/]"),
        QRegularExpression::CaseInsensitiveOption);
    return block.match(html).hasMatch();
}

// Elements for text alone, where a block does not belong: a page's reader
// ends paragraphs, headings and several of the others where a block starts,
// and a block put into any of them splits it, as a browser's paste does, so
// that the tree reads back as it stands.
bool holdsNoBlocks(const xmlNode *node)
{
    static const char *const tags[] = {
        "p",     "h1",   "h2",     "h3",      "h4",  "h5",    "h6",  "pre",  "address",
        "dt",    "a",    "abbr",   "acronym", "b",   "bdo",   "big", "cite", "code",
        "dfn",   "em",   "font",   "i",       "kbd", "label", "q",   "s",    "samp",
        "small", "span", "strike", "strong",  "sub", "sup",   "tt",  "u",    "var"};
    if (node->type != XML_ELEMENT_NODE)
        return false;
    const char *name = localPart(node);
    for (const char *tag : tags) {
        if (qstricmp(name, tag) == 0)
            return true;
    }
    return false;
}

// The program's own elements ("zun:atr"), which are never split.
bool isOwnElement(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE && node->name
           && std::strchr(reinterpret_cast<const char *>(node->name), ':');
}

// The outermost of the elements for text alone that hold the node in an
// unbroken line (own elements between them, which a page's reader passes
// through, included), below `limit` (null: up to the document); null when
// the node is in none.
xmlNodePtr outermostTextElement(xmlNodePtr node, const xmlNode *limit)
{
    xmlNodePtr outermost = nullptr;
    for (; node && node != limit && (holdsNoBlocks(node) || isOwnElement(node));
         node = node->parent) {
        if (holdsNoBlocks(node))
            outermost = node;
    }
    return outermost;
}

// Makes room for blocks at the boundary: the elements for text alone around
// it (inside the container) end there and what follows goes on in copies
// of them after the new nodes, as a page's reader and the surface read it.
// The boundary between the two halves; the boundary itself when no such
// element is around. The copies belong to the document of the boundary's
// nodes (a tree's, or a reading's of the surface's content).
Boundary outOfTextElements(Boundary at, xmlNodePtr container)
{
    xmlNodePtr outermost = outermostTextElement(at.parent, container);
    if (!outermost)
        return at;
    // An own element stays whole: the blocks go after the outermost one.
    for (xmlNodePtr node = at.parent; node != outermost; node = node->parent) {
        if (isOwnElement(node))
            at = {node->parent, node->next};
    }
    for (;;) {
        xmlNodePtr parent = at.parent;
        if (at.before == parent->children) {
            at = {parent->parent, parent}; // nothing before: the blocks go before it
        } else if (!at.before) {
            at = {parent->parent, parent->next}; // nothing after: after it
        } else {
            xmlNodePtr rest = xmlDocCopyNode(parent, parent->doc, 2);
            // An id names one element; so does the surface's number, which
            // a reading of the surface's content holds as an attribute.
            xmlUnsetProp(rest, BAD_CAST "id");
            xmlUnsetProp(rest, BAD_CAST HtmlSurfaceIds::Attribute);
            for (xmlNodePtr node = at.before; node;) {
                xmlNodePtr next = node->next;
                xmlUnlinkNode(node);
                linkBefore(rest, nullptr, node);
                node = next;
            }
            linkBefore(parent->parent, parent->next, rest);
            at = {parent->parent, rest};
        }
        if (parent == outermost)
            return at;
    }
}

bool containsNode(const xmlNode *ancestor, const xmlNode *node)
{
    for (; node; node = node->parent) {
        if (node == ancestor)
            return true;
    }
    return false;
}

// Removes what lies between the boundaries (in document order, both in
// the container): nodes wholly between go, elements that hold one of the
// boundaries stay with the rest of their content.
void removeBetween(const Boundary &start, const Boundary &end, xmlNodePtr container)
{
    xmlNodePtr parent = start.parent;
    xmlNodePtr node = start.before;
    while (!(parent == end.parent && node == end.before)) {
        if (!node) {
            if (parent == container)
                return;
            node = parent->next;
            parent = parent->parent;
        } else if (containsNode(node, end.parent)) {
            parent = node;
            node = node->children;
        } else {
            xmlNodePtr next = node->next;
            xmlUnlinkNode(node);
            xmlFreeNode(node);
            node = next;
        }
    }
}

xmlNodePtr commonAncestor(xmlNodePtr a, xmlNodePtr b)
{
    QSet<xmlNodePtr> ancestors;
    for (xmlNodePtr node = a; node; node = node->parent)
        ancestors.insert(node);
    for (xmlNodePtr node = b; node; node = node->parent) {
        if (ancestors.contains(node))
            return node->type == XML_ELEMENT_NODE ? node : nullptr;
    }
    return nullptr;
}

} // namespace

int textUnits(const _xmlNode *node)
{
    if (!node)
        return 0;
    if (node->type != XML_ELEMENT_NODE || isAtomic(node))
        return leafUnits(node);
    return walkPositions(node, [](const xmlNode *, int, int) { return false; });
}

_xmlNode *selectedElement(const HtmlDocument &doc, const HtmlEditSelection &selection)
{
    xmlNodePtr anchor = HtmlSurfaceIds::find(doc, selection.anchor);
    if (selection.type == HtmlEditSelection::Control || !anchor)
        return anchor;
    xmlNodePtr focus = HtmlSurfaceIds::find(doc, selection.focus);
    if (!focus)
        return nullptr;
    if (selection.isCollapsed()) {
        // An empty link or model element takes no room on the screen: a
        // caret right after it is where the user put it.
        int before = 0;
        for (xmlNodePtr child = anchor->children; child && before <= selection.anchorOffset;
             child = child->next) {
            const int units = textUnits(child);
            if (units == 0 && before == selection.anchorOffset
                && (isNamed(child, "a") || isNamed(child, "atr")))
                return child;
            before += units;
        }
    }
    return commonAncestor(anchor, focus);
}

_xmlNode *enclosing(_xmlNode *element, const QString &name)
{
    const QByteArray latin1Name = name.toLatin1();
    for (xmlNodePtr node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        if (isNamed(node, latin1Name.constData()))
            return node;
    }
    return nullptr;
}

Span span(const HtmlDocument &doc, const HtmlEditSelection &selection)
{
    xmlNodePtr container = nullptr;
    int start = 0;
    int end = 0;
    if (!selection.anchor && !selection.focus) {
        // Nothing was selected yet: where a caret starts, at the top of the
        // page.
        container = doc.body().node();
    } else if (selection.type == HtmlEditSelection::Control) {
        xmlNodePtr element = HtmlSurfaceIds::find(doc, selection.anchor);
        container = element ? element->parent : nullptr;
        start = container ? unitsBefore(container, element) : 0;
        end = start + textUnits(element);
    } else {
        xmlNodePtr anchor = HtmlSurfaceIds::find(doc, selection.anchor);
        xmlNodePtr focus = HtmlSurfaceIds::find(doc, selection.focus);
        container = anchor && focus ? commonAncestor(anchor, focus) : nullptr;
        if (container) {
            start = unitsBefore(container, anchor) + selection.anchorOffset;
            end = unitsBefore(container, focus) + selection.focusOffset;
        }
    }
    if (!container || container->type != XML_ELEMENT_NODE)
        return {};
    // The ends stay within the container, whose length is counted only as
    // far as the farther end: where nothing is selected yet (the body of a
    // page as it opens) the whole page was walked for it.
    const int reach = std::max({start, end, 0});
    bool beyond = false;
    const int counted = walkPositions(container, [&](const xmlNode *, int position, int units) {
        beyond = position + units > reach;
        return beyond;
    });
    const int length = beyond ? reach : counted;
    start = std::clamp(start, 0, length);
    end = std::clamp(end, 0, length);
    if (start > end)
        std::swap(start, end);
    return {container, start, end};
}

Span insertionSpan(const Span &span, const QString &html)
{
    if (!span.container)
        return span;
    // Blocks into a paragraph, a heading or a bold text: those are split
    // around them, and when that splits the span's container, the change
    // reaches the parent of the outermost element split.
    if (startsBlock(html)) {
        xmlNodePtr outermost = outermostTextElement(parentAt(span.container, span.start), nullptr);
        xmlNodePtr parent = outermost ? outermost->parent : nullptr;
        if (parent && parent->type == XML_ELEMENT_NODE && containsNode(outermost, span.container)) {
            const int before = unitsBefore(parent, span.container);
            return {parent, before + span.start, before + span.end};
        }
    }
    if (startsWithTablePart(html))
        return span;
    xmlNodePtr parent = parentAt(span.container, span.start);
    if (!isTableFrame(parent))
        return span;
    xmlNodePtr table = parent;
    while (table && !isNamed(table, "table"))
        table = table->parent;
    if (!table || !table->parent || table->parent->type != XML_ELEMENT_NODE)
        return span;
    xmlNodePtr around = table->parent;
    if (span.start == span.end) {
        const int before = unitsBefore(around, table);
        return {around, before, before};
    }
    // A selection from between rows: what it holds goes, and what comes
    // stands before the table (insertHtml), a change of the table's parent.
    if (!containsNode(around, span.container))
        return span;
    const int before = unitsBefore(around, span.container);
    return {around, before + span.start, before + span.end};
}

Insertion insertHtml(HtmlDocument &doc, const Span &span, const QString &html, uint64_t *nextId)
{
    xmlNodePtr container = span.container;
    if (!container)
        return {};
    const int start = span.start;
    const int end = span.end;
    const Boundary from = locate(container, start);
    const Boundary to = locate(container, end);
    QList<xmlNodePtr> nodes =
        ParseHtmlFragment(html.toUtf8(), doc.xmlDocument(), localName(from.parent));
    if (nodes.isEmpty() && !html.trimmed().isEmpty())
        return {};
    if (!isTableFrame(from.parent))
        nodes = withoutStrayTableParts(doc.xmlDocument(), nodes);
    // The node before the selection stays whatever goes: the new nodes
    // follow it.
    xmlNodePtr previous = from.before ? from.before->prev : from.parent->last;
    removeBetween(from, to, container);
    Boundary at{from.parent, previous ? previous->next : from.parent->children};
    // Content a table's frame cannot hold (a paragraph over a selection
    // from between rows) stands before the table, where a page's reader
    // puts it.
    if (isTableFrame(at.parent) && std::none_of(nodes.cbegin(), nodes.cend(), isTablePart)) {
        xmlNodePtr table = at.parent;
        while (table && !isNamed(table, "table"))
            table = table->parent;
        if (table && table != container && containsNode(container, table))
            at = {table->parent, table};
    }
    if (std::any_of(nodes.cbegin(), nodes.cend(), isBlock))
        at = outOfTextElements(at, container);
    int inserted = 0;
    for (xmlNodePtr node : nodes) {
        inserted += textUnits(node);
        linkBefore(at.parent, at.before, node);
    }
    // New elements get their ids, and so does the second half of a split
    // paragraph (a copy without one): without a walk of the whole page.
    for (xmlNodePtr node : nodes)
        HtmlSurfaceIds::assignWithin(node, nextId);
    if (at.before && !HtmlSurfaceIds::idOf(at.before))
        HtmlSurfaceIds::assignWithin(at.before, nextId);
    return {container, start + inserted};
}

void blocksOutOfParagraphs(_xmlNode *holder)
{
    // Whether a paragraph holds the node through elements for text alone
    // and own elements only: there a page's reader ends the paragraph at
    // the start of a block.
    const auto inParagraph = [](const xmlNode *node) {
        for (; node && (holdsNoBlocks(node) || isOwnElement(node)); node = node->parent) {
            if (isNamed(node, "p"))
                return true;
        }
        return false;
    };
    QList<xmlNodePtr> blocks;
    ForEachHtmlElement(holder->children, [&](xmlNodePtr node) {
        if (isBlock(node) && inParagraph(node->parent))
            blocks.append(node);
    });
    // In document order: a block moved out splits the elements around it,
    // and a later block of the same paragraph is then in the second half.
    for (xmlNodePtr block : std::as_const(blocks)) {
        if (!inParagraph(block->parent))
            continue;
        Boundary at{block->parent, block->next};
        xmlUnlinkNode(block);
        at = outOfTextElements(at, holder);
        linkBefore(at.parent, at.before, block);
    }
}

QString spanHtml(const HtmlDocument &doc, const Span &span)
{
    if (!span.container || span.start >= span.end)
        return QString();
    // Cut on a copy: locating the ends splits texts.
    xmlNodePtr copy = xmlDocCopyNode(span.container, doc.xmlDocument(), 1);
    if (!copy)
        return QString();
    // The tail first, so that the start's position still counts as before.
    removeBetween(locate(copy, span.end), {copy, nullptr}, copy);
    removeBetween({copy, copy->children}, locate(copy, span.start), copy);
    const QString html = HtmlElement(copy).innerHtml();
    xmlFreeNode(copy);
    return html;
}

QList<_xmlNode *> unwrap(_xmlNode *element)
{
    QList<xmlNodePtr> placed;
    while (xmlNodePtr child = element->children) {
        xmlUnlinkNode(child);
        xmlNodePtr standing = xmlAddPrevSibling(element, child);
        if (standing && !placed.contains(standing))
            placed.append(standing);
    }
    xmlUnlinkNode(element);
    xmlFreeNode(element);
    return placed;
}

_xmlNode *wrap(HtmlDocument &doc, const Span &span, const QString &tag)
{
    xmlNodePtr container = span.container;
    if (!container || span.start > span.end)
        return nullptr;
    Boundary from = locate(container, span.start);
    Boundary to = locate(container, span.end);
    // Both ends into one parent: an element that holds only one end comes
    // in whole.
    xmlNodePtr parent = commonAncestor(from.parent, to.parent);
    if (!parent)
        return nullptr;
    while (from.parent != parent)
        from = {from.parent->parent, from.parent};
    while (to.parent != parent)
        to = {to.parent->parent, to.parent->next};
    const QByteArray name = tag.toUtf8();
    xmlNodePtr element = xmlNewDocNode(
        doc.xmlDocument(), nullptr, reinterpret_cast<const xmlChar *>(name.constData()), nullptr);
    xmlNodePtr node = from.before;
    while (node && node != to.before) {
        xmlNodePtr next = node->next;
        xmlUnlinkNode(node);
        linkBefore(element, nullptr, node);
        node = next;
    }
    linkBefore(parent, to.before, element);
    return element;
}

// A picture's map takes a position for each of its areas but shows nothing:
// a caret right beside a map stands, for the user, on its far side (after
// the picture that uses it, say). The position there.
namespace {
int pastMaps(const xmlNode *container, int at, bool forward)
{
    for (bool moved = true; moved;) {
        moved = false;
        walkPositions(container, [&](const xmlNode *node, int position, int) {
            if (position > at)
                return true;
            if (!isNamed(node, "map"))
                return false;
            const int length = textUnits(node);
            if (length > 0 && position + (forward ? 0 : length) == at) {
                at = forward ? position + length : position;
                moved = true;
            }
            return moved;
        });
    }
    return at;
}
} // namespace

_xmlNode *atomicBeside(const Span &caret, bool forward)
{
    if (!caret.container)
        return nullptr;
    const int at = pastMaps(caret.container, caret.start, forward);
    const xmlNode *found = nullptr;
    walkPositions(caret.container, [&](const xmlNode *node, int position, int units) {
        if (isAtomic(node) && position + (forward ? 0 : 1) == at)
            found = node;
        return found || position + units > at;
    });
    return const_cast<xmlNodePtr>(found);
}

_xmlNode *meeting(const Span &span, const QString &name)
{
    if (!span.container)
        return nullptr;
    if (xmlNodePtr around = enclosing(span.container, name))
        return around;
    // One walk over the container's nodes in document order, counting the
    // positions before each as it goes: a list of thousands of links is
    // read once, not once per link.
    const QByteArray latin1Name = name.toLatin1();
    const xmlNode *found = nullptr;
    walkPositions(span.container, [&](const xmlNode *node, int position, int) {
        // Past the span's end, no element further on can meet it.
        if (position > span.end)
            return true;
        if (!isNamed(node, latin1Name.constData()))
            return false;
        const int end = position + textUnits(node);
        // A caret meets an element inside its text, or an empty one where
        // it stands.
        const bool meets = span.start == span.end
                               ? (position < span.start && span.start < end)
                                     || (position == end && position == span.start)
                               : position < span.end && span.start < end;
        if (meets)
            found = node;
        return meets;
    });
    return const_cast<xmlNodePtr>(found);
}

} // namespace HtmlEditSelect
