#include "CProjLogFile.h"

#include "ErrorTexts.h"
#include "FileUtil.h"

#include <Crc32.h>
#include <FileException.h>
#include <Prompt.h>
#include <SaveFile.h>

#include <QBuffer>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/uio.h>
#include <unistd.h>

namespace {

// The room kept after `end`: zeros up to the next multiple of the room's size
// (at least one byte, so that a reader always meets a zero or the end).
qint64 roomEnd(qint64 end)
{
    return (end / CProjLogFile::RoomSize + 1) * CProjLogFile::RoomSize;
}

bool writeZeros(QFile &file, qint64 count)
{
    static const char zeros[8192] = {};
    while (count > 0) {
        const qint64 n = std::min<qint64>(count, qint64(sizeof zeros));
        if (file.write(zeros, n) != n)
            return false;
        count -= n;
    }
    return true;
}

uint32_t readLe32(const char *p)
{
    return uint32_t(uint8_t(p[0])) | uint32_t(uint8_t(p[1])) << 8 | uint32_t(uint8_t(p[2])) << 16
           | uint32_t(uint8_t(p[3])) << 24;
}

void putLe32(char *p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = char(value >> (8 * i));
}

// A frame's checksum: over its size and sequence number and its records.
uint32_t frameCrc(const char *head, QByteArrayView records)
{
    return Crc32(records, Crc32(QByteArrayView(head, 8)));
}

// Whether the file holds anything but zeros from `from` to its end.
bool holdsDataFrom(QFile &file, qint64 from)
{
    if (!file.seek(from))
        return false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(1 << 16);
        if (chunk.isEmpty())
            return false;
        if (std::any_of(chunk.begin(), chunk.end(), [](char c) { return c != 0; }))
            return true;
    }
    return false;
}

} // namespace

CProjLogFile::CProjLogFile() = default;

CProjLogFile::~CProjLogFile()
{
    Abort();
}

QString CProjLogFile::PathForProject(const QString &projectPath)
{
    const QFileInfo info(projectPath);
    QString name = info.fileName();
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    const QString folder = info.path();
    return folder.isEmpty() ? name + QStringLiteral(".log")
                            : folder + QLatin1Char('/') + name + QStringLiteral(".log");
}

bool CProjLogFile::CreateLog(const QString &path)
{
    Abort();
    m_format = FramedFormat;
    m_count = 0;
    m_end = HeaderSize;
    m_offsets.clear();
    m_frames.clear();
    m_tornTail = false;
    m_roomEnd = 0;
    m_file.setFileName(path);
    // The first room goes to the disk with the header: the first transaction,
    // like every later one, then writes over bytes the file has, and its
    // flush carries no change of the file's size.
    const bool ok = m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)
                    && WriteFileInt(&m_file, m_format) && WriteFileInt(&m_file, FramedCountWord)
                    && keepRoomAfter(m_end) && syncToDisk();
    if (ok)
        SaveFile::syncFolderOf(path);
    if (!ok) {
        m_file.close();
        Prompt::current().messageBox(QStringLiteral("Can't create file %1!").arg(path), MsgBox::Ok,
                                     0);
        return false;
    }
    return true;
}

bool CProjLogFile::OpenExisting(const QString &path)
{
    Abort();
    m_offsets.clear();
    m_frames.clear();
    m_tornTail = false;
    m_roomEnd = 0;
    m_end = -1; // until a reader has found it
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        m_file.close();
        Prompt::current().messageBox(
            QStringLiteral("The log-file '%1' could not be opened for read/write!").arg(path),
            MsgBox::Ok, 0);
        return false;
    }
    // A journal cut off inside its header holds no transaction: it reads as
    // format and count 0 (the missing bytes count as zero), as a short read does.
    m_format = uint32_t(ReadFileInt(&m_file, 4));
    m_count = uint32_t(ReadFileInt(&m_file, 4));
    if (m_file.error() != QFileDevice::NoError) {
        ShowSystemError(FileException::fromDevice(m_file));
        m_file.close();
        return false;
    }
    if (m_file.size() < HeaderSize)
        m_count = 0;
    else if (m_format == FramedFormat)
        findWholeFrames();
    m_file.seek(HeaderSize);
    return true;
}

