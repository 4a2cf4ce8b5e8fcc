// The side file (".tex") in which older projects kept long object texts: its
// index read and the text of each kind moved out into a file of its own, as
// a project of such a version is read. The key looked up is the index's
// first, so that the entries are reached.

#include "FuzzSupport.h"

#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include <QDir>
#include <QtEndian>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = Fuzz::scratchDir() + QStringLiteral("/old");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString project = folder + QStringLiteral("/old.prj");
    if (!Fuzz::writeFile(CProjDoc::OldTextsPath(project), Fuzz::bytes(data, size)))
        return 0;
    CProjDoc doc;
    doc.setAutoDelete(false);
    doc.SetPathName(project, false);
    CObjType *type = FindObjTypeById(2);
    if (!type)
        return 0;
    const int32_t trx = doc.BeginUndoTrx();
    auto *obj = new CDictObj(&doc, type, QStringLiteral("Take order"));
    doc.EndUndoTrx(trx);
    const int32_t key = size >= 12 ? qFromLittleEndian<int32_t>(data + 8) : 0;
    for (int kind = -1; kind <= 4; ++kind)
        doc.MoveOldText(obj, key, kind);
    return 0;
}
