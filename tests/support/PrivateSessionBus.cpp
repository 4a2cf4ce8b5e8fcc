/*
 * Runs a dbus-daemon child, reads the address it prints and exports it, so that processes started
 * afterwards inherit it. The destructor puts the environment back before stopping the daemon.
 * call() keeps no state: it reaches the bus the variable names at that moment, so a
 * PrivateSessionBus must be running for it to reach the private one.
 */
#include "PrivateSessionBus.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

PrivateSessionBus::PrivateSessionBus()
{
    // The flag keeps a variable set to nothing apart from one not set, so the destructor knows
    // whether to restore or unset it.
    m_hadPrevious = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    m_previous = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000))
        return;
    QDeadlineTimer deadline(10000);
    // Ends at a full line, after ten seconds, or once the daemon has exited; without an address
    // the environment stays untouched.
    while (!m_daemon.canReadLine() && !deadline.hasExpired()
           && m_daemon.state() == QProcess::Running)
        m_daemon.waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    if (!m_address.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_address.toUtf8());
}

PrivateSessionBus::~PrivateSessionBus()
{
    if (m_hadPrevious)
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_previous);
    else
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000))
            m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

PrivateSessionBus::Reply PrivateSessionBus::call(const QString &service, const QString &path,
                                                 const QString &method,
                                                 const QStringList &arguments)
{
    QProcess gdbus;
    // The closing "--" ends the options, so an argument such as -1 is taken as a value.
    gdbus.start(QStringLiteral("gdbus"),
                QStringList{QStringLiteral("call"), QStringLiteral("--session"),
                            QStringLiteral("--dest"), service, QStringLiteral("--object-path"),
                            path, QStringLiteral("--method"), method, QStringLiteral("--")}
                    + arguments);
    Reply reply;
    if (!gdbus.waitForStarted(5000)) {
        reply.output = QStringLiteral("gdbus did not start");
        return reply;
    }
    QDeadlineTimer deadline(60000);
    // Short waits alternate with event processing, since one long wait would block a method served
    // by this very process.
    while (gdbus.state() != QProcess::NotRunning && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        gdbus.waitForFinished(10);
    }
    if (gdbus.state() != QProcess::NotRunning) {
        gdbus.kill();
        gdbus.waitForFinished();
    }
    reply.ok = gdbus.exitStatus() == QProcess::NormalExit && gdbus.exitCode() == 0;
    reply.output =
        QString::fromUtf8(reply.ok ? gdbus.readAllStandardOutput() : gdbus.readAllStandardError())
            .trimmed();
    return reply;
}
