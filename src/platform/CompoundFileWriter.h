#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class CompoundStorage;
class QIODevice;

// Writes a new compound file in place of a target: into a temporary file beside
// it, renamed over the target by commit() only when every stream and storage was
// written. On any failure, on rollback() or when destroyed uncommitted, the
// target stays as it was.
//
// Streams and storages go into the current storage (the root at first);
// beginStorage() descends into a new sub-storage and endStorage() returns.
// Errors are sticky: after the first failure every call answers false and
// commit() fails with that first error's text.
class CompoundFileWriter
{
public:
    explicit CompoundFileWriter(const QString &targetPath);
    ~CompoundFileWriter(); // rolls back unless committed
    CompoundFileWriter(const CompoundFileWriter &) = delete;
    CompoundFileWriter &operator=(const CompoundFileWriter &) = delete;

    bool open(QString *errorMessage = nullptr);

    bool writeStream(const QString &name, const QByteArray &data);
    // A stream whose bytes a writer makes as it goes: what it writes to the
    // device goes into the file then, so that a stream of any size is never
    // held whole in memory. The writer answers false with its reason, or the
    // device refuses a write with the file's reason (the writer's own device
    // errors pass on as they do for any device); either fails the file.
    using StreamWriter = std::function<bool(QIODevice *stream, QString *errorMessage)>;
    bool writeStream(const QString &name, const StreamWriter &write);
    bool beginStorage(const QString &name, const QByteArray &classId = QByteArray());
    bool endStorage();
    // The current storage's class id: 16 bytes as stored in the file.
    bool setClassId(const QByteArray &classId);

    // Copies a storage of an opened file, with all its streams, sub-storages and
    // class ids, into the current storage; under its own name when name is empty.
    bool copyStorage(const CompoundStorage &source, const QString &name = QString());

    // Ends any storages still open, completes the file and renames it over the
    // target.
    bool commit(QString *errorMessage = nullptr);
    void rollback();

    bool hasError() const;
    QString errorString() const;
    QString targetPath() const;

    // 1 to 31 UTF-16 units, none of "/", "\", ":" or "!".
    static bool isValidName(const QString &name);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
