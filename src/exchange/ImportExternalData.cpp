#include "ImportExternalData.h"

#include "CDlgExp.h"
#include "DbExchange.h"
#include "ImportRun.h"
#include "TextRecord.h"
#include "TextRecordReader.h"

#include <CDictObjType.h>
#include <CDictRelType.h>
#include <CIEFileSpec.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <BoundedFileRead.h>
#include <DlgItem.h>
#include <ErrorTexts.h>
#include <NumberedMessages.h>
#include <PathUtil.h>

#include <Prompt.h>
#include <Variant.h>

#include <QFile>
#include <QWidget>

namespace {
// What a text import reads at most: a file's bytes, and one physical line's
// characters, and a record's over several lines (its values, which no attribute
// holds more of).
constexpr qint64 MaxFileBytes = qint64(256) * 1024 * 1024;
constexpr qsizetype MaxLineChars = 4 * 1024 * 1024;

// Points the dialog (when it called) at the field; without a dialog the
// message is only left pending for the caller.
void fieldMessage(const ImportRequest &request, int controlId, const QString &label)
{
    if (request.dialog) {
        ShowFieldMsg(request.dialog, controlId, label);
    } else {
        ResetMsg();
        ShowMsg1(107, Variant::fromString(FieldMsgParam(label)), 0, false, true);
    }
}

int importTextFile(const ImportRequest &request, const QString &path, QFile &file)
{
    const CIEFileSpec &spec = *request.spec;
    CObjType *type = spec.m_objType.get();
    ImportRun run(request.doc);
    if (!run.begin(QStringLiteral("Import of ") + path))
        return 0;
    // The records are read from the file as they are taken, so that Stop is
    // heard from the first and a file that never ends (a device, a pipe) is
    // refused at the limit instead of filling memory.
    const ExchangeLog log = run.log();
    const QString mask = TextRecord::formatMask(spec);
    TextRecordReader records(spec, file, MaxFileBytes, MaxLineChars);
    const int skip = spec.m_skipLines;
    int read = 0;
    int rejected = 0;
    // A record may name a record further down the file.
    run.setTypesToCome({type});
    for (;;) {
        if (run.stopRequested())
            break;
        TextRecordReader::Record record;
        const TextRecordReader::Next got = read < skip ? records.skipLine() : records.next(&record);
        if (got == TextRecordReader::Next::End)
            break;
        if (got == TextRecordReader::Next::Failed) {
            run.addLine(records.error());
            run.fail();
            return 0;
        }
        ++read;
        if (read <= skip)
            continue;
        // The log names a record by the line it begins on.
        const int recordNr = record.firstLine;
        if (record.unclosed == TextRecordReader::Unclosed::AtEnd)
            log(QStringLiteral("Warning: Record %1: a quoted value is not closed before the end "
                               "of the file; the record ends with its line.")
                    .arg(recordNr));
        else if (record.unclosed == TextRecordReader::Unclosed::AtLimit)
            log(QStringLiteral("Warning: Record %1: a quoted value is not closed within %2 "
                               "characters; the record ends with its line.")
                    .arg(recordNr)
                    .arg(MaxLineChars));
        CObj *target = run.beginRecord(type);
        if (!target
            || !TextRecord::ParseTextRecord(request.doc, spec, record.text, recordNr, target, mask,
                                            log, run.keys(), run.waiting())) {
            run.rejectRecord();
            ++rejected;
        } else {
            run.acceptRecord(target, recordNr);
        }
        if (read % 25 == 0)
            run.addLine(QStringLiteral("Current number of imported records: %1").arg(read));
    }
    rejected += run.resolveWaiting();
    if (request.rejected)
        *request.rejected = rejected;
    run.addLine(QStringLiteral("%1 records of type %2 were read; the first %3 were skipped; %4 "
                               "were rejected.")
                    .arg(read)
                    .arg(type->m_name)
                    .arg(skip)
                    .arg(rejected));
    run.finish();
    return 1;
}

// A type the import can make records of; refused types are reported.
bool importableType(const CObjType *type)
{
    if (!type)
        return false;
    if (const QString refusal = ImportRun::refusalOf(type); !refusal.isEmpty()) {
        Prompt::current().messageBox(refusal, MsgBox::IconError, 0);
        return false;
    }
    return dynamic_cast<const CDictObjType *>(type) || dynamic_cast<const CDictRelType *>(type);
}
} // namespace

int ImportExternalData(const ImportRequest &request)
{
    if (!request.doc || request.doc->IsReadOnly())
        return 0;
    if (request.format == FormatDatabase)
        return ImportDatabaseTables(request);
    if (request.format != FormatTextFile) {
        Prompt::current().messageBox(QStringLiteral("Not implemented yet!"), MsgBox::Ok, 0);
        return 0;
    }
    if (request.folder.isEmpty()) {
        fieldMessage(request, CDlgExp::IdP1Edit, QStringLiteral("Source Folder"));
        return 0;
    }
    if (request.fileName.isEmpty()) {
        fieldMessage(request, CDlgExp::IdP2Edit, QStringLiteral("Source File"));
        return 0;
    }
    const QString path = JoinPath(request.folder, request.fileName, QStringLiteral("/"));
    QFile file(path);
    if (!OpenForReading(file)) {
        const QString error = GetLastErrorText();
        const QString text =
            (error.isEmpty() ? file.errorString() : error) + QLatin1Char(' ') + path;
        SetPendingMsg(0, QString(), text);
        if (request.dialog) {
            Prompt::current().messageBox(text, MsgBox::IconError, 0);
            if (QWidget *control = GetDlgItem(request.dialog, CDlgExp::IdP2Edit))
                control->setFocus();
        }
        return 0;
    }
    if (!request.spec) {
        fieldMessage(request, CDlgExp::IdP3Edit, QStringLiteral("Filespecification"));
        return 0;
    }
    if (!importableType(request.spec->m_objType.get()))
        return 0;
    return importTextFile(request, path, file);
}
