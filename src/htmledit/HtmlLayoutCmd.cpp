/*
 * Rearranges the tree after a formatting command so that the command's tags stand around "atr"
 * elements instead of inside them. KeepOwnElementsWhole finds the changed element by its id, takes
 * the state of the scope, lets DoLayoutCmd move the tags through keepOutside, then numbers new
 * elements and pairs both states in an undo unit. The scope has to be chosen and its state taken
 * before the move, since neither can be had afterwards.
 */
#include "HtmlLayoutCmd.h"

#include "HtmlEditCommandTable.h"
#include "HtmlEditSelection.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"

#include <QByteArray>
#include <QPair>
#include <QList>

#include <libxml/tree.h>

#include <algorithm>
#include <functional>

namespace {

// Lower case and without a prefix, so that "ZUN:ATR" and "atr" compare equal.
QByteArray localName(const xmlNode *node)
{
    QByteArray name = QByteArray(reinterpret_cast<const char *>(node->name)).toLower();
    const int colon = name.lastIndexOf(':');
    return colon < 0 ? name : name.mid(colon + 1);
}

bool isElement(const xmlNode *node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

bool isAtr(const xmlNode *node)
{
    return isElement(node) && localName(node) == "atr";
}

bool isOneOf(const xmlNode *node, const QList<const char *> &tags)
{
    if (!isElement(node))
        return false;
    const QByteArray name = localName(node);
    for (const char *tag : tags) {
        if (name == tag)
            return true;
    }
    return false;
}

QList<QPair<QByteArray, QByteArray>> attributesOf(const xmlNode *node)
{
    QList<QPair<QByteArray, QByteArray>> list;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        xmlChar *value = xmlNodeListGetString(node->doc, attr->children, 1);
        list.append({QByteArray(reinterpret_cast<const char *>(attr->name)).toLower(),
                     QByteArray(reinterpret_cast<const char *>(value))});
        xmlFree(value);
    }
    // Sorted so that elements whose attributes were written in a different order still compare
    // equal.
    std::sort(list.begin(), list.end());
    return list;
}

bool sameFormatting(const xmlNode *a, const xmlNode *b)
{
    return isElement(a) && isElement(b) && localName(a) == localName(b)
           && attributesOf(a) == attributesOf(b);
}

// Lists matches in document order, an outer one before those inside it. Callers alter the tree
// only once the list is complete, as the walk follows the live child links.
void collect(xmlNodePtr node, const std::function<bool(const xmlNode *)> &wanted,
             QList<xmlNodePtr> *found)
{
    for (xmlNodePtr child = node->children; child; child = child->next) {
        if (!isElement(child))
            continue;
        if (wanted(child))
            found->append(child);
        collect(child, wanted, found);
    }
}

// Moves the content of `from` to the end (or the start) of `into` and
// removes `from`.
void join(xmlNodePtr into, xmlNodePtr from, bool atEnd)
{
    xmlNodePtr first = into->children;
    while (xmlNodePtr child = atEnd ? from->children : from->last) {
        // Unlinking lets the loop find the next child at the same end. Adding may merge a text
        // node into its neighbour and free it, so `child` must not be used after that.
        xmlUnlinkNode(child);
        if (atEnd || !first)
            xmlAddChild(into, child);
        else
            first = xmlAddPrevSibling(first, child);
    }
    xmlUnlinkNode(from);
    xmlFreeNode(from);
}

// Whether formatting like `like` already lies around the element: the same
// tag with every attribute it carries.
bool formattedAround(const xmlNode *element, const xmlNode *like)
{
    const auto wanted = attributesOf(like);
    for (const xmlNode *up = element->parent; isElement(up); up = up->parent) {
        if (localName(up) != localName(like))
            continue;
        const auto has = attributesOf(up);
        // Further attributes on the outer tag do not matter: one with color and size covers a
        // wanted color alone, but not a color of another value.
        if (std::all_of(wanted.begin(), wanted.end(),
                        [&has](const auto &attr) { return has.contains(attr); }))
            return true;
    }
    return false;
}

// Moves the formatting inside one attribute element around it; true when
// something moved.
bool keepOutside(xmlNodePtr atr, const QList<const char *> &tags)
{
    QList<xmlNodePtr> inside;
    collect(
        atr, [&tags](const xmlNode *node) { return isOneOf(node, tags); }, &inside);
    if (inside.isEmpty())
        return false;
    // Copied before the originals are unwrapped. The first match sets the tag and attributes for
    // the whole element; the others are only unwrapped.
    xmlNodePtr wrapper = xmlCopyNode(inside.first(), 2); // the tag and attributes only
    if (!wrapper)
        return false;
    wrapper->_private = nullptr;
    for (xmlNodePtr node : inside)
        HtmlEditSelect::unwrap(node);
    // The inner tags are gone by now and the outer formatting covers the content, so a wrapper
    // would only repeat it. That still counts as a change.
    if (formattedAround(atr, wrapper)) {
        xmlFreeNode(wrapper);
        return true;
    }
    // The wrapper takes its place beside the element first, so the position among the siblings is
    // kept when the element moves into it.
    xmlAddPrevSibling(atr, wrapper);
    xmlUnlinkNode(atr);
    xmlAddChild(wrapper, atr);
    // Formatting cut in two at the element's edges becomes one again.
    if (sameFormatting(wrapper->prev, wrapper)) {
        xmlNodePtr before = wrapper->prev;
        // This frees the wrapper, so the variable must go over to the surviving node before the
        // next sibling is compared.
        join(before, wrapper, true);
        wrapper = before;
    }
    if (sameFormatting(wrapper->next, wrapper))
        join(wrapper, wrapper->next, true);
    return true;
}

} // namespace

