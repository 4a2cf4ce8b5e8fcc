/*
 * Opens the bus with the application's object and exports project objects on demand. Until start()
 * has succeeded, pathOf() answers noPath(). A document and its exported object are tied by the
 * document's automationObject(), which pathOf() sets and documentOf() searches for.
 */
#include "ZunAutomation.h"

#include "AppAutomation.h"
#include "CZunApp.h"
#include "CallerPrompt.h"
#include "ProjAutomation.h"

#include <CProjDoc.h>

#include <DocTemplate.h>

ZunAutomation::ZunAutomation(CZunApp &app) : m_app(app) {}

ZunAutomation::~ZunAutomation()
{
    // The bus is closed while the exported objects still exist; the members are destroyed after
    // this body.
    m_bus.close();
}

bool ZunAutomation::start(QString *errorMessage)
{
    m_callerPrompt = std::make_unique<CallerPrompt>();
    m_bus.setCallerPrompt(m_callerPrompt.get());
    m_appObject = std::make_unique<AppAutomation>(*this);
    // The application is on the bus before its name: a caller who waits for
    // the name may call at once.
    return m_bus.open(serviceName(), errorMessage, {{appPath(), m_appObject.get()}});
}

QDBusObjectPath ZunAutomation::pathOf(Document *doc)
{
    auto *project = dynamic_cast<CProjDoc *>(doc);
    if (!project || !m_bus.isOpen())
        return noPath();
    if (auto *known = qobject_cast<ProjAutomation *>(project->automationObject()))
        return QDBusObjectPath(known->path());
    // Objects are never taken out of m_projects, so no number is used twice: with two made, the
    // next is /Project3.
    const QString path = appPath() + QStringLiteral("/Project%1").arg(m_projects.size() + 1);
    m_projects.push_back(std::make_unique<ProjAutomation>(*this, path));
    ProjAutomation *object = m_projects.back().get();
    project->setAutomationObject(object);
    m_bus.exportObject(path, object);
    return QDBusObjectPath(path);
}

CProjDoc *ZunAutomation::documentOf(const QObject *automationObject) const
{
    // Without this test, null would match the first document that has no automation object yet.
    if (!automationObject)
        return nullptr;
    for (DocTemplate *docTemplate : m_app.docManager().templates()) {
        for (Document *doc : docTemplate->documents()) {
            if (doc->automationObject() == automationObject)
                return dynamic_cast<CProjDoc *>(doc);
        }
    }
    return nullptr;
}
