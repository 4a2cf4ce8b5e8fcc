#pragma once

#include "CompoundStorage.h"

#include <QString>

#include <memory>

class FileLock;

// An opened compound file (a project file): its root storage, read whole from
// disk. "Read-write" means the file is writable and held by our FileLock, so no
// other instance opens it for writing too; saving goes through
// CompoundFileWriter, which writes a new file over it.
class CompoundFile
{
public:
    enum OpenMode {
        ReadOnly,
        ReadWrite
    };
    enum class Failure {
        None,
        NotFound,
        AccessDenied,    // cannot read it, or (read-write) cannot write it
        Locked,          // read-write: another instance holds it
        NotCompoundFile, // not a compound file, or too damaged to open
    };

    CompoundFile();
    ~CompoundFile();
    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    // On failure, failure() says why: a caller may retry a Locked or
    // AccessDenied file read-only.
    bool open(const QString &path, OpenMode mode, QString *errorMessage = nullptr);
    void close(); // also releases the lock

    bool isOpen() const { return m_root.isValid(); }
    OpenMode mode() const { return m_mode; }
    QString path() const { return m_path; }
    Failure failure() const { return m_failure; }

    CompoundStorage root() const { return m_root; }

    // Whether the file starts with the compound file signature.
    static bool hasSignature(const QString &path);

private:
    QString m_path;
    OpenMode m_mode = ReadOnly;
    Failure m_failure = Failure::None;
    CompoundStorage m_root;
    std::unique_ptr<FileLock> m_lock;
};
