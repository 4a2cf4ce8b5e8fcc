#pragma once

#include <QString>

class CDictObj;
class CObj;
class CProjDoc;

// Paths of a site's files as the site functions compare them: absolute, with
// "/" separators, "." and ".." resolved and symbolic links followed where the
// path exists. A folder contains a path only by whole components, so the site
// at /a/site holds /a/site/x.htm and never /a/site2/x.htm.

// The site's root folder (attribute 1106), with "/" separators; a relative
// folder lies beside the project file. Empty for no site.
QString SiteRootOf(const CProjDoc *doc, const CObj *site);
// The path in the form the site functions compare (see above).
QString CanonicalSitePath(const QString &path);
// Whether the path is the folder itself or lies below it.
bool PathIsWithin(const QString &path, const QString &folder);
// The site of the project whose root folder holds the path (the deepest root
// when sites nest), or null.
CDictObj *FindSiteOfPath(const CProjDoc *doc, const QString &path);
// False when a page that the HTML editor holds is the path or lies below it.
bool IsPathFreeOfOpenDocuments(const QString &path);
// Whether the text names one file or folder: not empty, no separator, not
// "." or "..".
bool IsPlainFileName(const QString &name);
