#include "HtmlTreeSnapshot.h"

#include "HtmlSurfaceIds.h"

#include <HtmlDocument.h>

#include <libxml/tree.h>

#include <utility>
#include <vector>

namespace {

bool isElement(const xmlNode *node)
{
    return node->type == XML_ELEMENT_NODE;
}

// Gives the copy's elements the ids of the tree's, node for node: the copy
// was just made and has the tree's shape.
void copyIds(xmlDocPtr from, xmlDocPtr to)
{
    const auto stop = reinterpret_cast<xmlNodePtr>(from);
    xmlNodePtr a = from->children;
    xmlNodePtr b = to->children;
    while (a && b) {
        if (isElement(a)) {
            b->_private = a->_private;
            if (a->children && b->children) {
                a = a->children;
                b = b->children;
                continue;
            }
        }
        while (a && b && !(a->next && b->next)) {
            a = a->parent;
            b = b->parent;
            if (a == stop)
                return;
        }
        if (!a || !b)
            return;
        a = a->next;
        b = b->next;
    }
}

QList<std::pair<QByteArray, QByteArray>> attributesOf(const xmlNode *node)
{
    QList<std::pair<QByteArray, QByteArray>> list;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        xmlChar *value = xmlNodeListGetString(node->doc, attr->children, 1);
        list.append({QByteArray(reinterpret_cast<const char *>(attr->name)),
                     QByteArray(reinterpret_cast<const char *>(value))});
        xmlFree(value);
    }
    return list;
}

// Whether two nodes are alike at their own level: elements by name and id
// (a replaced element is a change of its parent), other nodes by content.
bool alike(const xmlNode *a, const xmlNode *b)
{
    if (a->type != b->type)
        return false;
    if (isElement(a))
        return xmlStrEqual(a->name, b->name) && HtmlSurfaceIds::idOf(a) == HtmlSurfaceIds::idOf(b);
    return xmlStrEqual(a->content, b->content) && xmlStrEqual(a->name, b->name);
}

bool sameChildren(const xmlNode *a, const xmlNode *b)
{
    const xmlNode *x = a->children;
    const xmlNode *y = b->children;
    for (; x && y; x = x->next, y = y->next) {
        if (!alike(x, y))
            return false;
    }
    return !x && !y;
}

bool isNamed(const xmlNode *node, const char *name)
{
    return xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar *>(name)) == 0;
}

} // namespace

HtmlTreeSnapshot::HtmlTreeSnapshot(const HtmlDocument &doc)
    : m_copy(xmlCopyDoc(doc.xmlDocument(), 1))
{
    if (m_copy)
        copyIds(doc.xmlDocument(), m_copy);
}

HtmlTreeSnapshot::~HtmlTreeSnapshot()
{
    if (m_copy)
        xmlFreeDoc(m_copy);
}

bool HtmlTreeSnapshot::changes(const HtmlDocument &now, const QString &path,
                               QList<HtmlEditUndo::Unit> *units) const
{
    units->clear();
    xmlDocPtr live = now.xmlDocument();
    if (!m_copy
        || !sameChildren(reinterpret_cast<xmlNodePtr>(m_copy), reinterpret_cast<xmlNodePtr>(live)))
        return false;
    // Pairs of elements alike so far, the copy's first. A list, not a
    // recursion: a page may nest deeper than the stack goes.
    std::vector<std::pair<xmlNodePtr, xmlNodePtr>> pending;
    for (xmlNodePtr a = m_copy->children, b = live->children; a && b; a = a->next, b = b->next) {
        if (isElement(a))
            pending.emplace_back(a, b);
    }
    while (!pending.empty()) {
        const auto [a, b] = pending.back();
        pending.pop_back();
        if (attributesOf(a) != attributesOf(b) || !sameChildren(a, b)) {
            // Parsed back as an element's content, the root's and the head's
            // children would not stay where they belong.
            if (!b->parent || b->parent->type != XML_ELEMENT_NODE || isNamed(b, "head"))
                return false;
            units->append({path, HtmlSurfaceIds::idOf(b), HtmlSurfaceIds::stateOf(m_copy, a),
                           HtmlSurfaceIds::stateOf(now, b)});
            continue;
        }
        for (xmlNodePtr x = a->children, y = b->children; x && y; x = x->next, y = y->next) {
            if (isElement(x))
                pending.emplace_back(x, y);
        }
    }
    return true;
}
