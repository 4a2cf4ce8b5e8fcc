#pragma once

#include "InstalledService.h"

#include <QString>

#include <memory>

class QDateTime;
class QIODevice;
class QSaveFile;

// Writes a file safely over an existing one: everything goes to a temporary file
// beside the target, which is flushed, synced to disk and renamed over the target
// only on commit(). Until then, and after any failure, the old file is untouched.
//
// Errors are sticky: after the first failed write, further writes do nothing and
// commit() fails with the first error's text.
class SaveFile
{
public:
    explicit SaveFile(const QString &targetPath);
    ~SaveFile(); // rolls back unless committed
    SaveFile(const SaveFile &) = delete;
    SaveFile &operator=(const SaveFile &) = delete;

    bool open(QString *errorMessage = nullptr);
    bool isOpen() const;

    // Removes the temporary files a save of the target left when its process
    // ended between naming one and renaming it over the target (each a whole
    // copy, "<name>.XXXXXX"), made at or after `since`. Only for a caller
    // that holds the target's lock, so that no save of the target runs, and
    // that has read the target whole: the copies are then of no use.
    static void removeLeftovers(const QString &targetPath, const QDateTime &since);

    // Brings the entries of the folder holding `filePath` to the disk: a file
    // made, renamed or deleted there stays so after a crash only then.
    static void syncFolderOf(const QString &filePath);

    bool write(const QByteArray &data);
    bool write(const char *data, qint64 size);

    // The temporary file as a device, for writers that stream (an Archive).
    // Null unless open. Not owned by the caller.
    QIODevice *device() const;
    // The temporary file's descriptor, for C libraries that write themselves;
    // -1 unless open. Whatever they write must be flushed before commit().
    int handle() const;
    // For writers of large files through handle(): starts bringing what was
    // written so far to the disk, a few MB at a time, without waiting for
    // it, so that the flush of commit() finds most of it there already.
    void writeBehind();

    // Flushes, syncs and renames over the target. False (and the old file intact)
    // when anything went wrong since open().
    bool commit(QString *errorMessage = nullptr);
    // Discards the temporary file; the target stays as it was.
    void rollback();

    // Marks the save as failed: commit() will refuse with this text.
    void setError(const QString &errorText);
    bool hasError() const { return !m_error.isEmpty(); }
    QString errorString() const { return m_error; }
    QString targetPath() const { return m_targetPath; }

private:
    QString m_targetPath;
    QString m_error;
    std::unique_ptr<QSaveFile> m_file;
    qint64 m_writtenBack = 0; // what writeBehind() started bringing to the disk
};

// A failing disk, for tests (they run as root, where permissions stop
// nothing). While one is installed, every SaveFile commit asks it with the
// target's path just before the rename; a non-empty answer fails the commit
// with that reason, as a write error would (the temporary file is discarded,
// the target untouched).
class CommitFault : public InstalledService<CommitFault>
{
public:
    virtual ~CommitFault() = default;
    virtual QString commitFault(const QString &targetPath) = 0;
};
