/*
 * Unpacks a cabinet in two passes: each listed name is first resolved against what already exists
 * on disk, and extraction starts only once all of them stay inside the destination.
 */
#include "CabinetExtract.h"

#include <Cabinet.h>

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace {
// The slash is added before comparing so that a sibling with the same prefix does not count: with
// folder /out, /out/a is inside but /out2/a is not.
bool isInside(const QString &path, const QString &folder)
{
    return path == folder
           || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder
                                                                : folder + QLatin1Char('/'));
}

// The deepest part of path that exists, resolved through links.
QString resolvedExistingPart(QString path)
{
    // canonicalFilePath gives nothing for a missing path, so the part still to be created is
    // stripped first: with only /out present, /out/a/b.txt becomes /out/a, then /out.
    while (!QFileInfo::exists(path)) {
        const QString up = QFileInfo(path).path();
        if (up == path)
            return QString();
        path = up;
    }
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

bool ExtractCabinet(const QString &destination, const QString &cabinet, QString &error)
{
    error.clear();
    // The cabinet's own names are checked by the listing: absolute names and
    // ".." steps are refused there.
    QStringList names;
    if (!Cabinet::list(cabinet, &names, &error))
        return false;
    if (!QDir().mkpath(destination)) {
        error = QStringLiteral("Cannot create the folder \"%1\".")
                    .arg(QDir::toNativeSeparators(destination));
        return false;
    }
    // Must follow mkpath, as a missing folder has no canonical path to compare with.
    const QString root = QFileInfo(destination).canonicalFilePath();
    for (const QString &name : names) {
        const QString resolved = resolvedExistingPart(QDir(destination).filePath(name));
        if (resolved.isEmpty() || !isInside(resolved, root)) {
            error = QStringLiteral("The cabinet \"%1\" would write \"%2\" outside \"%3\".")
                        .arg(QDir::toNativeSeparators(cabinet), name,
                             QDir::toNativeSeparators(destination));
            return false;
        }
    }
    return Cabinet::extract(cabinet, destination, nullptr, &error);
}
