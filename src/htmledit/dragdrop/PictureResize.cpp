/*
 * Carries a picture's new size into its WIDTH and HEIGHT and then into the map it uses. Each
 * attribute is written only where its text differs, so the result tells whether the document was
 * touched at all.
 */
#include "PictureResize.h"

#include "ImageMapAreas.h"
#include "ImageMapLookup.h"

#include <HtmlDocument.h>

bool IsMappedPicture(const HtmlElement &img)
{
    if (img.tagName() != QLatin1String("IMG"))
        return false;
    return !img.attribute(QStringLiteral("usemap")).isEmpty()
           || img.attribute(QStringLiteral("name"))
                  .startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive);
}

bool ResizePicture(const HtmlDocument &doc, HtmlElement img, const QSize &from, const QSize &to)
{
    if (img.isNull() || to.width() < 0 || to.height() < 0)
        return false;
    const QString width = QString::number(to.width());
    const QString height = QString::number(to.height());
    bool changed = false;
    if (img.attribute(QStringLiteral("width")) != width) {
        img.setAttribute(QStringLiteral("width"), width);
        changed = true;
    }
    if (img.attribute(QStringLiteral("height")) != height) {
        img.setAttribute(QStringLiteral("height"), height);
        changed = true;
    }
    const HtmlElement map = MapOfPicture(doc, img);
    if (map.isNull() || from == to || from.isEmpty() || to.isEmpty())
        return changed;
    // Factors of single precision, as the picture's size is whole pixels.
    const float fx = float(to.width()) / float(from.width());
    // From 200 by 100 to 300 by 50, fx is 1.5 and fy is 0.5. The casts come before the division,
    // as whole numbers would cut 1.5 down to 1.
    const float fy = float(to.height()) / float(from.height());
    const QString before = map.innerHtml();
    ScaleImageMapAreas(map, fx, fy);
    return changed || map.innerHtml() != before;
}
