#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class CProjDoc;
class QMimeData;

// The program's own drag-and-drop data ("ZUN DragDrop"): which objects of
// which open project are dragged. It names the running program, the document
// and the objects by ids, never by address, so a drop from another running
// instance, or of a project closed in the meantime, is recognised and refused.
namespace ObjDragData {

// The MIME type of the format.
QString mimeType();

// Data naming the objects of doc.
QMimeData *encode(CProjDoc *doc, const std::vector<int32_t> &objIds);

struct Decoded
{
    bool valid = false;          // the format, whole and well formed
    bool thisProcess = false;    // made by this running program
    CProjDoc *source = nullptr;  // the open project it came from (this process only)
    std::vector<int32_t> objIds;
};
Decoded decode(const QMimeData *data);

// The identity of a document in drag data; made on first use.
QString documentToken(const CProjDoc *doc);
// The views that drag from a document hold its identity while they live;
// when the last lets go it is forgotten, so that data dragged from a closed
// project no longer finds a document (another may take its address).
void retainDocument(const CProjDoc *doc);
void releaseDocument(const CProjDoc *doc);

} // namespace ObjDragData
