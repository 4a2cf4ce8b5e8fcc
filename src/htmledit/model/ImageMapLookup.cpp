/*
 * Matches pictures and maps by name. The lookups that start from a picture read its USEMAP through
 * UsedMapName, so the "#" is handled in one place.
 */
#include "ImageMapLookup.h"

#include <HtmlDocument.h>

#include <algorithm>

namespace {

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString UsedMapName(const HtmlElement &img)
{
    QString name = img.attribute(QStringLiteral("usemap")).trimmed();
    // Blanks go first, then a single "#": " #Map1 " gives "Map1".
    if (name.startsWith(QLatin1Char('#')))
        name.remove(0, 1);
    return name;
}

QList<HtmlElement> MapsNamed(const HtmlDocument &doc, const QString &name)
{
    QList<HtmlElement> maps;
    if (name.isEmpty())
        return maps;
    for (const HtmlElement &map : doc.tags(QStringLiteral("MAP"))) {
        if (sameName(map.attribute(QStringLiteral("name")), name))
            maps.append(map);
    }
    return maps;
}

HtmlElement MapOfPicture(const HtmlDocument &doc, const HtmlElement &img)
{
    // With no match, value(0) gives a default-made, null element instead of reading past the list.
    return MapsNamed(doc, UsedMapName(img)).value(0);
}

bool MapInUse(const HtmlDocument &doc, const QString &name)
{
    // Without this check an empty name would match every picture that has no USEMAP.
    if (name.isEmpty())
        return false;
    const QList<HtmlElement> pictures = doc.tags(QStringLiteral("IMG"));
    return std::any_of(pictures.begin(), pictures.end(),
                       [&](const HtmlElement &img) { return sameName(UsedMapName(img), name); });
}
