#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <cstdint>

class HtmlDocument;
struct _xmlDoc;
struct _xmlNode;

// The ids that tie the elements of a document tree to those of the editor's
// surface. Each element of the tree carries a number of its own (kept in the
// node's private slot, never written to the file); the surface receives the
// page with the numbers as "data-kid" attributes and names the elements it
// reports by them. Elements the surface makes itself get numbers from the
// surface's own range, at or above SurfaceRangeStart.
namespace HtmlSurfaceIds {

constexpr uint64_t SurfaceRangeStart = uint64_t(1) << 40;
inline const char *Attribute = "data-kid";

// Numbers every element of the tree that has none; `next` is the next free
// number of the document (updated).
void assign(HtmlDocument &doc, uint64_t *next);
// The same for the element and what it holds.
void assignWithin(_xmlNode *element, uint64_t *next);
// The number of an element (0: none), and the element of a number (null).
uint64_t idOf(const _xmlNode *node);
_xmlNode *find(const HtmlDocument &doc, uint64_t id);
// Every numbered element of the tree by its number, in one walk: for
// finding many elements, where `find` would walk the tree for each.
QHash<uint64_t, _xmlNode *> index(const HtmlDocument &doc);
// The same after numbering the elements that have none, as assign does,
// in the same walk.
QHash<uint64_t, _xmlNode *> assignAndIndex(HtmlDocument &doc, uint64_t *next);

// The page as the surface gets it: UTF-8 with the ids as attributes. The
// tree is the same afterwards.
QByteArray surfaceBytes(const HtmlDocument &doc);
// The same after numbering the elements that have none, as assign does,
// in the same walk.
QByteArray surfaceBytes(HtmlDocument &doc, uint64_t *next);

// The state of one element that an undo unit keeps: its attributes and its
// content, the content's elements carrying their ids as attributes.
struct ElementState
{
    QList<QPair<QString, QString>> attributes;
    QString content;
    friend bool operator==(const ElementState &a, const ElementState &b)
    {
        return a.attributes == b.attributes && a.content == b.content;
    }
};
ElementState stateOf(const HtmlDocument &doc, const _xmlNode *element);
ElementState stateOf(_xmlDoc *doc, const _xmlNode *element);
// Gives the element that state; the ids in the content become the new
// elements' numbers (a surface number also raises `next` above it). False
// when the content could not be read.
bool applyState(HtmlDocument &doc, _xmlNode *element, const ElementState &state, uint64_t *next);
// The same with the content already read: nodes of the element's document,
// not in any tree, which the element takes.
void applyNodes(_xmlNode *element, const QList<QPair<QString, QString>> &attributes,
                const QList<_xmlNode *> &nodes, uint64_t *next);

} // namespace HtmlSurfaceIds
