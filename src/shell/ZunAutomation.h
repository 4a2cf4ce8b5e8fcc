#pragma once

#include <AutomationBus.h>
#include <WindowRegistry.h>

#include <QDBusObjectPath>
#include <QString>

#include <memory>
#include <vector>

class AppAutomation;
class CallerPrompt;
class CProjDoc;
class CZunApp;
class Document;
class ProjAutomation;

// The program on the session bus: its well-known name, the application's
// automation object and one object for every project document, each at a
// path of its own. Other programs (or `gdbus call`) drive the program
// through their methods.
class ZunAutomation
{
public:
    static QString serviceName() { return QStringLiteral("org.quillbrae.Kalvenorium"); }
    static QString appPath() { return QStringLiteral("/org/quillbrae/Kalvenorium"); }
    // What a method answers for "no document": the bus has no empty path.
    static QDBusObjectPath noPath() { return QDBusObjectPath(QStringLiteral("/")); }

    explicit ZunAutomation(CZunApp &app);
    ~ZunAutomation(); // leaves the bus
    ZunAutomation(const ZunAutomation &) = delete;
    ZunAutomation &operator=(const ZunAutomation &) = delete;

    // Takes the name and exports the application. False, with the reason,
    // when there is no session bus or the name is taken.
    bool start(QString *errorMessage);
    AutomationBus &bus() { return m_bus; }
    WindowRegistry &windows() { return m_windows; }
    CZunApp &app() { return m_app; }

    // The project document's path, noPath() for none. A project gets its
    // automation object at a new path when a caller first asks for it; the
    // object stays when the project closes and then answers that it has.
    QDBusObjectPath pathOf(Document *doc);
    // The open project document whose automation object that is, or null
    // once the project has closed.
    CProjDoc *documentOf(const QObject *automationObject) const;

private:
    CZunApp &m_app;
    AutomationBus m_bus;
    WindowRegistry m_windows;
    std::unique_ptr<CallerPrompt> m_callerPrompt;
    std::unique_ptr<AppAutomation> m_appObject;
    std::vector<std::unique_ptr<ProjAutomation>> m_projects;
};
