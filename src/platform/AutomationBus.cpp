/*
 * Publishes objects on the session bus under a service name and tracks the programs that call
 * them. Opening makes a private connection, exports the objects, claims the name and starts a
 * watcher; callers are then noted one by one and forgotten when they leave the bus. When the last
 * noted caller goes, a signal tells the owner. Exporting and noting do nothing unless the bus is
 * open.
 */
#include "AutomationBus.h"

#include "BusObject.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>
#include <QDBusServiceWatcher>

#include <algorithm>

namespace {
int g_connections = 0; // makes each connection's name its own
}

AutomationBus::AutomationBus(QObject *parent) : QObject(parent) {}

AutomationBus::~AutomationBus()
{
    close();
}

bool AutomationBus::open(const QString &serviceName, QString *errorMessage,
                         const QList<QPair<QString, BusObject *>> &objects)
{
    close();
    m_nameTaken = false;
    // Qt hands back the existing connection when a name is reused, so each attempt counts up: the
    // first open ends in 1, the next in 2, even after a failure.
    m_connectionName = QStringLiteral("kalvenorium-automation-%1").arg(++g_connections);
    // The address is read now, not when the process began: a program that
    // starts anew after its bus went reaches the current one.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    QDBusConnection connection =
        address.isEmpty()
            ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_connectionName)
            : QDBusConnection::connectToBus(address, m_connectionName);
    QString error;
    if (!connection.isConnected()) {
        error = connection.lastError().message();
        if (error.isEmpty())
            error = QStringLiteral("no session bus");
    } else if (std::any_of(objects.begin(), objects.end(), [&](const auto &entry) {
                   // Objects are exported before the name is claimed, so a client that finds the
                   // name finds them in place. A null object fails the whole open.
                   return !entry.second
                          || !connection.registerObject(entry.first, entry.second,
                                                        QDBusConnection::ExportAllSlots);
               })) {
        error = QStringLiteral("an object could not be exported on the bus");
    } else if (!connection.registerService(serviceName)) {
        m_nameTaken = true;
        error = connection.lastError().isValid()
                    ? connection.lastError().message()
                    : QStringLiteral("the name %1 is held by another program").arg(serviceName);
    }
    if (!error.isEmpty()) {
        // close() would skip this connection, since m_open is still false; dropping it here also
        // withdraws whatever was exported before the failure.
        QDBusConnection::disconnectFromBus(m_connectionName);
        if (errorMessage)
            *errorMessage = error;
        return false;
    }
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(connection);
    m_watcher->setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &AutomationBus::forgetCaller);
    m_open = true;
    return true;
}

void AutomationBus::close()
{
    if (!m_open)
        return;
    m_open = false;
    delete m_watcher;
    m_watcher = nullptr;
    // Cleared without lastCallerGone: closing is not reported as callers leaving.
    m_callers.clear();
    // Leaving the bus gives the name back.
    QDBusConnection::disconnectFromBus(m_connectionName);
}

bool AutomationBus::exportObject(const QString &path, BusObject *object)
{
    return m_open && object
           && QDBusConnection(m_connectionName)
                  .registerObject(path, object, QDBusConnection::ExportAllSlots);
}

void AutomationBus::noteCaller(const QString &caller)
{
    if (!m_open || caller.isEmpty() || m_callers.contains(caller))
        return;
    m_callers.insert(caller);
    m_watcher->addWatchedService(caller);
    // A caller that left before the watch began is never reported gone: ask
    // the bus once the call has been answered.
    QMetaObject::invokeMethod(
        this,
        [this, caller] {
            // The bus may have closed, or the watcher may have reported the caller, before this
            // queued call ran.
            if (!m_open || !m_callers.contains(caller))
                return;
            QDBusConnectionInterface *bus = QDBusConnection(m_connectionName).interface();
            if (bus && !bus->isServiceRegistered(caller).value())
                forgetCaller(caller);
        },
        Qt::QueuedConnection);
}

void AutomationBus::forgetCaller(const QString &caller)
{
    // The watcher and the queued check can both report one caller; only the first removal goes on,
    // so lastCallerGone is not emitted twice for the same departure.
    if (!m_callers.remove(caller))
        return;
    if (m_watcher)
        m_watcher->removeWatchedService(caller);
    if (m_callers.isEmpty())
        Q_EMIT lastCallerGone();
}
