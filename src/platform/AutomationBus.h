#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>

class QDBusServiceWatcher;
class BusObject;
class Prompt;

// The program's place on the desktop's session bus, through which other
// programs drive it: one connection of its own, the program's well-known
// name, the objects exported on it, and the callers that used them.
//
// A caller is whoever sent a method call to an exported object; it counts
// until it leaves the bus (its connection closes). When the last of them has
// gone, lastCallerGone() says so: a program started only for its callers
// ends when none comes back for a while.
class AutomationBus : public QObject
{
    Q_OBJECT

public:
    explicit AutomationBus(QObject *parent = nullptr);
    ~AutomationBus() override; // closes

    // Connects to the user's session bus (DBUS_SESSION_BUS_ADDRESS, else where
    // the desktop keeps it), exports `objects` (path and object, as
    // exportObject does) and only then takes the name, so that a caller who
    // sees the name finds them. False, with the reason, when there is no bus,
    // an object cannot be exported or another program holds the name.
    bool open(const QString &serviceName, QString *errorMessage = nullptr,
              const QList<QPair<QString, BusObject *>> &objects = {});
    // Gives the name back and leaves the bus.
    void close();
    bool isOpen() const { return m_open; }
    // The last open() found the name held by another program.
    bool nameTaken() const { return m_nameTaken; }

    // Exports the object's public slots at the path (under the interface its
    // "D-Bus Interface" class info names). The object stays the caller's: the
    // bus forgets it when it is destroyed. False when closed or the path is
    // taken.
    bool exportObject(const QString &path, BusObject *object);

    // A caller (its unique name) used an exported object.
    void noteCaller(const QString &caller);
    int callerCount() const { return int(m_callers.size()); }

    // The prompt in force while a method called over the bus runs: nobody
    // is there to answer a question, and the caller waits for its answer.
    // Not owned; null leaves the program's own.
    void setCallerPrompt(Prompt *prompt) { m_callerPrompt = prompt; }
    Prompt *callerPrompt() const { return m_callerPrompt; }

Q_SIGNALS:
    void lastCallerGone();

private:
    void forgetCaller(const QString &caller);

    QString m_connectionName;
    bool m_open = false;
    bool m_nameTaken = false;
    QDBusServiceWatcher *m_watcher = nullptr; // owned: child
    QSet<QString> m_callers;
    Prompt *m_callerPrompt = nullptr; // not owned
};
