/*
 * Runs one export from its start lines to its closing lines, keeping the output bar and the
 * temporary file in step. The order is Begin, then Walk with a callback for each object, then
 * Finish. The bar pointer tells whether the run is still busy, and the file's commit decides
 * whether the target changes.
 */
#include "ExportRun.h"

#include "CancelLine.h"

#include <CObj.h>

#include <COutputBar.h>

#include <SaveFile.h>

ExportRun::ExportRun(CProjDoc *doc, const QString &path)
    : m_doc(doc),
      m_name(QStringLiteral("Export of ") + path),
      m_file(std::make_unique<SaveFile>(path))
{}

ExportRun::~ExportRun()
{
    end();
}

void ExportRun::end()
{
    // The pointer is cleared after use, so the destructor can follow Finish or a failed Begin
    // without ending the busy function twice.
    if (m_bar)
        m_bar->EndBusy();
    m_bar = nullptr;
}

bool ExportRun::Begin(const QString &scopeNote, QString *errorMessage)
{
    if (errorMessage)
        errorMessage->clear();
    BusyOptions options;
    options.document = m_doc;
    m_bar = BeginBusyFunction(m_name, options);
    if (!m_bar)
        return false;
    if (!m_file->open(errorMessage)) {
        end();
        return false;
    }
    m_bar->SetCaption(m_name);
    m_bar->AddLine(m_name + QStringLiteral(" is started!"), 0);
    m_bar->AddLine(scopeNote, 0);
    m_bar->SetRunning();
    return true;
}

bool ExportRun::Write(const QByteArray &bytes)
{
    return m_file->write(bytes);
}

void ExportRun::AddLine(const QString &line)
{
    if (m_bar)
        m_bar->AddLine(line, 0);
}

void ExportRun::Walk(const std::vector<CObj *> &objects,
                     const std::function<bool(CObj *)> &exportOne)
{
    for (CObj *obj : objects) {
        if (m_bar && m_bar->PollStop()) {
            m_stopped = true;
            return;
        }
        // Objects that exportOne declines are not counted: 60 exported ones give progress lines at
        // 25 and 50, however many were passed over.
        if (!exportOne(obj))
            continue;
        ++m_exported;
        if (m_exported % 25 == 0)
            AddLine(QStringLiteral("Current number of exported records: %1").arg(m_exported));
    }
}

bool ExportRun::Finish(const QString &countLine, QString *errorMessage)
{
    // Committed before the closing lines, so that the end is reported only for a written file. A
    // stopped walk is committed too: the target then holds what was written up to the stop.
    if (!m_file->commit(errorMessage)) {
        AddLine(m_name + QStringLiteral(" is finished with an error!"));
        end();
        return false;
    }
    if (m_stopped) {
        AddLine(UserCancelLine());
    } else {
        AddLine(countLine);
        AddLine(m_name + QStringLiteral(" is finished!"));
    }
    end();
    return true;
}

QString UnwritableCharactersLine(const CObj *obj, int count, const QString &format)
{
    return QStringLiteral("Warning: %1: %2 control character(s) that %3 cannot hold were "
                          "written as U+FFFD!")
        .arg(obj ? obj->GetDisplayName(1) : QString())
        .arg(count)
        .arg(format);
}
