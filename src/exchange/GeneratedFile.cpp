#include "GeneratedFile.h"

#include "WholeNewFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteGeneratedFile(const QString &path, const QByteArray &bytes, QString *errorMessage,
                        bool *opened)
{
    bool openedHere = false;
    if (!opened)
        opened = &openedHere;
    // A page the site holds no copy of yet is made with one open and one
    // write: the page's workers write thousands into one folder, and meet on
    // its lock.
    switch (WriteWholeNewFile(path, bytes, errorMessage)) {
    case WholeNewFile::Written:
        return true;
    case WholeNewFile::NotCreated:
        *opened = false;
        return false;
    case WholeNewFile::Failed:
        *opened = true;
        return false;
    case WholeNewFile::Exists:
        break;
    }
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    *opened = file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (!*opened) {
        *errorMessage = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        *errorMessage = file.errorString();
        file.close();
        QFile::remove(part);
        return false;
    }
    file.close();
    // rename() replaces the target in one step where QFile::rename refuses.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(path).constData())
        != 0) {
        *errorMessage = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(part);
        return false;
    }
    return true;
}
