/*
 * Exports the objects of one type in a chosen scope to a text file, one record each. An ExportRun
 * carries the job: Begin must succeed before the first Write, Walk hands the objects of the scope
 * to the lambda, and once the run has begun Finish alone decides between 1 and 0. Texts are built
 * as QString by TextRecord and turned into the file's bytes by TextFileCodec just before they are
 * written.
 */
#include "TextExport.h"

#include "ExportRun.h"
#include "TextFileCodec.h"
#include "TextRecord.h"

#include <CIEFileSpec.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

namespace {
QString scopeNote(int scope, const QString &typeName)
{
    switch (scope) {
    case ScopeListView:
        return QStringLiteral("Note: all ListView-objects of type '%1' will be exported")
            .arg(typeName);
    case ScopeSelected:
        return QStringLiteral("Note: the selected object will be exported if it is of type '%1'!")
            .arg(typeName);
    default:
        return QStringLiteral("Note: all project-objects of type '%1' will be exported")
            .arg(typeName);
    }
}
QString fileTypeName(const CIEFileSpec &spec)
{
    // The file type is the index into the name list; a number outside it gets the first name,
    // matching encode, which falls back to the Windows set.
    return TextFileCodec::fileTypeNames().value(spec.m_fileType,
                                                TextFileCodec::fileTypeNames().first());
}
} // namespace

int ExportTextFile(const TextExportRequest &request, QString *errorMessage)
{
    if (errorMessage)
        errorMessage->clear();
    if (!request.doc || !request.spec)
        return 0;
    const CIEFileSpec &spec = *request.spec;
    const CObjType *type = spec.m_objType.get();
    ExportRun run(request.doc, request.path);
    if (!run.Begin(scopeNote(request.scope, type ? type->m_name : QString()), errorMessage))
        return 0;
    // The lines an import of this specification skips: the column names,
    // then empty lines, so that reading the file back loses no record.
    if (spec.m_skipLines > 0) {
        QStringList names;
        for (const CIEFileCol &col : spec.m_columns)
            names.append(col.m_name);
        // The names take the first skipped line and the other line feeds make empty ones:
        // m_skipLines 3 gives the header line and two empty lines.
        const QString header =
            TextRecord::JoinFields(spec, names) + QString(spec.m_skipLines, QLatin1Char('\n'));
        run.Write(TextFileCodec::encode(header, spec.m_fileType));
    }
    const QString mask = TextRecord::formatMask(spec);
    run.Walk(ObjectsInScope(request.doc, request.scope, request.listRows, request.selected),
             [&](CObj *obj) {
                 // False leaves the object out; without a type in the specification nothing is
                 // exported.
                 if (!obj || !type || obj->type() != type)
                     return false;
                 const QString line =
                     TextRecord::FormatTextRecord(spec, obj, mask) + QLatin1Char('\n');
                 bool lossless = true;
                 run.Write(TextFileCodec::encode(line, spec.m_fileType, &lossless));
                 // exported() is read before the callback returns, so 1 is added for the current
                 // record.
                 if (!lossless)
                     run.AddLine(QStringLiteral("Warning: Record %1 (%2): characters that %3 "
                                                "cannot hold were written as '?'!")
                                     .arg(run.exported() + 1)
                                     .arg(obj->GetDisplayName(1), fileTypeName(spec)));
                 return true;
             });
    const QString countLine = QStringLiteral("%1 records of type %2 were exported.")
                                  .arg(run.exported())
                                  .arg(type ? type->m_name : QString());
    return run.Finish(countLine, errorMessage) ? 1 : 0;
}
