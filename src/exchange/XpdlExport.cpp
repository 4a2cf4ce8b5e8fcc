/*
 * Runs one XPDL export from start to end: it checks the request and the dictionary, begins the
 * run, and hands the text that XpdlPackage builds to ExportRun piece by piece. The order is fixed:
 * head, one process per activity diagram as the walk meets it, tail, Finish. TakeText empties the
 * package after each stage, so the package holds the text of one stage at a time.
 */
#include "XpdlExport.h"

#include "ExportRun.h"
#include "XpdlPackage.h"

#include <CDictVwObj.h>
#include <CObj.h>
#include <CProjDoc.h>

#include <EscapeReplacements.h>

namespace {
QString scopeNote(int scope)
{
    switch (scope) {
    case ScopeListView:
        return QStringLiteral("Note: all ActivityDiagrams in the Listview will be exported");
    case ScopeSelected:
        return QStringLiteral(
            "Note: the selected object will be exported if it is an ActivityDiagram");
    default:
        return QStringLiteral("Note: all ActivityDiagrams in the project will be exported");
    }
}
} // namespace

int ExportXpdl(const XpdlExportRequest &request, QString *errorMessage)
{
    if (errorMessage)
        errorMessage->clear();
    if (!request.doc)
        return 0;
    // A nonzero result is the id of the missing type. The return comes before the run begins, so
    // no output is started.
    if (const int missing = XpdlPackage::MissingType()) {
        if (errorMessage)
            *errorMessage =
                QStringLiteral("The dictionary lacks type %1, which the XPDL export needs!")
                    .arg(missing);
        return 0;
    }
    // A file error names the file.
    auto fileError = [&] {
        // An empty message stays empty, so the caller can still tell a busy refusal from a file
        // error.
        if (errorMessage && !errorMessage->isEmpty())
            *errorMessage += QStringLiteral(" (") + request.path + QLatin1Char(')');
        return 0;
    };
    ExportRun run(request.doc, request.path);
    if (!run.Begin(scopeNote(request.scope), errorMessage))
        return fileError();
    XpdlPackage package(request.doc);
    package.WriteHead(request.now());
    run.Write(package.TakeText());
    run.Walk(ObjectsInScope(request.doc, request.scope, request.listRows, request.selected),
             [&](CObj *obj) {
                 auto *diagram = dynamic_cast<CDictVwObj *>(obj);
                 if (!diagram || diagram->typeId() != XpdlPackage::TypeActivityDiagram)
                     return false;
                 // Drops the count so far, so that the one taken after WriteProcess is of this
                 // diagram alone.
                 TakeEscapeReplacements();
                 package.WriteProcess(diagram);
                 run.Write(package.TakeText());
                 for (const QString &note : package.TakeNotes())
                     run.AddLine(note);
                 if (const int replaced = TakeEscapeReplacements())
                     run.AddLine(
                         UnwritableCharactersLine(diagram, replaced, QStringLiteral("XML")));
                 return true;
             });
    package.WriteTail();
    // The tail follows the walk without asking how it ended, so a stopped run still closes its
    // tags.
    run.Write(package.TakeText());
    const QString countLine =
        QStringLiteral("%1 workflowprocesses were exported.").arg(run.exported());
    return run.Finish(countLine, errorMessage) ? 1 : fileError();
}
