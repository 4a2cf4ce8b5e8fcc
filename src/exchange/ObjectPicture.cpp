/*
 * Makes the GIF picture of a diagram or matrix, with the image map that links its areas to pages.
 * MakeObjectPicture takes one of three ways: it leaves a diagram's snapshot in the request for
 * FinishDeferredPicture, records the drawing for the request's writer, or renders and saves at
 * once. In each way the names and the size must be set before the map is written, because the map
 * uses both. AreaLinks makes the link of each area and gathers the pop-up menu arguments in the
 * same order.
 */
#include "ObjectPicture.h"

#include "AtrMarkup.h"
#include "HtmlEditorPages.h"
#include "HtmlText.h"
#include "ImageMap.h"
#include "LinkItemName.h"
#include "ObjectLink.h"
#include "ObjectXml.h"
#include "SiteFileWriter.h"

#include <CMatObj.h>

#include <CDiagObj.h>
#include <DiagPicture.h>
#include <DiagramSnapshot.h>
#include <DrawContext.h>

#include <CDictObj.h>

#include <PathUtil.h>

#include <QStringList>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {
// What a picture needs of a diagram or a matrix: what it paints, where, and
// the clickable areas of its map.
struct PictureSource
{
    // Stays null when there is nothing to show; the two functions are then unset and must not be
    // called.
    const CDictObj *obj = nullptr;
    Rect bounds;
    DiagPicture::DrawFn draw;
    std::function<void(bool xml, const Rect &model, const Rect &picture, QStringList &shapes,
                       QStringList &coords, QStringList &links,
                       const CDiagObj::LinkTextFn &linkText)>
        writeMap;
};

// Whether the view has anything to draw: a diagram with symbols, a matrix
// with rows or columns. Measures nothing.
bool showsSomething(const CDictObj *view)
{
    // A null view, or one that is neither diagram nor matrix, falls through both casts and answers
    // false.
    if (const auto *diagram = dynamic_cast<const CDiagObj *>(view))
        return !diagram->symbols().empty();
    if (const auto *matrix = dynamic_cast<const CMatObj *>(view))
        return !matrix->m_elements.empty();
    return false;
}

// Null source (obj unset) for a view with nothing to show.
PictureSource pictureSource(const CDictObj *view)
{
    PictureSource source;
    if (!showsSomething(view))
        return source;
    if (const auto *diagram = dynamic_cast<const CDiagObj *>(view)) {
        source.obj = diagram;
        source.bounds = diagram->GetBoundRect();
        // The functions hold the bare view pointer, so the view must outlive the source.
        source.draw = [diagram](DrawContext &dc, const Rect &r) { diagram->Draw(dc, r, false); };
        source.writeMap = [diagram](bool xml, const Rect &model, const Rect &picture,
                                    QStringList &shapes, QStringList &coords, QStringList &links,
                                    const CDiagObj::LinkTextFn &linkText) {
            diagram->WriteHtmlMapArea(xml, model, picture, shapes, coords, links, linkText);
        };
    } else if (const auto *matrix = dynamic_cast<const CMatObj *>(view)) {
        source.obj = matrix;
        source.bounds = matrix->GetBoundRect();
        source.draw = [matrix](DrawContext &dc, const Rect &r) { matrix->Draw(dc, r); };
        source.writeMap = [matrix](bool xml, const Rect &model, const Rect &picture,
                                   QStringList &shapes, QStringList &coords, QStringList &links,
                                   const CDiagObj::LinkTextFn &linkText) {
            matrix->WriteHtmlMapArea(xml, model, picture, shapes, coords, links, linkText);
        };
    }
    return source;
}
} // namespace

// The argument list of an area's menu call: "this", the link, the object's name, then a caption
// and an address for each description page that exists. With pages 0 and 2 only, that makes 3 + 4
// = 7 arguments.
QString AreaMenuArgument(const CProjDoc *doc, const CDictObj *obj, const QString &link,
                         const CDictObj *site, const QStringList &captions)
{
    QString arg = QStringLiteral("this,") + JsStringLiteral(link) + QLatin1Char(',')
                  + JsStringLiteral(obj ? obj->GetDisplayName(1) : QString());
    if (!obj)
        return arg;
    const QStringList pages = DescriptionPages(doc, obj, site);
    for (int i = 0; i < 4; ++i) {
        // value(i) gives an empty text past the end, so a shorter list of pages or captions does
        // no harm.
        if (!pages.value(i).isEmpty())
            arg += QLatin1Char(',') + JsStringLiteral(captions.value(i)) + QLatin1Char(',')
                   + JsStringLiteral(UrlOfPath(pages.value(i)));
    }
    return arg;
}

