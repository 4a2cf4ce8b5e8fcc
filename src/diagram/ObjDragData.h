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
// The MIME type of the program's clipboard list ("ZUN ObjList"): the same
// payload, naming the objects held by a copy or cut.
QString objListMimeType();

// Data naming the objects of doc.
QMimeData *encode(CProjDoc *doc, const std::vector<int32_t> &objIds);
// The payload under another of the program's formats, into data.
void encodeInto(QMimeData *data, const QString &format, CProjDoc *doc,
                const std::vector<int32_t> &objIds);

struct Decoded
{
    bool valid = false;         // the format, whole and well formed
    bool thisProcess = false;   // made by this running program
    CProjDoc *source = nullptr; // the open project it came from (this process only)
    std::vector<int32_t> objIds;
};
Decoded decode(const QMimeData *data);
Decoded decode(const QMimeData *data, const QString &format);

// The identity of a document in drag data; made on first use.
QString documentToken(const CProjDoc *doc);
// The views that drag from a document hold its identity while they live;
// when the last lets go it is forgotten, so that data dragged from a closed
// project no longer finds a document (another may take its address).
void retainDocument(const CProjDoc *doc);
void releaseDocument(const CProjDoc *doc);

} // namespace ObjDragData
