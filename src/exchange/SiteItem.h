#pragma once

#include <QString>

class CDictObj;
class CProjDoc;
class QMimeData;

// One page of a site as other programs and the HTML editor take it: the page
// generated for an object (with the suffix of a description page, "LD", "IN",
// "RM" or "DN", or none), or a file lying in the site's own folder.
struct SiteItem
{
    const CDictObj *site = nullptr;
    const CDictObj *obj = nullptr; // null for a file of the site
    QString suffix;
    QString fileName;
};

// The item's name: "V01HSN" <site number> "SS<" <site key> ">", then
// "DT" <type short code> "T<" <suffix> ">DN" <number> "DS<" <key> ">" for an
// object's page or "F" <file name> for a file. A ">" or "%" in a key or the
// suffix is written as "%3E" or "%25", so that no text ends its part early.
QString SiteItemName(const SiteItem &item);

// The item a name gives; false with the reason in *message (the texts of
// ParseLinkItemName) when the name names no page of a site of the project.
bool ParseSiteItem(const CProjDoc *doc, const QString &name, SiteItem *item, QString *message);

// Where the item's page lies: the object's generated page in the site's
// "html_gen" folder, or the file in the site's folder itself.
QString SiteItemPagePath(const CProjDoc *doc, const SiteItem &item);

// The page as HTML clipboard data ("text/html" with the body's content, and
// the "HTML Format" block); null when the page was not written yet. The
// caller owns the result.
QMimeData *RenderSiteItem(const CProjDoc *doc, const SiteItem &item);
