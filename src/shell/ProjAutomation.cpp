#include "ProjAutomation.h"

#include "ZunAutomation.h"

#include <CProjDoc.h>
#include <ExchangeService.h>

#include <NumberedMessages.h>

#include <QDBusError>

ProjAutomation::ProjAutomation(ZunAutomation &automation, const QString &path)
    : BusObject(&automation.bus()), m_automation(automation), m_path(path)
{}

CProjDoc *ProjAutomation::project()
{
    CProjDoc *doc = m_automation.documentOf(this);
    if (!doc && calledFromDBus())
        sendErrorReply(QStringLiteral("org.quillbrae.Kalvenorium.Error.ProjectClosed"),
                       QStringLiteral("The project is closed"));
    return doc;
}

bool ProjAutomation::Test()
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    CProjDoc *doc = project();
    return doc && doc->AutoTest();
}

void ProjAutomation::Close(short save)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (CProjDoc *doc = project())
        doc->AutoClose(save);
}

bool ProjAutomation::Import(short flag, const QString &file, const QString &fileSpec,
                            const QString &types)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    CProjDoc *doc = project();
    return doc && AutoImport(doc, flag, file, fileSpec, types);
}

bool ProjAutomation::GenDiaOrg(int number, const QString &key, const QString &name, short levels)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    CProjDoc *doc = project();
    return doc && doc->AutoGenDiaOrg(number, key, name, levels);
}

bool ProjAutomation::ExportHTXML(const QString &siteName, int kind)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    CProjDoc *doc = project();
    if (!doc)
        return false;
    ExchangeService *exchange = ExchangeService::current();
    if (!exchange) {
        SetPendingMsg(0, QString(), QStringLiteral("Function not available"));
        return false;
    }
    return exchange->ExportSite(doc, siteName, kind == 2);
}

QDBusObjectPath ProjAutomation::GetApp()
{
    const Call call(*this);
    project();
    return QDBusObjectPath(ZunAutomation::appPath());
}
