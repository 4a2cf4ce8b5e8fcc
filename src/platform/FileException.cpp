/*
 * Translates a Qt file's last error or a C errno value into a cause number, keeping the system's
 * own text beside it. Both factories end in the constructor, which prepares the message that
 * what() hands out. They only build the exception; throwing it is left to the caller.
 */
#include "FileException.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstring>

FileException::FileException(int cause, const QString &fileName, const QString &errorText)
    : m_cause(cause), m_fileName(fileName), m_errorText(errorText)
{
    // Built here as UTF-8 so that what() needs no conversion or allocation. Text "Denied" with
    // file "a.txt" gives "Denied (a.txt)"; an empty name drops the parentheses.
    m_what =
        (m_fileName.isEmpty() ? m_errorText
                              : m_errorText + QStringLiteral(" (") + m_fileName + QLatin1Char(')'))
            .toUtf8();
}

FileException FileException::fromDevice(const QFileDevice &file)
{
    int cause = Generic;
    switch (file.error()) {
    case QFileDevice::NoError:
        cause = None;
        break;
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
    case QFileDevice::FatalError:
        cause = HardIO;
        break;
    case QFileDevice::OpenError:
        // OpenError doesn't say why, so the disk is asked now: a name that exists counts as
        // denied.
        cause = QFile::exists(file.fileName()) ? AccessDenied : FileNotFound;
        break;
    case QFileDevice::PermissionsError:
        cause = AccessDenied;
        break;
    case QFileDevice::PositionError:
        cause = BadSeek;
        break;
    case QFileDevice::ResizeError:
        cause = DiskFull;
        break;
    default:
        cause = Generic;
        break;
    }
    return FileException(cause, file.fileName(), file.errorString());
}

FileException FileException::fromErrno(int error, const QString &fileName)
{
    int cause = Generic;
    switch (error) {
    case 0:
        cause = None;
        break;
    case ENOENT:
        cause = FileNotFound;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        cause = BadPath;
        break;
    case EMFILE:
    case ENFILE:
        cause = TooManyOpenFiles;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        cause = AccessDenied;
        break;
    case EBADF:
        cause = InvalidFile;
        break;
    case ESPIPE:
    case EINVAL:
        cause = BadSeek;
        break;
    case EIO:
        cause = HardIO;
        break;
    case EBUSY:
    case ETXTBSY:
        cause = SharingViolation;
        break;
    case ENOLCK:
    case EDEADLK:
        cause = LockViolation;
        break;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        cause = DiskFull;
        break;
    // Unlisted values keep Generic, but their strerror text still tells them apart.
    default:
        break;
    }
    // strerror answers in the locale's encoding and may reuse its buffer, so the text is converted
    // into a QString at once.
    return FileException(cause, fileName, QString::fromLocal8Bit(std::strerror(error)));
}

const char *FileException::what() const noexcept
{
    // The pointer belongs to m_what and is valid only while this exception lives.
    return m_what.constData();
}
