#pragma once

#include <QFile>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class SerialObject;

// The journal beside an open project: every closed undo transaction is appended
// to it, so that the changes made since the last save can be replayed after the
// program ended without saving. This class is the file: its header, appending a
// transaction as one block, and truncating or deleting it. What a record holds
// belongs to the model.
//
// Layout, little-endian: format (DWORD), a second DWORD, then the
// transactions one after another, each the sequence of its records.
//
// Format 2 (written now): the second DWORD is FramedCountWord; each
// transaction is a frame: the size of its records (DWORD), its sequence
// number (DWORD, from 1), the CRC-32 of those two and the records (DWORD),
// then the records. A frame goes to the file in one write and to the disk with
// one flush, which touches nothing else: once AppendRecord has returned, the
// transaction survives a crash of the program and a power cut. A power cut
// during that flush may keep part of the frame; the reader takes the frames
// that are whole and in sequence, and stops at the first that is not.
//
// Format 1 (older journals, still read and, once recovered, appended to): the
// second DWORD is the transaction count, rewritten with every append in the
// same flush; the reader reads as many transactions as it says (the model
// seals each transaction so that one cut short is recognised).
//
// The file is kept longer than what it holds: zeros follow the transactions,
// made RoomSize bytes at a time. An append then only writes over bytes the
// file has, and its flush carries no change of the file's size or blocks: one
// write of the data where a growing file needs its metadata written too. No
// record starts with a zero byte (its kind comes first), so a reader that meets
// a zero where a record should start has met the end of what was written.
class CProjLogFile
{
public:
    static constexpr qint64 HeaderSize = 8;
    // The zeros after the transactions reach the next multiple of this.
    static constexpr qint64 RoomSize = 64 * 1024;
    static constexpr uint32_t CountedFormat = 1;
    static constexpr uint32_t FramedFormat = 2;
    // Format 2's second DWORD. A program that knows only format 1 takes it for
    // a count no journal reaches, finds the journal damaged and keeps a copy of
    // it, rather than taking it for empty and deleting it.
    static constexpr uint32_t FramedCountWord = 0xFFFFFFFF;
    static constexpr qint64 FrameHeaderSize = 12;

    CProjLogFile();
    virtual ~CProjLogFile(); // closes the file and leaves it on disk
    CProjLogFile(const CProjLogFile &) = delete;
    CProjLogFile &operator=(const CProjLogFile &) = delete;

    // The journal's path for a project file: its folder, its name without the
    // extension, ".log".
    static QString PathForProject(const QString &projectPath);

    // Creates (or empties) the file, writes the header and the first room and
    // keeps it open, the folder's entry on disk too. A box "Can't create file
    // <path>!" and false when that fails.
    bool CreateLog(const QString &path);

    // Opens an existing journal read/write and reads its header (format 2: and
    // finds its whole frames); the position then stands at the first
    // transaction. A box and false when it cannot be opened or its header
    // cannot be read. A file shorter than the header holds no transaction
    // (count 0). Where format 1's transactions end is known only to a reader
    // of its records: transactions are appended to a journal opened so only
    // after KeepWholeTransactions (or when it holds none).
    bool OpenExisting(const QString &path);

    // Writes one transaction's records (to a buffer in memory, which the journal
    // then writes at its end). Each record goes through its own
    // Archive(journal, Archive::Store), flushed before the next, since class
    // tags start afresh for every record. A writer that throws leaves the
    // journal as it was and the exception passes on.
    using RecordWriter = std::function<void(QIODevice *journal)>;
    // Appends a transaction: remembers where it begins, writes its records
    // (format 2: as a frame; format 1: and rewrites the count) and brings them
    // to the disk with one flush. False
    // with a message when the file refuses; the journal then holds what it
    // held before.
    bool AppendRecord(const RecordWriter &writeRecords, QString *errorMessage = nullptr);
    // The same for records made already: they go to the file from where they
    // lie, not copied (a run's statuses make a record of many MB).
    bool AppendTransaction(const QByteArray &records, QString *errorMessage = nullptr);

