// The program's drag-and-drop and clipboard list data as another process
// (or this one) may hand it over: the first byte chooses raw data, or this
// process's own header with the rest of the input as its object list; the
// objects named are looked up in the project, as a drop does.

#include "FuzzSupport.h"

#include "ObjDragData.h"

#include "CProjDoc.h"

#include <QMimeData>

#include <memory>

namespace {
CProjDoc *s_doc = nullptr;
QByteArray s_header; // a payload of this process for s_doc, without its list
} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    s_doc = new CProjDoc; // lives as long as the process
    s_doc->setAutoDelete(false);
    ObjDragData::retainDocument(s_doc);
    const std::unique_ptr<QMimeData> own(ObjDragData::encode(s_doc, {}));
    s_header = own->data(ObjDragData::mimeType());
    s_header.chop(4); // the count of an empty list
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray rest = Fuzz::bytes(data + 1, size - 1);
    const QByteArray payload = (data[0] & 1) ? s_header + rest : rest;
    QMimeData mime;
    const QString format = (data[0] & 2) ? ObjDragData::objListMimeType() : ObjDragData::mimeType();
    mime.setData(format, payload);
    const ObjDragData::Decoded decoded = ObjDragData::decode(&mime, format);
    if (decoded.valid && decoded.source) {
        for (int32_t id : decoded.objIds)
            decoded.source->FindObjInListById(id);
    }
    return 0;
}
