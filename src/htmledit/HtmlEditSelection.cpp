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

bool isNamed(const xmlNode *node, const QByteArray &latin1Name)
{
    return node->type == XML_ELEMENT_NODE && qstricmp(localPart(node), latin1Name.constData()) == 0;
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

// The boundary at a position of the container, splitting a text there. Of
// the boundaries a position has (before or after a tag), the first in
// document order: a caret after "ab" in "ab<b>cd</b>" stays outside the
// bold text, one after "cd" inside it.
Boundary locate(xmlNodePtr container, int offset)
{
    int remaining = offset;
    xmlNodePtr cur = container->children;
    while (cur) {
        if (remaining <= 0)
            return {cur->parent, cur};
        if (isText(cur)) {
            const int length = textLength(cur);
            if (remaining < length)
                return {cur->parent, splitText(cur, remaining)};
            if (remaining == length)
                return {cur->parent, cur->next};
            remaining -= length;
        } else if (isAtomic(cur)) {
            remaining -= 1;
        } else if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (!cur->next) {
            cur = cur->parent;
            if (cur == container)
                return {container, nullptr};
        }
        cur = cur->next;
    }
    return {container, nullptr};
}

// The element a position of the container lies in directly, as locate
// finds it, the tree left as it is.
xmlNodePtr parentAt(xmlNodePtr container, int offset)
{
    int remaining = offset;
    xmlNodePtr cur = container->children;
    while (cur) {
        if (remaining <= 0)
            return cur->parent;
        if (isText(cur)) {
            const int length = textLength(cur);
            if (remaining <= length)
                return cur->parent;
            remaining -= length;
        } else if (isAtomic(cur)) {
            remaining -= 1;
        } else if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (!cur->next) {
            cur = cur->parent;
            if (cur == container)
                return container;
        }
        cur = cur->next;
    }
    return container;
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

// Makes room for blocks at the boundary: the paragraph around it (inside
// the container) ends there and what follows goes on in a copy of it after
// the new nodes, as a page's reader and the surface read it. The boundary
// between the two halves; the boundary itself when no paragraph is around.
Boundary outOfParagraph(HtmlDocument &doc, Boundary at, xmlNodePtr container)
{
    xmlNodePtr paragraph = nullptr;
    for (xmlNodePtr node = at.parent; node && node != container; node = node->parent) {
        if (isNamed(node, "p"))
            paragraph = node;
    }
    if (!paragraph)
        return at;
    for (;;) {
        xmlNodePtr parent = at.parent;
        if (at.before == parent->children) {
            at = {parent->parent, parent}; // nothing before: the blocks go before it
        } else if (!at.before) {
            at = {parent->parent, parent->next}; // nothing after: after it
        } else {
            xmlNodePtr rest = xmlDocCopyNode(parent, doc.xmlDocument(), 2);
            xmlUnsetProp(rest, BAD_CAST "id"); // an id names one element
            for (xmlNodePtr node = at.before; node;) {
                xmlNodePtr next = node->next;
                xmlUnlinkNode(node);
                linkBefore(rest, nullptr, node);
                node = next;
            }
            linkBefore(parent->parent, parent->next, rest);
            at = {parent->parent, rest};
        }
        if (parent == paragraph)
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
    if (isText(node))
        return textLength(node);
    if (node->type != XML_ELEMENT_NODE)
        return 0;
    if (isAtomic(node))
        return 1;
    // A loop, not a recursion: a page may nest deeper than the stack goes.
    int units = 0;
    const xmlNode *cur = node->children;
    while (cur) {
        if (isText(cur)) {
            units += textLength(cur);
        } else if (isAtomic(cur)) {
            units += 1;
        } else if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && !cur->next) {
            cur = cur->parent;
            if (cur == node)
                return units;
        }
        cur = cur ? cur->next : nullptr;
    }
    return units;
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
        if (isNamed(node, latin1Name))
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
    const int length = textUnits(container);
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
    // Blocks into a paragraph: the paragraph is split around them, so the
    // change reaches its parent.
    if (xmlNodePtr paragraph = enclosing(span.container, QStringLiteral("p"));
        paragraph && paragraph->parent && paragraph->parent->type == XML_ELEMENT_NODE
        && startsBlock(html)) {
        const int before =
            unitsBefore(paragraph->parent, paragraph) + unitsBefore(paragraph, span.container);
        return {paragraph->parent, before + span.start, before + span.end};
    }
    if (span.start != span.end || startsWithTablePart(html))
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
    const int before = unitsBefore(around, table);
    return {around, before, before};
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
    const QList<xmlNodePtr> nodes =
        ParseHtmlFragment(html.toUtf8(), doc.xmlDocument(), localName(from.parent));
    if (nodes.isEmpty() && !html.trimmed().isEmpty())
        return {};
    // The node before the selection stays whatever goes: the new nodes
    // follow it.
    xmlNodePtr previous = from.before ? from.before->prev : from.parent->last;
    removeBetween(from, to, container);
    Boundary at{from.parent, previous ? previous->next : from.parent->children};
    if (std::any_of(nodes.cbegin(), nodes.cend(), isBlock))
        at = outOfParagraph(doc, at, container);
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

_xmlNode *atomicBeside(const Span &caret, bool forward)
{
    if (!caret.container)
        return nullptr;
    int position = 0;
    xmlNodePtr cur = caret.container->children;
    while (cur && position <= caret.start) {
        if (isText(cur)) {
            position += textLength(cur);
        } else if (isAtomic(cur)) {
            if (forward ? position == caret.start : position + 1 == caret.start)
                return cur;
            position += 1;
        } else if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && !cur->next) {
            cur = cur->parent;
            if (cur == caret.container)
                return nullptr;
        }
        cur = cur ? cur->next : nullptr;
    }
    return nullptr;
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
    int position = 0;
    xmlNodePtr cur = span.container->children;
    while (cur) {
        // Past the span's end, no element further on can meet it.
        if (position > span.end)
            return nullptr;
        if (isNamed(cur, latin1Name)) {
            const int start = position;
            const int end = start + textUnits(cur);
            // A caret meets an element inside its text, or an empty one
            // where it stands.
            const bool meets = span.start == span.end ? (start < span.start && span.start < end)
                                                            || (start == end && start == span.start)
                                                      : start < span.end && span.start < end;
            if (meets)
                return cur;
        }
        if (isText(cur))
            position += textLength(cur);
        else if (isAtomic(cur))
            position += 1;
        else if (cur->type == XML_ELEMENT_NODE && cur->children) {
            cur = cur->children;
            continue;
        }
        while (cur && !cur->next) {
            cur = cur->parent;
            if (cur == span.container)
                return nullptr;
        }
        cur = cur ? cur->next : nullptr;
    }
    return nullptr;
}

} // namespace HtmlEditSelect
