#include "SaveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString describe(const QString &path, const QString &reason)
{
    return QStringLiteral("Cannot save \"%1\": %2").arg(QDir::toNativeSeparators(path), reason);
}

// Whether the six characters after the target's name are a temporary file's
// own: letters and digits of both kinds mixed, as chance makes them, never a
// word (".backup", ".BACKUP", ".Backup") that the user may have written.
bool isTemporarySuffix(const QString &suffix)
{
    if (suffix.size() != 6)
        return false;
    int lower = 0;
    int upper = 0;
    int digits = 0;
    for (const QChar c : suffix) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            ++lower;
        else if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            ++upper;
        else if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            return false;
    }
    return digits > 0 || (upper > 1 && lower > 0);
}

} // namespace

void SaveFile::removeLeftovers(const QString &targetPath, const QDateTime &since)
{
    if (!since.isValid())
        return;
    const QFileInfo target(targetPath);
    const QDir folder = target.absoluteDir();
    const QString prefix = target.fileName() + QLatin1Char('.');
    const QFileInfoList candidates =
        folder.entryInfoList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::Hidden);
    bool removed = false;
    for (const QFileInfo &candidate : candidates) {
        if (!candidate.fileName().startsWith(prefix)
            || !isTemporarySuffix(candidate.fileName().mid(prefix.size())) || candidate.isSymLink()
            || candidate.metadataChangeTime() < since)
            continue;
        removed = QFile::remove(candidate.absoluteFilePath()) || removed;
    }
    if (removed)
        syncFolderOf(targetPath);
}

// The rename is durable only once the folder's entry is on disk as well.
void SaveFile::syncFolderOf(const QString &filePath)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(filePath).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

SaveFile::SaveFile(const QString &targetPath) : m_targetPath(targetPath) {}

SaveFile::~SaveFile()
{
    rollback();
}

bool SaveFile::open(QString *errorMessage)
{
    rollback();
    m_error.clear();
    if (QFileInfo(m_targetPath).isDir()) {
        m_error = describe(m_targetPath, QStringLiteral("it is a folder"));
    } else {
        m_file = std::make_unique<QSaveFile>(m_targetPath);
        // Never fall back to writing over the target in place: that could lose it.
        m_file->setDirectWriteFallback(false);
        if (!m_file->open(QIODevice::WriteOnly)) {
            m_error = describe(m_targetPath, m_file->errorString());
            m_file.reset();
        }
    }
    if (errorMessage)
        *errorMessage = m_error;
    return m_error.isEmpty();
}

bool SaveFile::isOpen() const
{
    return m_file != nullptr;
}

bool SaveFile::write(const QByteArray &data)
{
    return write(data.constData(), data.size());
}

bool SaveFile::write(const char *data, qint64 size)
{
    if (!m_file) {
        if (m_error.isEmpty())
            m_error = describe(m_targetPath, QStringLiteral("the file is not open"));
        return false;
    }
    if (!m_error.isEmpty())
        return false;
    if (m_file->write(data, size) != size) {
        m_error = describe(m_targetPath, m_file->errorString());
        return false;
    }
    return true;
}

QIODevice *SaveFile::device() const
{
    return m_file.get();
}

int SaveFile::handle() const
{
    return m_file ? m_file->handle() : -1;
}

bool SaveFile::commit(QString *errorMessage)
{
    if (!m_file && m_error.isEmpty())
        m_error = describe(m_targetPath, QStringLiteral("the file is not open"));
    if (m_file && m_error.isEmpty()) {
        // QSaveFile ignores a failing sync; a full disk may only show up there.
        if (!m_file->flush())
            m_error = describe(m_targetPath, m_file->errorString());
        else if (::fsync(m_file->handle()) != 0 && errno != EINVAL && errno != EROFS)
            m_error = describe(m_targetPath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (m_file && m_error.isEmpty() && m_file->error() != QFileDevice::NoError)
        m_error = describe(m_targetPath, m_file->errorString());
    CommitFault *fault = CommitFault::installed();
    if (m_file && m_error.isEmpty() && fault) {
        const QString reason = fault->commitFault(m_targetPath);
        if (!reason.isEmpty())
            m_error = describe(m_targetPath, reason);
    }
    if (!m_error.isEmpty()) {
        rollback();
        if (errorMessage)
            *errorMessage = m_error;
        return false;
    }
    if (!m_file->commit()) {
        m_error = describe(m_targetPath, m_file->errorString());
        m_file.reset();
        if (errorMessage)
            *errorMessage = m_error;
        return false;
    }
    m_file.reset();
    syncFolderOf(m_targetPath);
    return true;
}

void SaveFile::writeBehind()
{
    constexpr off_t Step = 8 << 20;
    if (!m_file)
        return;
    const int fd = m_file->handle();
    const off_t written = ::lseek(fd, 0, SEEK_CUR);
    if (written < 0 || written - m_writtenBack < Step)
        return;
    // Only starts the writing: a full disk or a failing write still shows at
    // commit(), whose flush waits for what is left.
    ::sync_file_range(fd, m_writtenBack, written - m_writtenBack, SYNC_FILE_RANGE_WRITE);
    m_writtenBack = written;
}

void SaveFile::rollback()
{
    m_writtenBack = 0;
    m_file.reset(); // an uncommitted QSaveFile removes its temporary file
}

void SaveFile::setError(const QString &errorText)
{
    if (m_error.isEmpty())
        m_error = describe(m_targetPath, errorText);
}
