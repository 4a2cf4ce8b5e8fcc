#include "WholeNewFile.h"

#include <QFile>
#include <QFileInfo>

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
#ifdef O_TMPFILE
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    // Created as a named file would be: 0666 less the process's mask.
    const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return WholeNewFile::Unsupported;
    if (!writeAll(fd, bytes)) {
        *errorMessage = systemReason();
        ::close(fd); // the file had no name: it is gone
        return WholeNewFile::Failed;
    }
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(fd);
    const int linked = ::linkat(AT_FDCWD, unnamed.constData(), AT_FDCWD,
                                QFile::encodeName(path).constData(), AT_SYMLINK_FOLLOW);
    const int linkError = errno;
    ::close(fd);
    if (linked == 0)
        return WholeNewFile::Written;
    if (linkError == EEXIST)
        return WholeNewFile::Exists;
    // Without /proc the file cannot be named this way.
    if (linkError == ENOENT && !QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        return WholeNewFile::Unsupported;
    errno = linkError;
    *errorMessage = systemReason();
    return WholeNewFile::Failed;
#else
    (void)path;
    (void)bytes;
    (void)errorMessage;
    return WholeNewFile::Unsupported;
#endif
}