void CProjLogFile::findWholeFrames()
{
    // Frames are read as long as each is whole and the next in sequence; the
    // first that is not ends the journal. Whatever follows it is a frame whose
    // append never returned (a crash during its write or flush), or damage.
    const qint64 size = m_file.size();
    qint64 at = HeaderSize;
    for (;;) {
        char head[FrameHeaderSize];
        if (!m_file.seek(at) || m_file.read(head, FrameHeaderSize) != FrameHeaderSize)
            break;
        const uint32_t length = readLe32(head);
        if (length == 0 || qint64(length) > size - at - FrameHeaderSize
            || readLe32(head + 4) != uint32_t(m_frames.size() + 1))
            break;
        const QByteArray records = m_file.read(length);
        if (records.size() != qsizetype(length) || frameCrc(head, records) != readLe32(head + 8))
            break;
        m_frames.push_back({at + FrameHeaderSize, qint64(length)});
        at += FrameHeaderSize + length;
    }
    m_count = uint32_t(m_frames.size());
    m_tornTail = holdsDataFrom(m_file, at);
    m_file.unsetError();
}

QByteArray CProjLogFile::transactionRecords(size_t index)
{
    if (index >= m_frames.size() || !m_file.seek(m_frames[index].records))
        return QByteArray();
    return m_file.read(m_frames[index].size);
}

qint64 CProjLogFile::transactionEnd(size_t index) const
{
    return index < m_frames.size() ? m_frames[index].records + m_frames[index].size : HeaderSize;
}

bool CProjLogFile::AppendRecord(const RecordWriter &writeRecords, QString *errorMessage)
{
    // The records are made in memory first, so that a writer that throws
    // leaves the file untouched, and go to the file in one write.
    QByteArray records;
    QBuffer buffer(&records);
    buffer.open(QIODevice::WriteOnly);
    writeRecords(&buffer);
    buffer.close();
    return AppendTransaction(records, errorMessage);
}

bool CProjLogFile::AppendTransaction(const QByteArray &records, QString *errorMessage)
{
    m_writeError.clear();
    auto fail = [&](qint64 start) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Error writing the log-file '%1': %2")
                                .arg(m_file.fileName(),
                                     m_writeError.isEmpty() ? m_file.errorString() : m_writeError);
        if (start >= 0)
            rollBack(start);
        return false;
    };
    if (!m_file.isOpen() || m_end < HeaderSize)
        return fail(-1);
    const qint64 start = m_end;
    const bool framed = m_format == FramedFormat;
    char head[FrameHeaderSize];
    if (framed) {
        putLe32(head, uint32_t(records.size()));
        putLe32(head + 4, m_count + 1);
        putLe32(head + 8, frameCrc(head, records));
    }
    // Framed, the transaction is on disk whole once its one write is: one
    // flush, of the blocks it lies in and nothing else. Until that flush has
    // returned, a power cut may keep part of it: its checksum tells, and the
    // reader takes the transactions before it. The older form rewrites the
    // count at the head as well, in the same flush (its records are sealed
    // by the model for the same reason).
    const QByteArrayView frameHead(head, framed ? FrameHeaderSize : 0);
    const qint64 end = start + frameHead.size() + records.size();
    if (!writeAt(start, frameHead, records) || !keepRoomAfter(end)
        || (!framed && !writeCount(m_count + 1)) || !syncToDisk())
        return fail(start);
    ++m_count;
    m_offsets.push_back(start);
    m_end = end; // the next append seeks there
    return true;
}

