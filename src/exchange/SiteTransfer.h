#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

class CDictObj;
class CProjDoc;
class QMimeData;

// Files and folders of a site travelling between the site browser, the
// desktop's file manager and other programs: a list of file URLs, and for one
// generated page of a site also the program's own link to the page's object.

enum DropEffect : int {
    DropNone = 0,
    DropCopy = 1,
    DropMove = 2
};

// The program's link type on the clipboard: an item name (see SiteItem.h).
QString SiteLinkMimeType();

// The clipboard or drag data of the paths: "text/uri-list", the file
// manager's copy list and, for exactly one page of the site (a generated
// page that names an object, "html_gen" and a known suffix allowed, or a page
// in the site's own folder), the link to that page and the page as HTML.
QMimeData *MakeFileListData(const CProjDoc *doc, const CDictObj *site, const QStringList &paths);
// The local paths the data carries, in order; data that carries none but
// the program's link to a page of the project's sites gives that page.
QStringList DroppedPaths(const QMimeData *data, const CProjDoc *doc = nullptr);

// Where a folder lies: the device number of its file system. The site
// browser asks the real one; tests give their own.
class DeviceIds
{
public:
    virtual ~DeviceIds() = default;
    // 0 when the path cannot be read.
    virtual uint64_t of(const QString &path) const;
};

// What a drop of the paths on the target folder does: none when a path is
// missing, else copy with Ctrl held or when a path lies on another device than
// the target, else move.
int DropEffectFor(const QStringList &paths, const QString &target, bool ctrl,
                  const DeviceIds &devices);
// Copies or moves the paths into the target folder; the effect done, none
// when it failed (the reason in *error) or effect was neither.
int CarryOutDrop(const QStringList &paths, const QString &target, int effect, QString *error);
