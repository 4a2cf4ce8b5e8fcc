/*
 * Writes edited HTML over an existing file. SaveHtmlPage decides whether a write is needed and
 * which line ends to use, then hands the bytes to SaveHtmlFile, which checks the path and replaces
 * the file through SaveFile.
 */
#include "SaveHtmlFile.h"

#include "HtmlDocument.h"

#include "SaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

static void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Whether most of the page's lines end in CR LF.
static bool endsLinesWithCrLf(const QByteArray &bytes)
{
    // A tie counts as CR LF: 5 of 10 line feeds give 10 >= 10. A file without any CR LF answers
    // false.
    const qsizetype crLf = bytes.count("\r\n");
    return crLf > 0 && crLf * 2 >= bytes.count('\n');
}

// Line ends are bytes of their own only in encodings that hold ASCII whole.
static bool holdsAsciiWhole(const QString &encoding)
{
    // In UTF-16 a line feed takes two bytes, so replacing single bytes would break the text.
    return !encoding.startsWith(QLatin1String("UTF-16"), Qt::CaseInsensitive)
           && !encoding.startsWith(QLatin1String("UTF-32"), Qt::CaseInsensitive)
           && !encoding.startsWith(QLatin1String("UCS"), Qt::CaseInsensitive);
}

bool SaveHtmlFile(const QString &path, const QByteArray &html, QString *error)
{
    // The extension belongs to the file's own name, not to a folder above it.
    if (!QFileInfo(path).fileName().contains(QLatin1Char('.'))) {
        setError(error, QStringLiteral("Save Failed! - 1"));
        return false;
    }
    // Only an existing file is replaced; a new one is not created here.
    if (!QFileInfo(path).isFile()) {
        setError(error, QStringLiteral("%1 (%2)").arg(QString::fromLocal8Bit(std::strerror(ENOENT)),
                                                      path));
        return false;
    }
    SaveFile file(path);
    QString reason;
    // write() passes no reason back, so errorString() supplies it when `reason` is empty.
    if (!file.open(&reason) || !file.write(html) || !file.commit(&reason)) {
        if (reason.isEmpty())
            reason = file.errorString();
        setError(error, QStringLiteral("%1 (%2)").arg(reason, path));
        return false;
    }
    return true;
}

bool SaveHtmlPage(const QString &path, const HtmlDocument &page, QString *error)
{
    QByteArray bytes = page.toBytes();
    QFile file(path);
    // A file that cannot be read falls through to SaveHtmlFile, which reports its own failure.
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray onDisk = file.readAll();
        file.close();
        const std::unique_ptr<HtmlDocument> asRead = HtmlDocument::fromBytes(onDisk);
        if (asRead && asRead->toBytes() == bytes)
            return true;
        if (holdsAsciiWhole(page.writtenEncoding())) {
            // Reducing to bare line feeds first keeps an existing CR LF from becoming CR CR LF
            // below.
            bytes.replace("\r\n", "\n");
            if (endsLinesWithCrLf(onDisk))
                bytes.replace("\n", "\r\n");
        }
    }
    return SaveHtmlFile(path, bytes, error);
}
