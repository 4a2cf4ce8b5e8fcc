/*
 * Packs site files into clipboard or drag data, reads paths back out of such data, and settles and
 * performs the copy or move of a drop. MakeFileListData writes the formats that DroppedPaths
 * understands. The paths from DroppedPaths suit DropEffectFor, and CarryOutDrop takes the effect
 * that DropEffectFor returns.
 */
#include "SiteTransfer.h"

#include "ClipboardHtml.h"
#include "SiteAnalysis.h"
#include "SiteItem.h"
#include "SitePaths.h"

#include <CDictObj.h>
#include <CObjType.h>

#include <ShellFileOp.h>

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <memory>

#include <sys/stat.h>

QString SiteLinkMimeType()
{
    return QStringLiteral("application/x-kalvenorium-link");
}

// The returned object is newly allocated and passes to the caller.
QMimeData *MakeFileListData(const CProjDoc *doc, const CDictObj *site, const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    // The list is the action followed by one encoded URL per line, with no line break after the
    // last.
    QByteArray copied = "copy";
    for (const QString &path : paths) {
        urls.append(QUrl::fromLocalFile(path));
        copied += '\n' + QUrl::fromLocalFile(path).toEncoded();
    }
    data->setUrls(urls);
    data->setData(QStringLiteral("x-special/gnome-copied-files"), copied);
    if (site && paths.size() == 1) {
        // One page of the site: the program's link to it and the page itself
        // as HTML, for programs that paste its content.
        const QFileInfo info(paths.first());
        const bool page = info.suffix().compare(QLatin1String("htm"), Qt::CaseInsensitive) == 0
                          || info.suffix().compare(QLatin1String("html"), Qt::CaseInsensitive) == 0;
        if (page) {
            SiteItem item;
            item.site = site;
            // Below a folder with html_gen in its path, in any letter case, the file's title leads
            // to the object; elsewhere the file name identifies the page.
            if (info.path().toLower().contains(QLatin1String("html_gen"))) {
                item.obj = ObjectOfPageTitle(doc, info.completeBaseName());
                item.suffix = PageSuffixOfTitle(info.completeBaseName());
            } else {
                item.fileName = info.fileName();
            }
            // An item without an object carries just a file name, so the path built from it must
            // lead back to this very file. A page of the same name in another folder gets no link.
            if (item.obj
                || CanonicalSitePath(SiteItemPagePath(doc, item))
                       == CanonicalSitePath(info.filePath())) {
                data->setData(SiteLinkMimeType(), SiteItemName(item).toUtf8());
                // The rendered data is a separate object, freed here once its HTML is copied;
                // without it the link still stands.
                if (const std::unique_ptr<QMimeData> html(RenderSiteItem(doc, item)); html) {
                    data->setHtml(html->html());
                    data->setData(ClipboardHtmlFormatName(), html->data(ClipboardHtmlFormatName()));
                }
            }
        }
    }
    return data;
}

QStringList DroppedPaths(const QMimeData *data, const CProjDoc *doc)
{
    QStringList paths;
    if (!data)
        return paths;
    for (const QUrl &url : data->urls())
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    SiteItem item;
    QString reason;
    // Local file URLs win; the link is parsed only when there are none.
    if (paths.isEmpty() && doc && data->hasFormat(SiteLinkMimeType())
        && ParseSiteItem(doc, QString::fromUtf8(data->data(SiteLinkMimeType())), &item, &reason)) {
        const QString page = SiteItemPagePath(doc, item);
        if (!page.isEmpty())
            paths.append(page);
    }
    return paths;
}

uint64_t DeviceIds::of(const QString &path) const
{
    struct stat st
    {};
    // stat follows symbolic links, so a linked folder reports the device of its target.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? uint64_t(st.st_dev) : 0;
}

int DropEffectFor(const QStringList &paths, const QString &target, bool ctrl,
                  const DeviceIds &devices)
{
    if (paths.isEmpty())
        return DropNone;
    int effect = ctrl ? DropCopy : DropMove;
    const uint64_t targetDevice = devices.of(target);
    for (const QString &path : paths) {
        if (!QFileInfo::exists(path))
            return DropNone;
        // The containing folder is measured, because a symbolic link is moved from where it lies,
        // not from where it points. One path on another device turns the whole drop into a copy:
        // devices 5, 5 and 7 with a target on 5 give DropCopy for all three.
        if (devices.of(QFileInfo(path).path()) != targetDevice)
            effect = DropCopy;
    }
    return effect;
}

int CarryOutDrop(const QStringList &paths, const QString &target, int effect, QString *error)
{
    if (paths.isEmpty() || (effect != DropCopy && effect != DropMove))
        return DropNone;
    const bool done =
        ShellFileOp(effect == DropCopy ? FileOp::Copy : FileOp::Move, paths, target, error);
    return done ? effect : DropNone;
}
