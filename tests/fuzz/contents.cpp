// The project's "Contents" stream fed straight to the archive reader, past the
// compound file around it: the records of the project, its objects and their
// symbols. A damaged stream is refused with a message; one that is read is
// written back, and its diagrams are drawn, as opening them would.

#include "FuzzSupport.h"

#include "CProjDoc.h"

#include "CDiagObj.h"
#include "DiagPicture.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    return 0;
}

namespace {

// Small pictures only: a damaged diagram may claim any extent, and the
// picture's own limits are tested elsewhere.
constexpr int Dpi = 12;
constexpr int64_t MaxPixels = 200 * 200;

void drawDiagrams(const CProjDoc &doc)
{
    for (const auto &obj : doc.GetObjList()) {
        if (!obj->isKindOf(CDiagObj::staticClass()))
            continue;
        const auto *diagram = static_cast<const CDiagObj *>(obj.get());
        const Size size = DiagPicture::PictureSize(diagram->GetBoundRect(), Dpi);
        if (int64_t(size.cx) * size.cy > MaxPixels)
            continue;
        QString error;
        DiagPicture::RenderAndSave(QString(), 0, diagram, QString(), nullptr, nullptr, true, &error,
                                   Dpi);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        CProjDoc doc;
        QString error;
        if (doc.LoadContents(Fuzz::bytes(data, size), QStringLiteral("fuzz.prj"), &error)) {
            QByteArray stored;
            doc.StoreContents(&stored, &error);
            drawDiagrams(doc);
        }
    }
    Fuzz::restoreDictionary();
    return 0;
}
