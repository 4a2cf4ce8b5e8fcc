#include "TextExport.h"

#include "TextFileCodec.h"
#include "TextRecord.h"

#include <CIEFileSpec.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <COutputBar.h>

#include <SaveFile.h>

namespace {
const QString CancelledLine = QStringLiteral("The processing is cancelled by a request of the user!");

QString scopeNote(int scope, const QString &typeName)
{
    switch (scope) {
    case ScopeListView:
        return QStringLiteral("Note: all ListView-objects of type '%1' will be exported").arg(typeName);
    case ScopeSelected:
        return QStringLiteral("Note: the selected object will be exported if it is of type '%1'!")
            .arg(typeName);
    default:
        return QStringLiteral("Note: all project-objects of type '%1' will be exported").arg(typeName);
    }
}

std::vector<CObj *> objectsInScope(const TextExportRequest &request)
{
    switch (request.scope) {
    case ScopeListView:
        return request.listRows;
    case ScopeSelected:
        return request.selected ? std::vector<CObj *>{request.selected} : std::vector<CObj *>{};
    default: {
        std::vector<CObj *> all;
        for (const auto &obj : request.doc->GetObjList())
            all.push_back(obj.get());
        return all;
    }
    }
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
    const QString name = QStringLiteral("Export of ") + request.path;
    BusyOptions options;
    options.document = request.doc;
    COutputBar *bar = BeginBusyFunction(name, options);
    if (!bar)
        return 0;
    SaveFile file(request.path);
    if (!file.open(errorMessage)) {
        bar->EndBusy();
        return 0;
    }
    bar->SetCaption(name);
    bar->AddLine(name + QStringLiteral(" is started!"), 0);
    bar->AddLine(scopeNote(request.scope, type ? type->m_name : QString()), 0);
    bar->SetRunning();

    const QString mask = TextRecord::formatMask(spec);
    int written = 0;
    bool stopped = false;
    for (CObj *obj : objectsInScope(request)) {
        if (bar->StopRequested()) {
            stopped = true;
            break;
        }
        if (!obj || !type || obj->type() != type)
            continue;
        const QString line = TextRecord::FormatTextRecord(spec, obj, mask) + QLatin1Char('\n');
        file.write(TextFileCodec::encode(line, spec.m_fileType));
        ++written;
        if (written % 25 == 0)
            bar->AddLine(QStringLiteral("Current number of exported records: %1").arg(written), 0);
    }
    if (!file.commit(errorMessage)) {
        bar->AddLine(name + QStringLiteral(" is finished with an error!"), 0);
        bar->EndBusy();
        return 0;
    }
    if (stopped) {
        bar->AddLine(CancelledLine, 0);
    } else {
        bar->AddLine(QStringLiteral("%1 records of type %2 were exported.")
                         .arg(written)
                         .arg(type ? type->m_name : QString()),
                     0);
        bar->AddLine(name + QStringLiteral(" is finished!"), 0);
    }
    bar->EndBusy();
    return 1;
}