namespace {

// The names of the picture and its map, and its path from the page.
void namePicture(const PictureRequest &request, const QString &base, const QString &fileName,
                 PictureResult *result)
{
    // Must run before writeMap, which reads mapName. The base "abc" gives the picture name
    // "ZUN_abc" and the map name "ZUN_abc_MAP".
    result->made = true;
    QString path = JoinPath(request.imageFolder, fileName);
    // The address in the page is relative to the page's folder, while the file itself is written
    // below imageFolder.
    MakeRelativePath(&path, request.pageFolder);
    result->src = UrlOfPath(path);
    result->pictureName = QStringLiteral("ZUN_") + base;
    result->mapName = result->pictureName + QStringLiteral("_MAP");
}

void setSize(const Rect &picture, PictureResult *result)
{
    result->width = std::abs(picture.right - picture.left);
    result->height = std::abs(picture.bottom - picture.top);
}

// The map of the areas, with the last area over the whole picture.
void writeMap(bool xml, const QStringList &shapes, const QStringList &coords, QStringList links,
              const QStringList &menuArgs, bool withMenus, PictureResult *result)
{
    while (links.size() < coords.size())
        links.append(QString()); // the XML form carries the link in the coordinates
    // A picture of 640 by 480 gives "0,0,640,480", so setSize must have run before.
    const QString pictureCoords =
        QStringLiteral("0,0,%1,%2").arg(result->width).arg(result->height);
    result->map = WriteImageMap(xml, result->mapName, shapes, coords, links, menuArgs, withMenus,
                                pictureCoords);
}

// The link of each area, filled from its object, and with the site's pop-up
// menus (diagram pages only) its menu: its page and its description pages.
struct AreaLinks
{
    AreaLinks(const PictureRequest &r, const CDictObj *view)
        : request(r),
          withMenus(!r.xml && r.site && (r.site->m_dictFlags & SiteMenusFlag)
                    && dynamic_cast<const CDiagObj *>(view)),
          captions(withMenus ? LoadDescriptionNames() : QStringList())
    {}
    QString operator()(const QString &linkTemplate, CObj *element)
    {
        const auto *obj = dynamic_cast<const CDictObj *>(element);
        QString text = linkTemplate;
        // An element that is no CDictObj keeps the template unfilled.
        if (obj)
            FillAtrTags(obj, text, LinkFieldsOf(request.doc, obj, request.site), false, nullptr,
                        true);
        // Appended for every area, also without an object, so that menuArgs and the links stay in
        // step by index.
        if (withMenus)
            menuArgs.append(AreaMenuArgument(request.doc, obj, text, request.site, captions));
        return text;
    }

    // Held by reference, so the request must outlive this object.
    const PictureRequest &request;
    // Must stay declared before `captions`: members are initialised in the order of declaration,
    // and captions reads withMenus.
    const bool withMenus;
    const QStringList captions;
    QStringList menuArgs;
};

QString tooLarge(const Size &size)
{
    return QStringLiteral("The picture is empty or too large (%1 x %2 pixels).")
        .arg(size.cx)
        .arg(size.cy);
}

// The diagram's picture handed to the writer as a snapshot: false when a
// symbol has no look of its own (the caller makes it here).
bool deferPicture(const PictureRequest &request, PictureResult *result)
{
    const auto *diagram = dynamic_cast<const CDiagObj *>(request.view);
    // Only a diagram's HTML picture that is really to be written can wait. Each false in this
    // function comes before *result is touched, so the caller can go on with it.
    if (!diagram || !request.deferred || !request.writer || request.xml || !request.write)
        return false;
    std::unique_ptr<DiagramSnapshot> snapshot = DiagramSnapshot::Of(*diagram);
    if (!snapshot)
        return false;
    auto picture = std::make_shared<DeferredPicture>();
    picture->snapshot = std::move(snapshot);
    // The resolution is fixed here, so that the later measuring uses the value in force when the
    // snapshot was taken.
    picture->dpi = CDiagObj::ScreenLogPixels();
    const QString base = PageBaseName(diagram);
    const QString fileName = base + QStringLiteral(".gif");
    picture->path = JoinPath(request.imageFolder, fileName);
    picture->owner = diagram->GetDisplayName(4);
    // The caller's result gets its names now, while size and map are filled in later, and only in
    // the copy that the deferred picture holds.
    namePicture(request, base, fileName, result);
    AreaLinks linkText(request, diagram);
    const QString linkTemplate = CDiagObj::MapLinkTemplate();
    // Links and menus read project objects, so they are made here. The rectangles stay in the
    // diagram's coordinates until the picture's size is known.
    for (const CDiagObj::MapAreaSymbol &area : diagram->MapAreaSymbols()) {
        picture->areas.push_back(area.rect);
        picture->links.append(linkText(linkTemplate, area.element));
    }
    // Taken only after the loop, as each call of linkText adds to it.
    picture->menuArgs = std::move(linkText.menuArgs);
    picture->withMenus = linkText.withMenus;
    picture->result = *result;
    *request.deferred = std::move(picture);
    return true;
}

} // namespace

