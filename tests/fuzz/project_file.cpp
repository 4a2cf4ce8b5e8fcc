// A project file opened as the user opens one: the compound file, its
// "Contents" stream, the embedded items' storages, the lock and the journal
// beside it. A damaged file is refused (with its fault named), never opened
// with less than it holds.

#include "FuzzSupport.h"

#include "CProjDoc.h"

#include "CProjLogFile.h"

#include "FileLock.h"

#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::scratchDir() + QStringLiteral("/fuzz.prj");
    if (!Fuzz::writeFile(path, Fuzz::bytes(data, size)))
        return 0;
    {
        CProjDoc doc;
        QString error;
        doc.OnOpenDocument(path, &error);
    }
    // A refused open leaves nothing behind; an opened project takes its
    // journal and lock along when it closes.
    QFile::remove(CProjLogFile::PathForProject(path));
    QFile::remove(FileLock::lockFilePath(path));
    Fuzz::restoreDictionary();
    return 0;
}
