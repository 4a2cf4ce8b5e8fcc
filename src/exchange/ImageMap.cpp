/*
 * Builds the text of an image map from parallel lists, as XML or as an HTML MAP, one entry per
 * index.
 */
#include "ImageMap.h"

#include "HtmlText.h"

#include <algorithm>

static QString quoted(const QString &text)
{
    return QLatin1Char('"') + HtmlEscape(text) + QLatin1Char('"');
}

QString WriteImageMap(bool xml, const QString &mapName, const QStringList &shapes,
                      const QStringList &coords, const QStringList &links,
                      const QStringList &menuArgs, bool withMenus, const QString &pictureCoords)
{
    // Stopping at the shortest list keeps every index below valid for all three.
    const qsizetype areas = std::min({shapes.size(), coords.size(), links.size()});
    QString out;
    if (xml) {
        out += QLatin1String("  <maps>\n");
        for (qsizetype i = 0; i < areas; ++i) {
            // Only the shape is escaped here; escaping the other two again would spoil their
            // quotes.
            out += QLatin1String("   <map dg_shape=") + quoted(shapes[i]) + coords[i] + links[i]
                   + QLatin1String("/>\n");
        }
        out += QLatin1String("  </maps>\n");
        return out;
    }

    out += QLatin1String("<MAP name=") + quoted(mapName) + QLatin1Char('>');
    for (qsizetype i = 0; i < areas; ++i) {
        out += QLatin1String("\n<AREA shape=") + quoted(shapes[i]) + QLatin1String(" coords=")
               + quoted(coords[i]) + QLatin1String(" href=") + quoted(links[i]);
        if (withMenus) {
            // An area without an entry still gets a call, "showMenu();". The entry "1,2" gives
            // "showMenu(1,2);".
            const QString arg = i < menuArgs.size() ? menuArgs[i] : QString();
            out += QLatin1String(" onmouseover=")
                   + quoted(QLatin1String("showMenu(") + arg + QLatin1String(");"));
        }
        out += QLatin1Char('>');
    }
    if (withMenus) {
        // Where areas overlap, HTML lets the first one win, so this one must come last: placed
        // earlier, it would cover the others and their menus would not open.
        out += QLatin1String("<AREA shape=\"rect\" coords=") + quoted(pictureCoords)
               + QLatin1String(" onmouseover=\"hideMenu();\">");
    }
    out += QLatin1String("</MAP>");
    return out;
}
