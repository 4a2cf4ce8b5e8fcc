#pragma once

#include <QDateTime>
#include <QString>

// An advisory lock on a document file, so that a project opened for writing by
// one running instance is opened read-only by any other. The lock is a small
// hidden file beside the document (".<name>.lock") holding the owner's process
// id, host and the canonical path of the document. A lock is stale, and taken
// over, when it names another path (its folder was copied or moved) or when
// its process on this host has ended. A second FileLock on the same path in
// the same process also finds it held.
class FileLock
{
public:
    enum class Failure {
        None,
        HeldByOther,  // another process (or another lock of ours) holds it
        CannotCreate, // the folder does not let us create the lock file
    };

    explicit FileLock(const QString &targetPath);
    ~FileLock(); // releases the lock
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock without waiting. On failure, failure() tells why and the
    // message names the holder where it is known.
    bool tryLock(QString *errorMessage = nullptr);
    void unlock();
    bool isLocked() const;
    Failure failure() const { return m_failure; }

    QString targetPath() const { return m_targetPath; }
    // When the last lock taken on the file replaced the stale one of a
    // process of this host that ended while it held it: the moment that
    // process took it (invalid when none). Files that process left half made
    // beside the target date from after it. Asked once: the answer is
    // forgotten.
    static QDateTime takeDeadHolderSince(const QString &targetPath);

    // Whether a live holder (another process, or a lock of ours) has this path.
    // A stale lock left by a dead process is removed on the way.
    static bool isHeld(const QString &targetPath);
    static QString lockFilePath(const QString &targetPath);

private:
    QString m_targetPath;
    QString m_lockPath; // the lock file while held
    Failure m_failure = Failure::None;
};
