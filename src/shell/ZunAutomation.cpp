#include "ZunAutomation.h"

#include "AppAutomation.h"
#include "CZunApp.h"
#include "ProjAutomation.h"

#include <CProjDoc.h>

#include <DocTemplate.h>

ZunAutomation::ZunAutomation(CZunApp &app) : m_app(app) {}

ZunAutomation::~ZunAutomation()
{
    m_bus.close();
}

bool ZunAutomation::start(QString *errorMessage)
{
    if (!m_bus.open(serviceName(), errorMessage))
        return false;
    m_appObject = std::make_unique<AppAutomation>(*this);
    if (!m_bus.exportObject(appPath(), m_appObject.get())) {
        if (errorMessage)
            *errorMessage = QStringLiteral("the application could not be exported");
        m_bus.close();
        return false;
    }
    return true;
}

void ZunAutomation::exportProject(CProjDoc *doc)
{
    if (!doc || !m_bus.isOpen())
        return;
    const QString path = appPath() + QStringLiteral("/Project%1").arg(++m_lastProject);
    auto *object = new ProjAutomation(*this, path);
    doc->setAutomationObject(object);
    m_bus.exportObject(path, object);
}

QDBusObjectPath ZunAutomation::pathOf(Document *doc)
{
    auto *object = doc ? qobject_cast<ProjAutomation *>(doc->automationObject()) : nullptr;
    return object ? QDBusObjectPath(object->path()) : noPath();
}

CProjDoc *ZunAutomation::documentOf(const QObject *automationObject) const
{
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