namespace {

// The search begins with the node itself, so an attribute element is its own answer.
xmlNodePtr atrAround(xmlNodePtr node)
{
    while (isElement(node) && !isAtr(node))
        node = node->parent;
    return isAtr(node) ? node : nullptr;
}

} // namespace

_xmlNode *LayoutScope(_xmlNode *changed)
{
    if (!isElement(changed))
        return nullptr;
    xmlNodePtr around = atrAround(changed);
    return around && isElement(around->parent) ? around->parent : changed;
}

_xmlNode *DoLayoutCmd(_xmlNode *changed, const char *surfaceCommand)
{
    const QList<const char *> tags = FormattingTagsOf(surfaceCommand);
    if (!isElement(changed) || tags.isEmpty())
        return nullptr;
    xmlNodePtr around = atrAround(changed);
    if (around) {
        // Read before the move: afterwards the element's parent may be the new wrapper.
        xmlNodePtr scope = around->parent;
        return keepOutside(around, tags) ? scope : nullptr;
    }
    QList<xmlNodePtr> atrs;
    collect(changed, isAtr, &atrs);
    bool moved = false;
    // An attribute element inside another is handled with the outer one.
    for (xmlNodePtr atr : atrs) {
        bool nested = false;
        for (xmlNodePtr up = atr->parent; up && up != changed; up = up->parent)
            nested = nested || isAtr(up);
        // keepOutside stands left of the ||, so it still runs for later elements once `moved` is
        // true.
        if (!nested)
            moved = keepOutside(atr, tags) || moved;
    }
    return moved ? changed : nullptr;
}

std::optional<HtmlEditUndo::Unit> KeepOwnElementsWhole(HtmlSubDoc &sub, uint64_t element,
                                                       const char *surfaceCommand)
{
    _xmlNode *changed = HtmlSurfaceIds::find(*sub.tree, element);
    _xmlNode *scope = LayoutScope(changed);
    // Without an id the scope could not be named in an undo unit, so the tree is left alone.
    const uint64_t id = HtmlSurfaceIds::idOf(scope);
    if (!id)
        return std::nullopt;
    const HtmlSurfaceIds::ElementState before = HtmlSurfaceIds::stateOf(*sub.tree, scope);
    if (!DoLayoutCmd(changed, surfaceCommand))
        return std::nullopt;
    // New elements are numbered first, so that the after-state is taken from the finished tree.
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    return HtmlEditUndo::Unit{sub.path, id, before, HtmlSurfaceIds::stateOf(*sub.tree, scope)};
}
