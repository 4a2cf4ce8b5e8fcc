/*
 * Builds the properties text of one path. A folder is walked in full on each call, so a large tree
 * takes time on the calling thread; a file needs only its own size.
 */
#include "SiteItemProperties.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>

namespace {

struct FolderTotals
{
    qint64 bytes = 0;
    qint64 files = 0;
    qint64 folders = 0;
};

FolderTotals totalsOf(const QString &folder)
{
    FolderTotals totals;
    // Hidden and system entries count too. Without the FollowSymlinks flag the walk does not
    // descend into linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        // A link to a folder fails both tests and is counted nowhere; a link to a file counts with
        // its target's size.
        if (info.isDir() && !info.isSymLink()) {
            ++totals.folders;
        } else if (info.isFile()) {
            ++totals.files;
            totals.bytes += info.size();
        }
    }
    return totals;
}

QString counted(qint64 n, const char *one, const char *many)
{
    // 1 gives "1 file", 0 gives "0 files".
    return QStringLiteral("%1 %2").arg(QLocale().toString(n), QLatin1String(n == 1 ? one : many));
}

} // namespace

QString SiteItemPropertiesText(const QString &path)
{
    const QFileInfo info(path);
    const QLocale locale;
    QString text = QDir::toNativeSeparators(path) + QStringLiteral("\n\n");
    if (info.isDir()) {
        const FolderTotals totals = totalsOf(path);
        text += QStringLiteral("Size: %1 bytes\nContains: %2, %3\n")
                    .arg(locale.toString(totals.bytes), counted(totals.files, "file", "files"),
                         counted(totals.folders, "folder", "folders"));
    } else {
        // A missing path also ends up here and shows 0 bytes.
        text += QStringLiteral("Size: %1 bytes\n").arg(locale.toString(info.size()));
    }
    return text
           + QStringLiteral("Modified: %1")
                 .arg(locale.toString(info.lastModified(), QLocale::ShortFormat));
}
