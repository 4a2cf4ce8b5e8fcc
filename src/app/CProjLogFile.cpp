#include "CProjLogFile.h"

#include "ErrorTexts.h"
#include "FileUtil.h"

#include <FileException.h>
#include <Prompt.h>
#include <SaveFile.h>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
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
    m_format = 1;
    m_count = 0;
    m_end = HeaderSize;
    m_offsets.clear();
    m_file.setFileName(path);
    const bool ok = m_file.open(QIODevice::ReadWrite | QIODevice::Truncate)
                    && WriteFileInt(&m_file, m_format) && WriteFileInt(&m_file, m_count)
                    && syncToDisk();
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
    m_file.seek(HeaderSize);
    return true;
}

bool CProjLogFile::AppendRecord(const RecordWriter &writeRecords, QString *errorMessage)
{
    auto fail = [&](qint64 start) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Error writing the log-file '%1': %2")
                                .arg(m_file.fileName(), m_file.errorString());
        if (start >= 0)
            rollBack(start);
        return false;
    };
    if (!m_file.isOpen() || m_end < HeaderSize)
        return fail(-1);
    const qint64 start = m_end;
    if (!m_file.seek(start))
        return fail(-1);
    try {
        writeRecords(&m_file);
    } catch (...) {
        rollBack(start);
        throw;
    }
    // One flush brings the records and the count that covers them to the disk.
    // Until it has returned, a power cut may keep the count without all of the
    // records: the reader finds that by the transaction's seal (the model's
    // records carry it) or by the zeros after it, and replays the transactions
    // before it. A transaction whose flush returned is on disk whole.
    const qint64 end = m_file.pos();
    if (!keepRoomAfter(end) || !writeCount(m_count + 1) || !syncToDisk())
        return fail(start);
    ++m_count;
    m_offsets.push_back(start);
    m_end = end;
    m_file.seek(end);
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
    // Lower the count first: a crash before the file is cut leaves bytes that
    // no count covers, which a reader never reaches.
    const uint32_t dropped = uint32_t(m_offsets.size() - size_t(index));
    const uint32_t count = m_count >= dropped ? m_count - dropped : 0;
    if (!writeCount(count) || !syncToDisk() || !dropFrom(m_offsets[size_t(index)])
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
    if (!m_file.isOpen() || end < HeaderSize || end > m_file.size() || !writeCount(count)
        || !syncToDisk() || !dropFrom(end) || !syncToDisk()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("Error writing the log-file '%1': %2")
                                .arg(m_file.fileName(), m_file.errorString());
        return false;
    }
    m_count = count;
    m_offsets.clear();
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
    writeCount(m_count);
    dropFrom(size);
    m_file.flush();
}

bool CProjLogFile::dropFrom(qint64 end)
{
    // What lay after `end` (an undone transaction, one cut short, stale
    // bytes) becomes zeros, so that no reader takes it for records.
    const qint64 room = roomEnd(end);
    if (m_file.size() > room && !m_file.resize(room))
        return false;
    if (!m_file.seek(end) || !writeZeros(m_file, room - end) || !m_file.seek(end))
        return false;
    m_end = end;
    return true;
}

bool CProjLogFile::keepRoomAfter(qint64 end)
{
    // Grown a room at a time, so that most appends write over zeros the
    // file already has.
    const qint64 size = m_file.size();
    const qint64 room = roomEnd(end);
    if (size >= room)
        return true;
    return m_file.seek(size) && writeZeros(m_file, room - size);
}
