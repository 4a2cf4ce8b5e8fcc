/*
 * Creates a file, writes all its bytes and closes it, removing it again if writing or closing
 * fails. The error text is set only for NotCreated and Failed.
 */
#include "WholeNewFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // One call may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

WholeNewFile WriteWholeNewFile(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    const QByteArray name = QFile::encodeName(path);
    // Created as any named file is: 0666 less the process's mask.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST)
            return WholeNewFile::Exists;
        *errorMessage = systemReason();
        return WholeNewFile::NotCreated;
    }
    const bool whole = writeAll(fd, bytes);
    // Kept because close() may overwrite errno. close() comes first in the test below so that the
    // descriptor is released even after a failed write.
    const int writeError = errno;
    if (::close(fd) == 0 && whole)
        return WholeNewFile::Written;
    if (!whole)
        errno = writeError;
    *errorMessage = systemReason();
    // The file was made here: no part of it stays.
    ::unlink(name.constData());
    return WholeNewFile::Failed;
}
