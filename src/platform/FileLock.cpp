#include "FileLock.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

namespace {

std::unique_ptr<QLockFile> makeLock(const QString &targetPath)
{
    auto lock = std::make_unique<QLockFile>(FileLock::lockFilePath(targetPath));
    // A document stays open for hours: only a dead owner makes a lock stale,
    // never its age.
    lock->setStaleLockTime(0);
    return lock;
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
    return info.absolutePath() + QStringLiteral("/.") + info.fileName()
           + QStringLiteral(".lock");
}

bool FileLock::tryLock(QString *errorMessage)
{
    if (isLocked())
        return true;
    m_failure = Failure::None;
    m_lock = makeLock(m_targetPath);
    if (m_lock->tryLock(0))
        return true;

    QString message;
    if (m_lock->error() == QLockFile::LockFailedError) {
        m_failure = Failure::HeldByOther;
        qint64 pid = 0;
        QString host;
        QString app;
        if (m_lock->getLockInfo(&pid, &host, &app)) {
            message = QStringLiteral("\"%1\" is in use by %2 (process %3 on %4).")
                          .arg(QDir::toNativeSeparators(m_targetPath), app,
                               QString::number(pid), host);
        } else {
            message = QStringLiteral("\"%1\" is in use by another program.")
                          .arg(QDir::toNativeSeparators(m_targetPath));
        }
    } else {
        m_failure = Failure::CannotCreate;
        message = QStringLiteral("Cannot lock \"%1\": the folder is not writable.")
                      .arg(QDir::toNativeSeparators(m_targetPath));
    }
    m_lock.reset();
    if (errorMessage)
        *errorMessage = message;
    return false;
}

void FileLock::unlock()
{
    m_lock.reset(); // QLockFile removes its file when it goes
}

bool FileLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

bool FileLock::isHeld(const QString &targetPath)
{
    auto probe = makeLock(targetPath);
    if (probe->tryLock(0)) {
        probe->unlock();
        return false;
    }
    return probe->error() == QLockFile::LockFailedError;
}
