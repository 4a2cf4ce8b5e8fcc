#include "HtmlSurfaceIdIndex.h"

#include <libxml/globals.h>
#include <libxml/tree.h>

#include <QHash>

namespace HtmlSurfaceIdIndex {

namespace {

using Index = QHash<uint64_t, xmlNodePtr>;

// Per thread, as libxml2's hook is: each thread's frees reach its own.
struct Indexes
{
    QHash<xmlDocPtr, Index> byDocument;
    xmlDeregisterNodeFunc chained = nullptr;
    bool hooked = false;
    int walks = 0;
};

// Made once per thread and never destroyed: libxml2 may free nodes, and
// call the hook, after the thread's own objects are gone (at the end of the
// process).
Indexes &indexes()
{
    thread_local Indexes *own = new Indexes;
    return *own;
}

uint64_t numberOf(const xmlNode *node)
{
    return uint64_t(reinterpret_cast<uintptr_t>(node->_private));
}

// libxml2 frees a node: no index holds it afterwards. A document's own node
// comes before its content, and takes its index along.
void forget(xmlNodePtr node)
{
    Indexes &all = indexes();
    if (!all.byDocument.isEmpty()) {
        if (node->type == XML_ELEMENT_NODE && node->_private) {
            // Not looked up by node->doc: a node moved between documents
            // keeps the index of the one it was numbered in.
            const uint64_t id = numberOf(node);
            for (Index &index : all.byDocument) {
                const auto it = index.constFind(id);
                if (it != index.cend() && it.value() == node)
                    index.erase(it);
            }
        } else if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE) {
            all.byDocument.remove(reinterpret_cast<xmlDocPtr>(node));
        }
    }
    if (all.chained)
        all.chained(node);
}

void hook()
{
    Indexes &all = indexes();
    if (all.hooked)
        return;
    all.chained = xmlDeregisterNodeDefault(forget);
    all.hooked = true;
}

// Whether the element stands in the document's tree (not unlinked, not
// a copy's).
bool standsIn(const xmlNode *node, const xmlDoc *doc)
{
    const xmlNode *top = node;
    while (top->parent)
        top = top->parent;
    return top == reinterpret_cast<const xmlNode *>(doc);
}

// Every numbered element of the document, the first in document order for
// a number borne twice.
Index walk(xmlDocPtr doc)
{
    ++indexes().walks;
    Index index;
    xmlNodePtr node = doc->children;
    while (node) {
        if (node->type == XML_ELEMENT_NODE) {
            const uint64_t id = numberOf(node);
            if (id && !index.contains(id))
                index.insert(id, node);
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == reinterpret_cast<xmlNodePtr>(doc))
                node = nullptr;
        }
        node = node ? node->next : nullptr;
    }
    return index;
}

} // namespace

_xmlNode *find(_xmlDoc *doc, uint64_t id)
{
    if (!doc || !id)
        return nullptr;
    hook();
    Indexes &all = indexes();
    auto it = all.byDocument.find(doc);
    if (it != all.byDocument.end()) {
        xmlNodePtr node = it->value(id);
        if (node && numberOf(node) == id && node->doc == doc && standsIn(node, doc))
            return node;
    }
    all.byDocument.insert(doc, walk(doc));
    return all.byDocument.value(doc).value(id);
}

void numbered(_xmlNode *node, uint64_t id)
{
    Indexes &all = indexes();
    const auto it = all.byDocument.find(node->doc);
    if (it != all.byDocument.end() && !it->contains(id))
        it->insert(id, node);
}

int walks()
{
    return indexes().walks;
}

} // namespace HtmlSurfaceIdIndex
