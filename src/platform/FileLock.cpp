#include "FileLock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// What a lock file says: who holds which file. One line each.
struct LockInfo
{
    qint64 pid = 0;
    QString host;
    QString target;
};

QString thisHost()
{
    return QSysInfo::machineHostName();
}

// The file the lock is about, the same whatever name reached it; a file not
// there yet is named by its folder's canonical path.
QString canonicalTarget(const QString &targetPath)
{
    const QFileInfo info(targetPath);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

bool readInfo(const QString &lockPath, LockInfo *info)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.read(64 * 1024)).split(QLatin1Char('\n'));
    if (lines.size() < 3)
        return false;
    bool ok = false;
    info->pid = lines.at(0).toLongLong(&ok);
    info->host = lines.at(1);
    info->target = lines.at(2);
    return ok && info->pid > 0;
}

bool processRuns(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// A lock holds only the file it names (a folder copied with its lock names
// the original), and only while its process runs, which this host can tell
// for its own processes. A lock file that cannot be read is taken for a live
// one of another program.
bool isStale(const QString &lockPath, const QString &target)
{
    LockInfo info;
    if (!readInfo(lockPath, &info))
        return false;
    if (info.target != target)
        return true;
    return info.host == thisHost() && !processRuns(info.pid);
}

// The lock file appears whole or not at all: its text goes to a file of this
// process first, which is then linked under the lock's name (link fails when
// the name is taken). A process killed halfway leaves no empty lock, which
// would be taken for a live one and keep the document read-only for good.
// 1: created; 0: the name is taken; -1: the folder refuses.
int createLockFile(const QString &lockPath, const QByteArray &text)
{
    const QByteArray own = QFile::encodeName(lockPath + QStringLiteral(".%1.new").arg(::getpid()));
    const int fd = ::open(own.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    int result = -1;
    if (written && ::link(own.constData(), QFile::encodeName(lockPath).constData()) == 0)
        result = 1;
    else if (written && errno == EEXIST)
        result = 0;
    ::unlink(own.constData());
    return result;
}

// The files whose stale lock of a dead process of this host was taken over,
// with the moment that process took it.
QHash<QString, QDateTime> &deadHolders()
{
    static QHash<QString, QDateTime> holders;
    return holders;
}

// The lock files that processes of this host which have ended were writing
// when they ended (".<name>.lock.<pid>.new"): nobody finishes them.
void removeDeadWriters(const QString &folder)
{
    const QDir dir(folder);
    static const QRegularExpression name(QStringLiteral("^\\..+\\.lock\\.(\\d+)\\.new$"));
    const QStringList candidates =
        dir.entryList({QStringLiteral(".*.lock.*.new")}, QDir::Files | QDir::Hidden);
    for (const QString &candidate : candidates) {
        const QRegularExpressionMatch match = name.match(candidate);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid <= 0 || pid == qint64(::getpid()) || processRuns(pid))
            continue;
        // One of another host's names the host on its second line; one cut
        // short before that is judged by its age, as its writer needs a
        // moment at most.
        LockInfo info;
        const QString path = dir.filePath(candidate);
        if (readInfo(path, &info)
                ? info.host != thisHost()
                : QFileInfo(path).lastModified().secsTo(QDateTime::currentDateTime()) < 60)
            continue;
        QFile::remove(path);
    }
}

} // namespace

FileLock::FileLock(const QString &targetPath) : m_targetPath(targetPath) {}

FileLock::~FileLock()
{
    unlock();
}

QString FileLock::lockFilePath(const QString &targetPath)
{
    const QFileInfo info(targetPath);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

bool FileLock::tryLock(QString *errorMessage)
{
    if (isLocked())
        return true;
    m_failure = Failure::None;
    const QString lockPath = lockFilePath(m_targetPath);
    const QString target = canonicalTarget(m_targetPath);
    // A stale lock is removed and the lock taken once more; whoever creates
    // the file first holds it.
    const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n' + thisHost().toUtf8()
                            + '\n' + target.toUtf8() + '\n';
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int made = createLockFile(lockPath, text);
        if (made > 0) {
            m_lockPath = lockPath;
            removeDeadWriters(QFileInfo(lockPath).absolutePath());
            return true;
        }
        if (made < 0 || !QFileInfo::exists(lockPath))
            break; // the folder does not let us create it
        if (attempt == 0 && isStale(lockPath, target)) {
            LockInfo info;
            const bool deadHere =
                readInfo(lockPath, &info) && info.target == target && info.host == thisHost();
            const QDateTime since = QFileInfo(lockPath).lastModified();
            if (QFile::remove(lockPath)) {
                if (deadHere)
                    deadHolders().insert(target, since);
                continue;
            }
        }
        m_failure = Failure::HeldByOther;
        if (errorMessage) {
            LockInfo info;
            if (readInfo(lockPath, &info)) {
                *errorMessage = QStringLiteral("\"%1\" is in use (process %2 on %3).")
                                    .arg(QDir::toNativeSeparators(m_targetPath),
                                         QString::number(info.pid), info.host);
            } else {
                *errorMessage = QStringLiteral("\"%1\" is in use by another program.")
                                    .arg(QDir::toNativeSeparators(m_targetPath));
            }
        }
        return false;
    }
    m_failure = Failure::CannotCreate;
    if (errorMessage) {
        *errorMessage = QStringLiteral("Cannot lock \"%1\": the folder is not writable.")
                            .arg(QDir::toNativeSeparators(m_targetPath));
    }
    return false;
}

void FileLock::unlock()
{
    if (m_lockPath.isEmpty())
        return;
    QFile::remove(m_lockPath);
    m_lockPath.clear();
}

QDateTime FileLock::takeDeadHolderSince(const QString &targetPath)
{
    return deadHolders().take(canonicalTarget(targetPath));
}

bool FileLock::isLocked() const
{
    return !m_lockPath.isEmpty();
}

bool FileLock::isHeld(const QString &targetPath)
{
    const QString lockPath = lockFilePath(targetPath);
    if (!QFileInfo::exists(lockPath))
        return false;
    if (!isStale(lockPath, canonicalTarget(targetPath)))
        return true;
    QFile::remove(lockPath);
    return false;
}
