#pragma once

#include <cstdint>

struct _xmlDoc;
struct _xmlNode;

// The numbered elements of the editor's trees by their numbers, so that
// finding the element a report or a palette field names costs a lookup,
// not a walk of the page (a report on a page of 25 000 elements would walk
// them all several times).
//
// An index is made by one walk of its document at its first lookup, learns
// each number given afterwards, and forgets a node when libxml2 frees it
// (through libxml2's hook for freed nodes), so that a node it holds is never
// a dangling pointer. Nodes can still leave the tree without being freed, or
// enter it numbered by a copy: each lookup checks that the node it found
// stands in its document with that number, and walks the document again
// when it does not, or when it knows no such number. The editor's trees
// live on the main thread, and so do the indexes: the hook is per thread.
namespace HtmlSurfaceIdIndex {

// The first element in document order that bears the number; null when
// none does.
_xmlNode *find(_xmlDoc *doc, uint64_t id);
// An element got its number: an index of its document knows it at once.
void numbered(_xmlNode *node, uint64_t id);
// How many walks the indexes took since the start: lookups that found their
// element without a walk leave it as it is.
int walks();

} // namespace HtmlSurfaceIdIndex
