#include "SaveHtmlFile.h"

#include "SaveFile.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

static void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

bool SaveHtmlFile(const QString &path, const QByteArray &html, QString *error)
{
    // The extension belongs to the file's own name, not to a folder above it.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        setError(error, QStringLiteral("Save Failed! - 1"));
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(ENOENT)),
                                                      path));
        return false;
    }
    SaveFile file(path);
    QString reason;
    if (!file.open(&reason) || !file.write(html) || !file.commit(&reason)) {
        if (reason.isEmpty())
            reason = file.errorString();
        setError(error, QStringLiteral("%1 (%2)").arg(reason, path));
        return false;
    }
    return true;
}
