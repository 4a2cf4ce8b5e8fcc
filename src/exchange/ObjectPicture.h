#pragma once

#include <Geom.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CDictObj;
class DiagramSnapshot;
class CProjDoc;
class SiteFileWriter;
struct DeferredPicture;

// The picture of a diagram on a generated page and its image map: a GIF in
// the site's picture folder named by the diagram's page base name, and one
// map area per symbol that shows a model object, linked to that object's page.
struct PictureRequest
{
    const CProjDoc *doc = nullptr;
    const CDictObj *view = nullptr; // a diagram (or matrix)
    QString imageFolder;
    QString pageFolder; // the picture's path is made relative to it
    bool write = false; // clear: only measure
    bool xml = false;   // the map's form
    const CDictObj *site = nullptr;
    // Given: the picture is recorded here and painted and written there, in
    // the background.
    SiteFileWriter *writer = nullptr;
    // Given with the writer in the HTML form: a diagram whose symbols all
    // have looks of their own goes here instead, to be measured, mapped and
    // painted by the writer's threads (the result then lacks size and map).
    std::shared_ptr<DeferredPicture> *deferred = nullptr;
};

struct PictureResult
{
    bool made = false; // false for a view with nothing to show
    QString src;       // the picture's path from the page folder, ready for an URL
    QString pictureName;
    QString mapName;
    QString map; // the map element in the asked form
    int width = 0;
    int height = 0;
};

// A diagram's picture left to a site writer's thread: the snapshot of its
// symbols and everything its map needs of the project.
struct DeferredPicture
{
    std::shared_ptr<const DiagramSnapshot> snapshot;
    int dpi = 0;
    QString path;            // the picture file
    QString owner;           // the diagram's name in an error
    PictureResult result;    // all but size and map
    std::vector<Rect> areas; // the symbols' rectangles, model units
    QStringList links;       // and their links
    QStringList menuArgs;
    bool withMenus = false;
};

// Measures the picture and completes its result with the size and the map;
// the bounds go to `bounds`. False with the reason when the picture would be
// empty or too large. Reads nothing of the project.
bool FinishDeferredPicture(DeferredPicture &picture, Rect *bounds, QString *error);

// The "dg_image" value of a page: the picture's IMG element and its map.
QString PictureImageElement(const PictureResult &picture);

// The site's flag for pop-up menus on the areas of its diagram pictures.
const unsigned SiteMenusFlag = 256;

// The argument text of an area's showMenu call: the area ("this"), its link,
// the object's name and, for each of its description pages that exists, the
// caption and the page's file name, each a JavaScript string.
QString AreaMenuArgument(const CProjDoc *doc, const CDictObj *obj, const QString &link,
                         const CDictObj *site, const QStringList &captions);

// False with the reason when the picture could not be made or written. A
// view without symbols (a matrix without rows and columns) succeeds with
// nothing made.
bool MakeObjectPicture(const PictureRequest &request, PictureResult *result, QString *error);
