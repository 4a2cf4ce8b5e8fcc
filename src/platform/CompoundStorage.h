#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

struct _GsfInfile;
struct _GsfInput;
class QIODevice;

// A storage (folder) of an opened compound file: named streams and sub-storages.
// A cheap, shared handle: copies refer to the same storage, and a sub-storage
// stays readable after the file object that opened it is closed.
//
// Names compare without regard to case, as the format wants. Everything read is
// checked: a stream whose recorded size exceeds the file, or whose blocks cannot
// be read, is an error with a message, never a crash or a huge allocation.
class CompoundStorage
{
public:
    enum class EntryType {
        None, // no such entry, or one too damaged to open
        Stream,
        Storage,
    };
    struct Entry
    {
        QString name;
        EntryType type = EntryType::None;
        qint64 size = 0; // streams only
    };

    CompoundStorage(); // not valid
    ~CompoundStorage();
    CompoundStorage(const CompoundStorage &);
    CompoundStorage &operator=(const CompoundStorage &);

    bool isValid() const;
    QString name() const;

    QList<Entry> entries() const;
    QStringList streamNames() const;
    QStringList storageNames() const;
    EntryType entryType(const QString &name) const;

    // The storage's class id: 16 bytes as stored in the file.
    QByteArray classId() const;

    // Reads a whole stream. Fails on a missing or damaged stream and on one
    // larger than maxSize.
    bool readStream(const QString &name, QByteArray *data, QString *errorMessage = nullptr,
                    qint64 maxSize = kMaxStreamSize) const;

    // A stream to read where it lies in the file, a piece at a time, open
    // for reading; null (and the message) where readStream would fail
    // before reading. A piece that cannot be read fails the device's read.
    std::unique_ptr<QIODevice> openStream(const QString &name, QString *errorMessage = nullptr,
                                          qint64 maxSize = kMaxStreamSize) const;

    // A sub-storage; an invalid storage (and the message) when missing or damaged.
    CompoundStorage storage(const QString &name, QString *errorMessage = nullptr) const;

    static constexpr qint64 kMaxStreamSize = qint64(1) << 30;

private:
    friend class CompoundFile;
    friend class CompoundFileWriter;
    struct Data;

    // Sets libgsf up once; its complaints about damaged files go to the
    // "kalv.storage" logging category instead of the terminal.
    static void initLibrary();
    // Takes over one reference to infile.
    CompoundStorage(_GsfInfile *infile, const QString &filePath, qint64 fileSize);
    _GsfInfile *infile() const; // not owned by the caller
    // A stream by name as a new reference, checked: no storage, no size
    // beyond the file or maxSize. Null and the message otherwise.
    _GsfInput *openStreamChild(const QString &name, qint64 maxSize, QString *errorMessage) const;
    QString unreadableStream(const QString &name) const;
    qint64 fileSize() const;
    // Whether an entry of a compound file is a storage (it has children).
    static bool isStorage(_GsfInput *child);

    std::shared_ptr<Data> d;
};