bool CProjLogFile::TruncateToTransaction(int index, QString *errorMessage)
{
    if (index < 0 || size_t(index) >= m_offsets.size() || !m_file.isOpen()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("No transaction %1 in the log-file '%2'")
                                .arg(index)
                                .arg(m_file.fileName());
        return false;
    }
    // Framed, zeros over the dropped frames end the journal before them: a
    // crash before they reach the disk leaves a journal that ends there or
    // later, as it stood after some transaction. The older form lowers its
    // count first: a crash before the file is cut leaves bytes that no count
    // covers, which a reader never reaches.
    const uint32_t dropped = uint32_t(m_offsets.size() - size_t(index));
    const uint32_t count = m_count >= dropped ? m_count - dropped : 0;
    const bool counted = m_format != FramedFormat;
    if ((counted && (!writeCount(count) || !syncToDisk())) || !dropFrom(m_offsets[size_t(index)])
        || !syncToDisk()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Error writing the log-file '%1': %2")
                                .arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    m_count = count;
    m_offsets.resize(size_t(index));
    return true;
}

bool CProjLogFile::KeepWholeTransactions(uint32_t count, qint64 end, QString *errorMessage)
{
    // The count first, as when truncating: bytes no count covers are never read.
    const bool counted = m_format != FramedFormat;
    if (!m_file.isOpen() || end < HeaderSize || end > m_file.size()
        || (counted && (!writeCount(count) || !syncToDisk())) || !dropFrom(end) || !syncToDisk()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Error writing the log-file '%1': %2")
                                .arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    m_count = count;
    m_offsets.clear();
    m_frames.resize(std::min<size_t>(m_frames.size(), count));
    m_tornTail = false;
    return true;
}

QString CProjLogFile::KeepDamagedCopy(const QString &path, QString *errorMessage)
{
    const QFileInfo info(path);
    const QString stem = info.path() + QLatin1Char('/') + info.completeBaseName();
    QString copy = stem + QStringLiteral("-damaged.log");
    for (int n = 2; QFileInfo::exists(copy); ++n)
        copy = stem + QStringLiteral("-damaged-%1.log").arg(n);
    QFile source(path);
    QFile target(copy);
    const bool made = source.open(QIODevice::ReadOnly) && target.open(QIODevice::NewOnly);
    bool ok = made;
    while (ok && !source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        ok = !chunk.isEmpty() && target.write(chunk) == chunk.size();
    }
    ok = ok && target.flush() && ::fsync(target.handle()) == 0;
    if (!ok) {
        if (errorMessage)
            *errorMessage = source.error() != QFileDevice::NoError ? source.errorString()
                                                                   : target.errorString();
        target.close();
        if (made)
            target.remove();
        return QString();
    }
    target.close();
    SaveFile::syncFolderOf(copy);
    return copy;
}

bool CProjLogFile::SeekToTransactions()
{
    return m_file.isOpen() && m_file.seek(HeaderSize);
}

void CProjLogFile::Abort()
{
    if (m_file.isOpen())
        m_file.close();
    m_file.unsetError();
}

bool CProjLogFile::CloseAndDelete()
{
    const QString path = m_file.fileName();
    Abort();
    return path.isEmpty() || DeleteLogFile(path);
}

bool CProjLogFile::DeleteLogFile(const QString &path)
{
    if (::unlink(QFile::encodeName(path).constData()) == 0) {
        SaveFile::syncFolderOf(path);
        return true;
    }
    if (errno == ENOENT)
        return true;
    Prompt::current().messageBox(QStringLiteral("Error deleting temporary logfile '") + path
                                     + QStringLiteral("': ") + GetLastErrorText(),
                                 MsgBox::Ok, 0);
    return false;
}

bool CProjLogFile::writeAt(qint64 at, QByteArrayView head, QByteArrayView rest)
{
    // One system call where a seek and a write would be two: on this path
    // every edit waits for them, beside a flush of a few hundred microseconds.
    if (!m_file.flush())
        return false;
    iovec pieces[2] = {{const_cast<char *>(head.data()), size_t(head.size())},
                       {const_cast<char *>(rest.data()), size_t(rest.size())}};
    iovec *next = pieces;
    iovec *const last = pieces + 2;
    while (next != last && next->iov_len == 0)
        ++next;
    while (next != last) {
        const ssize_t written = ::pwritev(m_file.handle(), next, int(last - next), off_t(at));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_writeError =
                written < 0 ? qt_error_string(errno) : QStringLiteral("nothing could be written");
            return false;
        }
        at += written;
        // Past the pieces written whole, into the one written in part.
        for (size_t left = size_t(written); next != last && left > 0;) {
            const size_t taken = std::min(left, next->iov_len);
            next->iov_base = static_cast<char *>(next->iov_base) + taken;
            next->iov_len -= taken;
            left -= taken;
            if (next->iov_len == 0)
                ++next;
        }
        while (next != last && next->iov_len == 0)
            ++next;
    }
    return true;
}

bool CProjLogFile::writeCount(uint32_t count)
{
    return m_file.seek(4) && WriteFileInt(&m_file, count);
}

bool CProjLogFile::syncToDisk()
{
    // The file's data and its size; its times may wait.
    return m_file.flush() && ::fdatasync(m_file.handle()) == 0;
}

void CProjLogFile::rollBack(qint64 size)
{
    m_file.unsetError();
    if (m_format != FramedFormat)
        writeCount(m_count);
    dropFrom(size);
    m_file.flush();
}

bool CProjLogFile::dropFrom(qint64 end)
{
    // What lay after `end` (an undone transaction, one cut short, stale
    // bytes) becomes zeros, so that no reader takes it for records.
    const qint64 room = roomEnd(end);
    m_roomEnd = 0;
    if (m_file.size() > room && !m_file.resize(room))
        return false;
    if (!m_file.seek(end) || !writeZeros(m_file, room - end) || !m_file.seek(end))
        return false;
    m_roomEnd = room;
    m_end = end;
    return true;
}

bool CProjLogFile::keepRoomAfter(qint64 end)
{
    // Grown a room at a time, so that most appends write over zeros the
    // file already has.
    const qint64 room = roomEnd(end);
    if (m_roomEnd >= room)
        return true; // known without asking the file, a system call less
    const qint64 size = m_file.size();
    if (size < room && (!m_file.seek(size) || !writeZeros(m_file, room - size)))
        return false;
    m_roomEnd = room;
    return true;
}
