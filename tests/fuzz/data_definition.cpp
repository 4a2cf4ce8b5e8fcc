// A database-definition file, which a user may write for a database of their
// own: listed among the targets, read with its keys and type mapping, and the
// create-table and create-view scripts written from it for the shipped
// dictionary's exchange types, with and without drop commands.

#include "FuzzSupport.h"

#include "DataDefScript.h"
#include "DbDefinition.h"

#include <QDir>
#include <QStringList>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString folder = Fuzz::scratchDir() + QStringLiteral("/definitions");
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/target.zun");
    const QByteArray bytes = Fuzz::bytes(data, size);
    if (!Fuzz::writeFile(path, bytes))
        return 0;
    QStringList errors;
    ListDbDefinitions(folder, &errors);
    DbDefinition definition;
    definition.parse(QString::fromLatin1(bytes).split(QLatin1Char('\n')));

    QString error;
    TableCommands(path, &error);
    DataDefRequest request;
    request.definitionPath = path;
    request.folder = folder;
    request.tableScript = QStringLiteral("tables.sql");
    request.viewScript = QStringLiteral("views.sql");
    request.quiet = true;
    for (bool drop : {false, true}) {
        request.dropCommands = drop;
        GenerateDataDefScripts(request, &error);
    }
    return 0;
}