    // Drops transaction `index` (counted from 0, in the order appended since the
    // journal was created) and every later one, so that an undone transaction
    // is not replayed after a crash.
    bool TruncateToTransaction(int index, QString *errorMessage = nullptr);

    // For a journal opened by OpenExisting whose first `count` transactions
    // were read whole and end at `end`: keeps those and drops what follows
    // (a transaction cut off by a crash, zeros, stale bytes), so that
    // transactions appended now come right after them. False with a message
    // when the file refuses.
    bool KeepWholeTransactions(uint32_t count, qint64 end, QString *errorMessage = nullptr);

    // A copy of a journal that could be read only in part, beside it under a
    // name of its own ("<name>-damaged.log", numbered when taken), on disk
    // before this answers. The copy's path, or an empty text with the reason.
    static QString KeepDamagedCopy(const QString &path, QString *errorMessage);

    // Format 1: positions the file at its first transaction for a reader,
    // which reads transactionCount() of them through fresh loading archives.
    bool SeekToTransactions();
    // Format 2, after OpenExisting: the records of whole transaction `index`
    // (from 0; transactionCount() of them), and where its frame ends.
    QByteArray transactionRecords(size_t index);
    qint64 transactionEnd(size_t index) const;
    // Format 2, after OpenExisting: whether bytes other than zeros follow the
    // whole transactions (a transaction whose append never returned).
    bool hasTornTail() const { return m_tornTail; }
    QIODevice *device() { return &m_file; }

    // Closes the file without reporting anything; the file stays on disk.
    void Abort();
    // Closes the file and deletes it; a box with the system's reason and false
    // when deleting fails. A file that is already gone counts as deleted.
    bool CloseAndDelete();
    static bool DeleteLogFile(const QString &path);

    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_file.fileName(); }
    uint32_t format() const { return m_format; }
    uint32_t transactionCount() const { return m_count; }
    // Where each transaction appended through this object begins.
    const std::vector<qint64> &transactionOffsets() const { return m_offsets; }
    // Where the transactions end and the zeros begin; -1 after OpenExisting
    // until KeepWholeTransactions.
    qint64 transactionsEnd() const { return m_end; }
    // Objects rebuilt while reading records back (owned by the document).
    std::vector<SerialObject *> &restoredObjects() { return m_restoredObjects; }

protected:
    // Brings what was written to the disk (fdatasync); false when that fails.
    // Tests count the flushes and look at the file at that moment, which is
    // what a power cut may leave.
    virtual bool syncToDisk();

private:
    bool writeCount(uint32_t count);
    // Writes the pieces one after another at offset `at` without moving the
    // file's position; false with m_writeError set when the file refuses.
    bool writeAt(qint64 at, QByteArrayView head, QByteArrayView rest);
    void rollBack(qint64 size);
    // Zeros from `end` to the next multiple of RoomSize, and nothing after;
    // `end` becomes where the next transaction goes. Not flushed.
    bool dropFrom(qint64 end);
    // Makes the zeros after the transactions reach the next multiple of
    // RoomSize at least. Not flushed.
    bool keepRoomAfter(qint64 end);
    void findWholeFrames();

    QFile m_file;
    uint32_t m_format = FramedFormat;
    uint32_t m_count = 0;
    // Where the transactions end; -1 while unknown (OpenExisting).
    qint64 m_end = HeaderSize;
    std::vector<qint64> m_offsets;
    // Format 2, found by OpenExisting: where each whole frame's records lie.
    struct Frame
    {
        qint64 records = 0;
        qint64 size = 0;
    };
    std::vector<Frame> m_frames;
    bool m_tornTail = false;
    QString m_writeError;
    // How far the file is known to reach (0: not known): its room.
    qint64 m_roomEnd = 0;
    std::vector<SerialObject *> m_restoredObjects; // not owned
};
