/*
 * Keeps a number in the `_private` slot of libxml2 elements and converts between that slot and
 * `data-kid` attributes. New numbers come from the caller's counter `next`, and setId tells
 * HtmlSurfaceIdIndex of each one it stores, which is what find relies on. stateOf turns an element
 * into its attributes and a content string that carries the numbers. applyState parses such a
 * string and applyNodes puts the nodes in place, with takeIds moving the attributes back into the
 * slots, so a restored element is found under its old number.
 */
#include "HtmlSurfaceIds.h"

#include "HtmlSurfaceBytes.h"
#include "HtmlSurfaceIdIndex.h"

#include <HtmlDocument.h>
#include <HtmlParser.h>

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

namespace HtmlSurfaceIds {

namespace {

QString text(const xmlChar *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

void setId(xmlNodePtr node, uint64_t id)
{
    // The slot holds the number itself, not an address, so there is nothing to free. Surface
    // numbers start at 2^40 and fit only where a pointer has 64 bits.
    node->_private = reinterpret_cast<void *>(uintptr_t(id));
    HtmlSurfaceIdIndex::numbered(node, id);
}

// Writes the numbers of the tree's elements onto the copy's, node for node,
// walking both alike.
void markCopy(xmlNodePtr original, xmlNodePtr copy)
{
    // The originals may sit deep in a larger tree: their parent marks where the climb has to end.
    const xmlNodePtr stop = original ? original->parent : nullptr;
    while (original && copy) {
        if (original->type == XML_ELEMENT_NODE) {
            if (const uint64_t id = idOf(original))
                xmlSetProp(copy, BAD_CAST Attribute, BAD_CAST QByteArray::number(id).constData());
            if (original->children && copy->children) {
                original = original->children;
                copy = copy->children;
                continue;
            }
        }
        // Climbs until both sides have a next sibling. Reaching `stop` means the nodes given are
        // done; going on would mark what follows their parent.
        while (original && copy && !(original->next && copy->next)) {
            original = original->parent;
            copy = copy->parent;
            if (original == stop)
                return;
        }
        if (original && copy) {
            original = original->next;
            copy = copy->next;
        }
    }
}

// Moves the "data-kid" attributes of fresh nodes into their numbers.
void takeIds(xmlNodePtr first, uint64_t *next)
{
    ForEachHtmlElement(first, [next](xmlNodePtr node) {
        uint64_t id = 0;
        if (xmlChar *value = xmlGetProp(node, BAD_CAST Attribute)) {
            id = QByteArray(reinterpret_cast<const char *>(value)).toULongLong();
            xmlFree(value);
            xmlUnsetProp(node, BAD_CAST Attribute);
        }
        // Text that is no number reads as 0 and gets a fresh number. With `next` at 10, a 25 is
        // kept and raises `next` to 26, while a number from SurfaceRangeStart up is kept and
        // leaves `next` at 10, so the two ranges stay apart.
        if (!id)
            id = (*next)++;
        else if (id >= *next && id < SurfaceRangeStart)
            *next = id + 1;
        setId(node, id);
    });
}

} // namespace

uint64_t idOf(const _xmlNode *node)
{
    return node ? uint64_t(reinterpret_cast<uintptr_t>(node->_private)) : 0;
}

void assign(HtmlDocument &doc, uint64_t *next)
{
    ForEachHtmlElement(doc.xmlDocument()->children, [next](xmlNodePtr node) {
        // Numbers already given stay, so a second call uses up none.
        if (!idOf(node))
            setId(node, (*next)++);
    });
}

void assignWithin(_xmlNode *element, uint64_t *next)
{
    if (!element || element->type != XML_ELEMENT_NODE)
        return;
    if (!idOf(element))
        setId(element, (*next)++);
    if (element->children) {
        ForEachHtmlElement(element->children, [next](xmlNodePtr node) {
            if (!idOf(node))
                setId(node, (*next)++);
        });
    }
}

_xmlNode *find(const HtmlDocument &doc, uint64_t id)
{
    return HtmlSurfaceIdIndex::find(doc.xmlDocument(), id);
}

QHash<uint64_t, _xmlNode *> index(const HtmlDocument &doc)
{
    QHash<uint64_t, xmlNodePtr> found;
    ForEachHtmlElement(doc.xmlDocument()->children, [&found](xmlNodePtr node) {
        const uint64_t id = idOf(node);
        // Of elements that share a number, the first one met is kept.
        if (id && !found.contains(id))
            found.insert(id, node);
    });
    return found;
}

QHash<uint64_t, _xmlNode *> assignAndIndex(HtmlDocument &doc, uint64_t *next)
{
    QHash<uint64_t, xmlNodePtr> found;
    ForEachHtmlElement(doc.xmlDocument()->children, [&found, next](xmlNodePtr node) {
        if (!idOf(node))
            setId(node, (*next)++);
        // Read again, as the step above may just have set it.
        const uint64_t id = idOf(node);
        if (!found.contains(id))
            found.insert(id, node);
    });
    return found;
}

QByteArray surfaceBytes(const HtmlDocument &doc)
{
    return HtmlSurfaceBytes::written(doc.xmlDocument());
}

QByteArray surfaceBytes(HtmlDocument &doc, uint64_t *next)
{
    assign(doc, next);
    return HtmlSurfaceBytes::written(doc.xmlDocument());
}

ElementState stateOf(const HtmlDocument &doc, const _xmlNode *element)
{
    return stateOf(doc.xmlDocument(), element);
}

ElementState stateOf(_xmlDoc *doc, const _xmlNode *element)
{
    ElementState state;
    if (!element)
        return state;
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        // An attribute without a value yields null here, which becomes a null string. The text
        // returned is allocated for the caller, hence the xmlFree.
        xmlChar *value = xmlNodeListGetString(element->doc, attr->children, 1);
        state.attributes.append({text(attr->name), text(value)});
        xmlFree(value);
    }
    if (!element->children)
        return state;
    // The content is written from a copy that carries the ids as attributes.
    xmlNodePtr copy = xmlDocCopyNode(const_cast<xmlNodePtr>(element), doc, 1);
    if (!copy)
        return state;
    // xmlDocCopyNode does not copy `_private`, so the numbers are carried over by hand. Only the
    // content is marked: the element's own number is not part of its state.
    markCopy(element->children, copy->children);
    state.content = QString::fromUtf8(SerializeHtmlContent(doc, copy));
    xmlFreeNode(copy);
    return state;
}

bool applyState(HtmlDocument &doc, _xmlNode *element, const ElementState &state, uint64_t *next)
{
    if (!element)
        return false;
    // Parsed before the element is touched: when this fails, the element keeps its attributes and
    // content.
    const QList<xmlNodePtr> nodes =
        ParseHtmlFragment(state.content.toUtf8(), doc.xmlDocument(), text(element->name));
    // No nodes is a failure only if the content has more than white space; an empty content
    // rightly empties the element.
    if (nodes.isEmpty() && !state.content.trimmed().isEmpty())
        return false;
    applyNodes(element, state.attributes, nodes, next);
    return true;
}

void applyNodes(_xmlNode *element, const QList<QPair<QString, QString>> &attributes,
                const QList<_xmlNode *> &nodes, uint64_t *next)
{
    while (element->properties)
        xmlRemoveProp(element->properties);
    for (const auto &[name, value] : attributes)
        xmlSetProp(element, BAD_CAST name.toUtf8().constData(),
                   BAD_CAST value.toUtf8().constData());
    // The old content goes before takeIds runs. Freeing a node drops it from the index, and
    // `numbered` does not replace an entry that is there, so a new node could not otherwise take
    // over its number at once.
    while (xmlNodePtr child = element->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    for (xmlNodePtr node : nodes) {
        // Has to come before xmlAddChild, which may merge a text node into the text before it and
        // free it: `node` must not be used afterwards.
        takeIds(node, next);
        xmlAddChild(element, node);
    }
}

} // namespace HtmlSurfaceIds
