#include "ObjectPicture.h"

#include "AtrMarkup.h"
#include "ImageMap.h"
#include "ObjectLink.h"
#include "ObjectXml.h"
#include "PictureWriter.h"

#include <CDiagObj.h>
#include <DiagPicture.h>
#include <DrawContext.h>

#include <CDictObj.h>

#include <PathUtil.h>

#include <QStringList>

#include <cstdlib>

bool MakeObjectPicture(const PictureRequest &request, PictureResult *result, QString *error)
{
    *result = PictureResult();
    const auto *diagram = dynamic_cast<const CDiagObj *>(request.view);
    if (!diagram || diagram->symbols().empty())
        return true;
    const QString base = PageBaseName(diagram);
    const QString fileName = base + QStringLiteral(".gif");
    Rect bounds;
    Rect picture;
    QString reason;
    if (request.writer) {
        bounds = diagram->GetBoundRect();
        const int dpi = CDiagObj::ScreenLogPixels();
        const Size size = DiagPicture::PictureSize(bounds, dpi);
        picture = Rect(0, 0, size.cx, size.cy);
        if (request.write) {
            const QImage image = DiagPicture::Render(
                bounds, [diagram](DrawContext &dc, const Rect &r) { diagram->Draw(dc, r, false); }, dpi);
            if (image.isNull()) {
                if (error)
                    *error = QStringLiteral("The picture is empty or too large (%1 x %2 pixels).")
                                 .arg(size.cx)
                                 .arg(size.cy);
                return false;
            }
            request.writer->write(image, JoinPath(request.imageFolder, fileName),
                                  diagram->GetDisplayName(4));
        }
    } else if (!DiagPicture::RenderAndSave(request.imageFolder, DiagPicture::Gif, diagram, fileName,
                                           &bounds, &picture, request.write, &reason)) {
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
    const auto linkText = [&request](const QString &linkTemplate, CObj *element) {
        const auto *obj = dynamic_cast<const CDictObj *>(element);
        QString text = linkTemplate;
        if (obj)
            FillAtrTags(obj, text, LinkFieldsOf(request.doc, obj, request.site), false, nullptr, true);
        return text;
    };
    diagram->WriteHtmlMapArea(request.xml, bounds, picture, shapes, coords, links, linkText);
    while (links.size() < coords.size())
        links.append(QString()); // the XML form carries the link in the coordinates
    const QString pictureCoords = QStringLiteral("0,0,%1,%2").arg(result->width).arg(result->height);
    result->map = WriteImageMap(request.xml, result->mapName, shapes, coords, links, QStringList(),
                                false, pictureCoords);
    return true;
}
