// A cabinet as the program unpacks its templates and the demo project: listed,
// then extracted into a folder of its own. Names that would land outside the
// folder are refused before anything is written.

#include "FuzzSupport.h"

#include "CabinetExtract.h"

#include "Cabinet.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = Fuzz::scratchDir() + QStringLiteral("/fuzz.cab");
    const QString target = Fuzz::scratchDir() + QStringLiteral("/out/inside");
    if (!Fuzz::writeFile(path, Fuzz::bytes(data, size)))
        return 0;
    QStringList files;
    QString error;
    Cabinet::list(path, &files, &error);
    ExtractCabinet(target, path, error);
    // Nothing may have been written beside the target folder.
    const QStringList beside =
        QDir(Fuzz::scratchDir() + QStringLiteral("/out"))
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    if (beside.size() > 1 || (beside.size() == 1 && beside.first() != QStringLiteral("inside")))
        __builtin_trap();
    QDir(Fuzz::scratchDir() + QStringLiteral("/out")).removeRecursively();
    return 0;
}
