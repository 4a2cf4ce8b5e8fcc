/*
 * Converts a site's page between its item name, its SiteItem, its path on disk and clipboard data.
 * Other programs' names enter through ParseSiteItem(), and RenderSiteItem() finds the file by way
 * of SiteItemPagePath(). In a SiteItem a set object takes precedence over the file name.
 */
#include "SiteItem.h"

#include "ClipboardHtml.h"
#include "LinkItemName.h"
#include "ObjectLink.h"
#include "SitePaths.h"
#include "UserFileLimits.h"

#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <BoundedFileRead.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeData>

QString SiteItemName(const SiteItem &item)
{
    if (!item.site)
        return QString();
    // The key goes in last, since a "%3E" in it would look like a place marker to a further arg().
    // Site 7 with key "A>B" gives "V01HSN7SS<A%3EB>".
    const QString name = QStringLiteral("V01HSN%1SS<%2>")
                             .arg(item.site->m_number)
                             .arg(EncodeItemText(item.site->key()));
    if (!item.obj)
        return name + QLatin1Char('F') + item.fileName;
    return name
           + QStringLiteral("DT%1T<%2>DN%3DS<%4>")
                 .arg(item.obj->type() ? item.obj->type()->m_codeShort.left(3) : QString(),
                      EncodeItemText(item.suffix))
                 .arg(item.obj->m_number)
                 .arg(EncodeItemText(item.obj->key()));
}

bool ParseSiteItem(const CProjDoc *doc, const QString &name, SiteItem *item, QString *message)
{
    CDictObj *site = nullptr;
    CObj *obj = nullptr;
    QString suffix;
    QString fileName;
    QString reason;
    const int found = ParseLinkItemName(doc, name, &reason, &site, &obj, &suffix, &fileName);
    // A name that parses as another kind of item is refused as well. *item is left untouched on
    // failure.
    if (found != LinkItemSite) {
        if (message)
            *message = found == LinkItemNotFound && !reason.isEmpty()
                           ? reason
                           : QStringLiteral("Site not found!");
        return false;
    }
    *item = SiteItem{site, dynamic_cast<const CDictObj *>(obj), suffix, fileName};
    return true;
}

QString SiteItemPagePath(const CProjDoc *doc, const SiteItem &item)
{
    if (!item.site)
        return QString();
    if (item.obj)
        return MakeHtmlFilePath(doc, item.obj, item.site, item.suffix);
    // A file of the site lies in the site's folder, beside "html_gen"; a name
    // that would lead elsewhere names nothing.
    if (!IsPlainFileName(item.fileName))
        return QString();
    // The parent of the page folder is the site's folder: ".../site/html_gen" gives ".../site".
    const QString pages = GetSiteGenFolder(doc, item.site, 1);
    if (pages.isEmpty())
        return QString();
    return QFileInfo(pages).dir().filePath(item.fileName);
}

QMimeData *RenderSiteItem(const CProjDoc *doc, const SiteItem &item)
{
    const QString path = SiteItemPagePath(doc, item);
    QByteArray page;
    // A page larger than MaxSitePageBytes gives null too, as a cut-off page is not passed on.
    if (path.isEmpty() || !QFileInfo(path).isFile()
        || ReadFileBounded(path, MaxSitePageBytes, &page) != BoundedRead::Whole)
        return nullptr;
    return MakeClipboardHtmlMime(QString::fromUtf8(page));
}
