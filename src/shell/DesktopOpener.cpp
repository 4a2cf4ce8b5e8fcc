/*
 * Finds out, before a URL is handed over, whether some program on the desktop would take it, by
 * running xdg-mime and then looking for a browser.
 */
#include "DesktopOpener.h"

#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {
// The desktop file of the type's default application; empty for none.
QString defaultApplication(const QString &type)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"), type});
    // Blocks the caller for at most 10 seconds. A missing xdg-mime, a timeout, a crash or a
    // non-zero exit all count as no default application.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit
        || query.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}
} // namespace

bool DesktopCanOpen(const QUrl &url)
{
    // A local file is judged by its MIME type, another URL by its scheme: an https address asks
    // for x-scheme-handler/https.
    const QString type = url.isLocalFile()
                             ? QMimeDatabase().mimeTypeForFile(url.toLocalFile()).name()
                             : QStringLiteral("x-scheme-handler/") + url.scheme();
    if (!defaultApplication(type).isEmpty())
        return true;
    const bool webPage =
        type == QLatin1String("text/html") || type == QLatin1String("application/xhtml+xml")
        || url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
    return webPage
           && (!qEnvironmentVariableIsEmpty("BROWSER")
               || !QStandardPaths::findExecutable(QStringLiteral("x-www-browser")).isEmpty());
}
