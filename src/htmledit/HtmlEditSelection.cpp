#include "HtmlEditSelection.h"

#include "HtmlSurfaceIds.h"

#include <HtmlDocument.h>
#include <HtmlElement.h>
#include <HtmlParser.h>

#include <libxml/tree.h>

#include <QSet>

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

bool isText(const xmlNode *node)
{
    return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE;
}

QString textOf(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->content));
}

// Elements without content that stand for one position of their own. The
// surface's bridge script counts the same ones.
bool isAtomic(const xmlNode *node)
{
    if (node->type != XML_ELEMENT_NODE)
        return false;
    static const QSet<QString> atomic{
        QStringLiteral("area"), QStringLiteral("br"),  QStringLiteral("embed"),
        QStringLiteral("hr"),   QStringLiteral("img"), QStringLiteral("input"),
        QStringLiteral("wbr"),
    };
    return atomic.contains(localName(node).toLower());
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
            const int length = int(textOf(cur).size());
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
        return int(textOf(node).size());
    if (node->type != XML_ELEMENT_NODE)
        return 0;
    if (isAtomic(node))
        return 1;
    // A loop, not a recursion: a page may nest deeper than the stack goes.
    int units = 0;
    const xmlNode *cur = node->children;
    while (cur) {
        if (isText(cur)) {
            units += int(textOf(cur).size());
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
        for (xmlNodePtr child = anchor->children; child; child = child->next) {
            if (child->type != XML_ELEMENT_NODE || textUnits(child) != 0)
                continue;
            const QString name = localName(child).toLower();
            if ((name == QLatin1String("a") || name == QLatin1String("atr"))
                && unitsBefore(anchor, child) == selection.anchorOffset)
                return child;
        }
    }
    return commonAncestor(anchor, focus);
}

_xmlNode *enclosing(_xmlNode *element, const QString &name)
{
    for (xmlNodePtr node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        if (localName(node).compare(name, Qt::CaseInsensitive) == 0)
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
    xmlNodePtr before = previous ? previous->next : from.parent->children;
    int inserted = 0;
    for (xmlNodePtr node : nodes) {
        inserted += textUnits(node);
        linkBefore(from.parent, before, node);
    }
    HtmlSurfaceIds::assign(doc, nextId);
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

_xmlNode *meeting(const Span &span, const QString &name)
{
    if (!span.container)
        return nullptr;
    if (xmlNodePtr around = enclosing(span.container, name))
        return around;
    // Loop over the container's elements in document order.
    xmlNodePtr cur = span.container->children;
    while (cur) {
        if (cur->type == XML_ELEMENT_NODE
            && localName(cur).compare(name, Qt::CaseInsensitive) == 0) {
            const int start = unitsBefore(span.container, cur);
            const int end = start + textUnits(cur);
            // A caret meets an element inside its text, or an empty one
            // where it stands.
            const bool meets = span.start == span.end ? (start < span.start && span.start < end)
                                                            || (start == end && start == span.start)
                                                      : start < span.end && span.start < end;
            if (meets)
                return cur;
        }
        if (cur->type == XML_ELEMENT_NODE && cur->children) {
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
