#include "BoundedFileRead.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr qint64 PieceBytes = 1024 * 1024;
} // namespace

BoundedRead ReadBounded(QIODevice &device, qint64 limit, QByteArray *bytes,
                        const std::function<bool()> &stop)
{
    bytes->clear();
    // A file that says its size is taken in one allocation; a device that
    // says none (or a wrong one) still grows only up to the limit.
    const qint64 size = device.isSequential() ? 0 : device.size() - device.pos();
    if (size > limit)
        return BoundedRead::TooLarge;
    if (size > 0)
        bytes->reserve(size);
    for (;;) {
        if (stop && stop()) {
            bytes->clear();
            return BoundedRead::Stopped;
        }
        const qint64 room = std::min(PieceBytes, limit + 1 - bytes->size());
        const qsizetype before = bytes->size();
        bytes->resize(before + room);
        const qint64 got = device.read(bytes->data() + before, room);
        if (got < 0) {
            bytes->clear();
            return BoundedRead::Unreadable;
        }
        bytes->resize(before + got);
        if (bytes->size() > limit) {
            bytes->clear();
            bytes->squeeze();
            return BoundedRead::TooLarge;
        }
        if (got == 0)
            return BoundedRead::Whole;
    }
}

bool OpenForReading(QFile &file)
{
    // open(2) of a named pipe waits for a writer; without one it would wait
    // for ever. Opened without waiting, then read as any file is (a pipe
    // with no writer reads as ended).
    const QByteArray name = QFile::encodeName(file.fileName());
    const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return file.open(QIODevice::ReadOnly); // fails again, with the system's reason
    const int flags = ::fcntl(handle, F_GETFL);
    if (flags < 0 || ::fcntl(handle, F_SETFL, flags & ~O_NONBLOCK) < 0
        || !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return file.open(QIODevice::ReadOnly);
    }
    return true;
}

BoundedRead ReadFileBounded(const QString &path, qint64 limit, QByteArray *bytes, QString *error)
{
    QFile file(path);
    if (!OpenForReading(file)) {
        if (error)
            *error = file.errorString();
        return BoundedRead::Unreadable;
    }
    const BoundedRead result = ReadBounded(file, limit, bytes);
    if (error && result == BoundedRead::Unreadable)
        *error = file.errorString();
    else if (error && result == BoundedRead::TooLarge)
        *error = QStringLiteral("it is larger than %1.").arg(ByteLimitText(limit));
    return result;
}

QString ByteLimitText(qint64 limit)
{
    if (limit >= 1024 * 1024 && limit % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(limit / (1024 * 1024));
    if (limit >= 1024 && limit % 1024 == 0)
        return QStringLiteral("%1 KB").arg(limit / 1024);
    return QStringLiteral("%1 bytes").arg(limit);
}