// Second half of deferPicture: measures the snapshot, then completes picture.result with size and
// map. *bounds is set even when the answer is false; *error is set only on failure, and may be
// null.
bool FinishDeferredPicture(DeferredPicture &picture, Rect *bounds, QString *error)
{
    *bounds = picture.snapshot->boundRect(picture.dpi);
    const Size size = DiagPicture::PictureSize(*bounds, picture.dpi);
    if (!DiagPicture::CanRender(size)) {
        if (error)
            *error = tooLarge(size);
        return false;
    }
    const Rect pictureRect(0, 0, size.cx, size.cy);
    setSize(pictureRect, &picture.result);
    QStringList shapes;
    QStringList coords;
    // With no height there is nothing to scale against, so shapes and coords stay empty.
    if (bounds->height() != 0) {
        for (const Rect &area : picture.areas) {
            shapes.append(QStringLiteral("rect"));
            coords.append(CDiagObj::MapAreaCoords(area, *bounds, pictureRect));
        }
    }
    // The XML form is off because deferPicture takes no XML request.
    writeMap(false, shapes, coords, picture.links, picture.menuArgs, picture.withMenus,
             &picture.result);
    return true;
}

// The values are escaped here, but picture.map is finished markup and is added as it is. The
// usemap value is "#" and the name the map was written under.
QString PictureImageElement(const PictureResult &picture)
{
    return QLatin1String("<IMG src=") + QLatin1Char('"') + HtmlEscape(picture.src)
           + QLatin1Char('"') + QLatin1String(" usemap=\"#") + HtmlEscape(picture.mapName)
           + QLatin1Char('"') + QLatin1String(" name=\"") + HtmlEscape(picture.pictureName)
           + QLatin1Char('"') + QLatin1String(" width=\"") + QString::number(picture.width)
           + QLatin1String("\" height=\"") + QString::number(picture.height) + QLatin1String("\">")
           + picture.map;
}

// True with an empty result means that the view has no picture. On false the result is also empty,
// since the names and size are set only after the picture succeeded.
bool MakeObjectPicture(const PictureRequest &request, PictureResult *result, QString *error)
{
    *result = PictureResult();
    // A view with nothing to show has no picture, deferred or not: measured
    // later, its empty bounds would fail the export.
    if (!showsSomething(request.view))
        return true;
    if (deferPicture(request, result))
        return true;
    // Its obj is set here, as showsSomething has already answered true for the view.
    const PictureSource source = pictureSource(request.view);
    const QString base = PageBaseName(source.obj);
    const QString fileName = base + QStringLiteral(".gif");
    const Rect bounds = source.bounds;
    Rect picture;
    QString reason;
    if (request.writer) {
        const int dpi = CDiagObj::ScreenLogPixels();
        const Size size = DiagPicture::PictureSize(bounds, dpi);
        picture = Rect(0, 0, size.cx, size.cy);
        // Without `write` the picture is only measured; names, size and map are still made, for a
        // file that is not written by this call.
        if (request.write) {
            if (!DiagPicture::CanRender(size)) {
                if (error)
                    *error = tooLarge(size);
                return false;
            }
            // Only the drawing reads the project; the writer's threads paint it.
            request.writer->writePicture(bounds, DiagPicture::Record(bounds, source.draw, dpi), dpi,
                                         JoinPath(request.imageFolder, fileName),
                                         source.obj->GetDisplayName(4));
        }
    } else if (!DiagPicture::RenderAndSave(request.imageFolder, DiagPicture::Gif, bounds,
                                           source.draw, fileName, &picture, request.write,
                                           &reason)) {
        if (error)
            *error = reason;
        return false;
    } else if (request.write) {
        // An editor view that shows the picture shows the new one.
        if (HtmlEditorPages *editor = HtmlEditorPages::installed())
            editor->filesRewritten({JoinPath(request.imageFolder, fileName)});
    }
    namePicture(request, base, fileName, result);
    setSize(picture, result);

    QStringList shapes;
    QStringList coords;
    QStringList links;
    AreaLinks linkText(request, source.obj);
    // std::ref is needed: a std::function would otherwise hold a copy of linkText, and the menu
    // arguments would gather in the copy and be missing in the next line.
    source.writeMap(request.xml, bounds, picture, shapes, coords, links, std::ref(linkText));
    writeMap(request.xml, shapes, coords, links, linkText.menuArgs, linkText.withMenus, result);
    return true;
}
