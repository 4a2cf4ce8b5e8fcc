#include "GeneratedFile.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteGeneratedFile(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    const QString part = path + QStringLiteral(".part");
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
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
