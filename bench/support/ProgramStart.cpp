#include "ProgramStart.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

namespace {

const QString Service = QStringLiteral("org.quillbrae.Kalvenorium");
const QString AppPath = QStringLiteral("/org/quillbrae/Kalvenorium");
const QString AppInterface = QStringLiteral("org.quillbrae.Kalvenorium.Application");

// A session bus of our own, so that no running copy of the program answers.
class PrivateBus
{
public:
    PrivateBus()
    {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (m_daemon.waitForStarted() && m_daemon.waitForReadyRead(5000))
            m_address = QString::fromUtf8(m_daemon.readLine().trimmed());
    }
    ~PrivateBus()
    {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    const QString &address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// A line of one of a process's /proc files in MB ("status": "VmRSS",
// "VmHWM"; "smaps_rollup": "Pss"; counted in kB).
double procMb(qint64 pid, const char *file, const char *field)
{
    QFile status(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

ProgramStartFigures startProgram(const QString &program, const QString &project, bool withMemory)
{
    ProgramStartFigures figures;
    PrivateBus bus;
    QTemporaryDir home;
    if (bus.address().isEmpty() || !home.isValid())
        return figures;
    const QString name = QStringLiteral("bench-%1").arg(quintptr(&bus));
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), name);
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local")));
        // A program started beside one already running hands its project
        // over to it and ends: any other copy of the program in the user's
        // runtime folder (another bench, a user's window) would take this
        // start's project, and the project's lock would stop the next start.
        const QString runtime = home.filePath(QStringLiteral("runtime"));
        QDir().mkdir(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.setStandardErrorFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        child.start(program, {project});
        if (!child.waitForStarted())
            return figures;
        QDBusInterface app(Service, AppPath, AppInterface, connection);
        while (child.state() == QProcess::Running && timer.elapsed() < 120000) {
            const QDBusReply<QDBusObjectPath> active =
                app.call(QStringLiteral("GetActiveDocument"));
            if (active.isValid() && active.value().path() != QLatin1String("/")) {
                figures.startMs = double(timer.nsecsElapsed()) / 1e6;
                break;
            }
            // Waiting on the process, not sleeping, so that a program that
            // ended without its window ends the wait at once.
            child.waitForFinished(2);
        }
        if (withMemory && figures.startMs >= 0) {
            // As a user sees it a moment after the window came.
            QThread::msleep(1000);
            figures.residentMb = procMb(child.processId(), "status", "VmRSS");
            figures.proportionalMb = procMb(child.processId(), "smaps_rollup", "Pss");
            figures.peakMb = procMb(child.processId(), "status", "VmHWM");
        }
        app.call(QStringLiteral("Quit"));
        if (!child.waitForFinished(30000))
            child.kill();
        child.waitForFinished();
    }
    QDBusConnection::disconnectFromBus(name);
    return figures;
}
