#include "GeneratedFile.h"

#include "WholeNewFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

bool WriteGeneratedFile(const QString &path, const QByteArray &bytes, QString *errorMessage)
{
    // A page the site holds no copy of yet takes its name once whole, in one
    // step of the folder's; the page's workers write thousands into one
    // folder, and meet on its lock.
    if (!QFileInfo::exists(path)) {
        switch (WriteWholeNewFile(path, bytes, errorMessage)) {
        case WholeNewFile::Written:
            return true;
        case WholeNewFile::Failed:
            return false;
        case WholeNewFile::Exists:
        case WholeNewFile::Unsupported:
            break;
        }
    }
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
