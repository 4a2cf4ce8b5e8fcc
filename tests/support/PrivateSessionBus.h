#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A session bus of the test's own: a dbus-daemon started for it, whose
// address is DBUS_SESSION_BUS_ADDRESS while it lives (the address before it
// comes back afterwards). Programs started then, and gdbus, use it.
class PrivateSessionBus
{
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    const QString &address() const { return m_address; }

    // What `gdbus call` printed, and whether it succeeded.
    struct Reply
    {
        bool ok = false;
        QString output; // stdout, or stderr on failure
    };
    // `gdbus call --session` of a method (interface.member) on the object at
    // the path of the service; events run meanwhile, so that the test's own
    // program can answer.
    static Reply call(const QString &service, const QString &path, const QString &method,
                      const QStringList &arguments = {});

private:
    QProcess m_daemon;
    QString m_address;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};
