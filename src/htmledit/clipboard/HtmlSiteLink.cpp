/*
 * Turns an item name of the site browser into an HTML link, giving an empty string when the name
 * cannot be parsed or leads to no page.
 */
#include "HtmlSiteLink.h"

#include "DocumentReferences.h"

#include <SiteItem.h>

#include <CDictObj.h>

#include <HtmlEscape.h>
#include <PathUtil.h>

#include <QDir>
#include <QFileInfo>

QString SiteLinkHtml(const CProjDoc *doc, const QString &itemName, const QString &documentFolder)
{
    SiteItem item;
    QString reason;
    if (!doc || !ParseSiteItem(doc, itemName, &item, &reason))
        return QString();
    const QString page = QDir::cleanPath(SiteItemPagePath(doc, item));
    if (page.isEmpty())
        return QString();
    QString reference = page;
    if (!MakeRelativePath(&reference, documentFolder))
        reference = QStringLiteral("file://") + page;
    const QString text = item.obj ? item.obj->GetName() : QFileInfo(page).fileName();
    // Both texts go in by one call, so a "%2F" inside the reference is not mistaken for the second
    // place.
    return QStringLiteral("<a href=\"%1\">%2</a>")
        .arg(HtmlEscape(WrittenReference(reference)), HtmlEscape(text));
}
