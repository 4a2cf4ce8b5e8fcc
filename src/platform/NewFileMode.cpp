#include "NewFileMode.h"

#include <QFile>

#include <sys/stat.h>

namespace {
// The umask, read where the kernel shows it: setting it to learn it would
// change it for a moment under the other threads' files.
mode_t currentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        while (!status.atEnd()) {
            const QByteArray line = status.readLine();
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
} // namespace

mode_t NewFileMode()
{
    return 0666 & ~currentUmask();
}

bool GiveNewFileMode(const QString &path)
{
    return ::chmod(QFile::encodeName(path).constData(), NewFileMode()) == 0;
}
