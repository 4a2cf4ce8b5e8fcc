/*
 * Small file helpers: creating the folders above a file, reading and writing little-endian
 * integers byte by byte so that the machine's byte order does not matter, formatting a version
 * number, and loading a file whole.
 */
#include "FileUtil.h"

#include "ErrorTexts.h"

#include <FileException.h>

#include <QFile>
#include <QIODevice>

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

int MakeDirs(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    for (qsizetype i = 0; i < native.size(); ++i) {
        // The leading slash is passed over, as the text before it is empty. /a/b/c.txt creates /a,
        // then /a/b.
        if (native.at(i) != '/' || i == 0)
            continue;
        const QByteArray folder = native.left(i);
        struct stat st;
        if (::stat(folder.constData(), &st) == 0)
            continue;
        // EEXIST is accepted because another process may create the folder between stat and mkdir.
        if (::mkdir(folder.constData(), 0777) != 0 && errno != EEXIST)
            return errno;
    }
    return 0;
}

int32_t ReadFileInt(QIODevice *device, int n)
{
    if (!device || n <= 0)
        return 0;
    n = std::min(n, 4);
    unsigned char bytes[4] = {0, 0, 0, 0};
    const qint64 got = device->read(reinterpret_cast<char *>(bytes), n);
    uint32_t value = 0;
    // Only the bytes received count, and a failed read (-1) skips the loop. Bytes 01 02 give 2 *
    // 256 + 1 = 513; fewer than four bytes are not sign-extended, so FF FF gives 65535.
    for (qint64 i = got - 1; i >= 0; --i)
        value = (value << 8) | bytes[i];
    return int32_t(value);
}

bool WriteFileInt(QIODevice *device, uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF),
                           char((value >> 16) & 0xFF), char((value >> 24) & 0xFF)};
    return device && device->write(bytes, 4) == 4;
}

QString VersionToString(int32_t version)
{
    const int build = version % 1000;
    const int release = (version / 1000) % 100;
    const int minor = (version / 100000) % 100;
    const int major = version / 10000000;
    // QString::number is independent of the locale.
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.')
           + QString::number(release) + QLatin1Char('.') + QString::number(build);
}

bool ReadWholeDataFile(const QString &path, bool quiet, QByteArray *bytes)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        *bytes = file.readAll();
    // readAll has no failure result of its own, so the device's error state is asked afterwards;
    // after a read error bytes may hold only part of the file.
    if (!file.isOpen() || file.error() != QFileDevice::NoError) {
        if (!quiet)
            ShowSystemError(FileException::fromDevice(file));
        return false;
    }
    return true;
}
