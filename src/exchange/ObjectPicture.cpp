#include "ObjectPicture.h"

#include "AtrMarkup.h"
#include "HtmlText.h"
#include "ImageMap.h"
#include "LinkItemName.h"
#include "ObjectLink.h"
#include "ObjectXml.h"
#include "SiteFileWriter.h"

#include <CMatObj.h>

#include <CDiagObj.h>
#include <DiagPicture.h>
#include <DrawContext.h>

#include <CDictObj.h>

#include <PathUtil.h>

#include <QStringList>

#include <cstdlib>
#include <functional>

namespace {
// What a picture needs of a diagram or a matrix: what it paints, where, and
// the clickable areas of its map.
struct PictureSource
{
    const CDictObj *obj = nullptr;
    Rect bounds;
    DiagPicture::DrawFn draw;
    std::function<void(bool xml, const Rect &model, const Rect &picture, QStringList &shapes,
                       QStringList &coords, QStringList &links,
                       const CDiagObj::LinkTextFn &linkText)>
        writeMap;
};

// Null source (obj unset) for a view with nothing to show.
PictureSource pictureSource(const CDictObj *view)
{
    PictureSource source;
    if (const auto *diagram = dynamic_cast<const CDiagObj *>(view)) {
        if (diagram->symbols().empty())
            return source;
        source.obj = diagram;
        source.bounds = diagram->GetBoundRect();
        source.draw = [diagram](DrawContext &dc, const Rect &r) { diagram->Draw(dc, r, false); };
        source.writeMap = [diagram](bool xml, const Rect &model, const Rect &picture,
                                    QStringList &shapes, QStringList &coords, QStringList &links,
                                    const CDiagObj::LinkTextFn &linkText) {
            diagram->WriteHtmlMapArea(xml, model, picture, shapes, coords, links, linkText);
        };
    } else if (const auto *matrix = dynamic_cast<const CMatObj *>(view)) {
        if (matrix->m_elements.empty())
            return source;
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

QString AreaMenuArgument(const CProjDoc *doc, const CDictObj *obj, const QString &link,
                         const CDictObj *site, const QStringList &captions)
{
    QString arg = QStringLiteral("this,") + JsStringLiteral(link) + QLatin1Char(',')
                  + JsStringLiteral(obj ? obj->GetDisplayName(1) : QString());
    if (!obj)
        return arg;
    const QStringList pages = DescriptionPages(doc, obj, site);
    for (int i = 0; i < 4; ++i) {
        if (!pages.value(i).isEmpty())
            arg += QLatin1Char(',') + JsStringLiteral(captions.value(i)) + QLatin1Char(',')
                   + JsStringLiteral(UrlOfPath(pages.value(i)));
    }
    return arg;
}

bool MakeObjectPicture(const PictureRequest &request, PictureResult *result, QString *error)
{
    *result = PictureResult();
    const PictureSource source = pictureSource(request.view);
    if (!source.obj)
        return true;
    const QString base = PageBaseName(source.obj);
    const QString fileName = base + QStringLiteral(".gif");
    const Rect bounds = source.bounds;
    Rect picture;
    QString reason;
    if (request.writer) {
        const int dpi = CDiagObj::ScreenLogPixels();
        const Size size = DiagPicture::PictureSize(bounds, dpi);
        picture = Rect(0, 0, size.cx, size.cy);
        if (request.write) {
            if (!DiagPicture::CanRender(size)) {
                if (error)
                    *error = QStringLiteral("The picture is empty or too large (%1 x %2 pixels).")
                                 .arg(size.cx)
                                 .arg(size.cy);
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
    }
    result->made = true;
    result->width = std::abs(picture.right - picture.left);
    result->height = std::abs(picture.bottom - picture.top);
    QString path = JoinPath(request.imageFolder, fileName);
    MakeRelativePath(&path, request.pageFolder);
    result->src = UrlOfPath(path);
    result->pictureName = QStringLiteral("ZUN_") + base;
    result->mapName = result->pictureName + QStringLiteral("_MAP");

    QStringList shapes;
    QStringList coords;
    QStringList links;
    // With the site's pop-up menus (diagram pages only) each area also gets
    // the menu of its object: its page and its description pages.
    const bool withMenus = !request.xml && request.site
                           && (request.site->m_dictFlags & SiteMenusFlag)
                           && dynamic_cast<const CDiagObj *>(source.obj);
    QStringList menuArgs;
    const QStringList captions = withMenus ? LoadDescriptionNames() : QStringList();
    const auto linkText = [&](const QString &linkTemplate, CObj *element) {
        const auto *obj = dynamic_cast<const CDictObj *>(element);
        QString text = linkTemplate;
        if (obj)
            FillAtrTags(obj, text, LinkFieldsOf(request.doc, obj, request.site), false, nullptr,
                        true);
        if (withMenus)
            menuArgs.append(AreaMenuArgument(request.doc, obj, text, request.site, captions));
        return text;
    };
    source.writeMap(request.xml, bounds, picture, shapes, coords, links, linkText);
    while (links.size() < coords.size())
        links.append(QString()); // the XML form carries the link in the coordinates
    const QString pictureCoords =
        QStringLiteral("0,0,%1,%2").arg(result->width).arg(result->height);
    result->map = WriteImageMap(request.xml, result->mapName, shapes, coords, links, menuArgs,
                                withMenus, pictureCoords);
    return true;
}
