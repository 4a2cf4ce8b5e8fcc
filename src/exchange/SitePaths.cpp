/*
 * Brings paths into one comparable form and answers containment questions about them.
 * CanonicalSitePath makes that form, PathIsWithin compares two paths in it, and both the search
 * for a path's site and the test for open pages rest on PathIsWithin. Nothing is cached, so an
 * answer reflects the disk at the time of the call.
 */
#include "SitePaths.h"

#include "HtmlEditorPages.h"
#include "TypeId.h"

#include <CDictObj.h>
#include <CObj.h>
#include <CProjDoc.h>

#include <QDir>
#include <QFileInfo>

QString SiteRootOf(const CProjDoc *doc, const CObj *site)
{
    if (!site)
        return QString();
    QString root = GetSiteFolder(doc, site);
    root.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return root;
}

QString CanonicalSitePath(const QString &path)
{
    // An empty path stays empty; QDir would take it for the current directory, and an unset root
    // would then seem to hold files.
    if (path.isEmpty())
        return QString();
    QString plain = path;
    plain.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString absolute = QDir::cleanPath(QDir(plain).absolutePath());
    // Links are followed as far as the path exists; the rest is kept as written.
    QString existing = absolute;
    QString rest;
    // With /a/link on disk but not /a/link/new/x.htm, rest grows to /x.htm and then /new/x.htm,
    // and existing stops at /a/link.
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return absolute;
        rest = existing.mid(slash) + rest;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? absolute : QDir::cleanPath(canonical + rest);
}

bool PathIsWithin(const QString &path, const QString &folder)
{
    const QString p = CanonicalSitePath(path);
    const QString f = CanonicalSitePath(folder);
    if (p.isEmpty() || f.isEmpty())
        return false;
    if (p == f)
        return true;
    // The file system root already ends in a slash; a second one would match no cleaned path.
    const QString prefix = f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
    return p.startsWith(prefix);
}

CDictObj *FindSiteOfPath(const CProjDoc *doc, const QString &path)
{
    if (!doc)
        return nullptr;
    CDictObj *found = nullptr;
    qsizetype foundLength = -1;
    for (const auto &obj : doc->GetObjList()) {
        if (obj->typeId() != TypeId::Site)
            continue;
        auto *site = dynamic_cast<CDictObj *>(obj.get());
        // A failed cast leaves site null, which gives an empty root and drops the object in the
        // test below.
        const QString root = CanonicalSitePath(SiteRootOf(doc, site));
        if (site && !root.isEmpty() && PathIsWithin(path, root) && root.size() > foundLength) {
            found = site;
            foundLength = root.size();
        }
    }
    return found;
}

bool IsPathFreeOfOpenDocuments(const QString &path)
{
    const HtmlEditorPages *editor = HtmlEditorPages::installed();
    if (!editor)
        return true;
    for (const QString &open : editor->openPaths())
        if (PathIsWithin(open, path))
            return false;
    return true;
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\'))
           && name != QLatin1String(".") && name != QLatin1String("..");
}
