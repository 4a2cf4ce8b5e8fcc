/*
 * Adapts image map areas to a picture whose size has changed. ScaleImageMapAreas walks the
 * elements below a map and passes each AREA's shape and coordinates to ScaleAreaCoords, which
 * answers the input text itself when it cannot make sense of it.
 */
#include "ImageMapAreas.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

int scaled(long value, double factor)
{
    // Rounds to the nearest whole number, halves upwards: 2.5 becomes 3 and -2.5 becomes -2.
    return int(std::floor(double(value) * factor + 0.5));
}

bool readNumbers(const QString &coords, QList<long> *numbers)
{
    const QStringList parts = coords.split(QLatin1Char(','));
    // Blanks around a number are accepted, but an empty part, as in "10,,20", fails the whole
    // list.
    for (const QString &part : parts) {
        bool ok = false;
        const long value = part.trimmed().toLong(&ok);
        if (!ok)
            return false;
        numbers->append(value);
    }
    return true;
}

} // namespace

QString ScaleAreaCoords(const QString &shape, const QString &coords, double factorX, double factorY)
{
    QList<long> numbers;
    if (coords.trimmed().isEmpty() || !readNumbers(coords, &numbers))
        return coords;
    const QString kind = shape.trimmed().toLower();
    QStringList out;
    // Three numbers without a shape are taken for a circle. Its radius follows the smaller factor,
    // so the circle stays round: "10,20,5" scaled by 2 and 3 gives "20,60,10".
    if (kind.startsWith(QLatin1String("circ")) || (kind.isEmpty() && numbers.size() == 3)) {
        if (numbers.size() != 3)
            return coords;
        out << QString::number(scaled(numbers[0], factorX))
            << QString::number(scaled(numbers[1], factorY))
            << QString::number(scaled(numbers[2], std::min(factorX, factorY)));
        return out.join(QLatin1Char(','));
    }
    // A missing shape otherwise counts as a rectangle and needs four numbers; other shapes need
    // complete x,y pairs.
    const bool rect = kind.isEmpty() || kind.startsWith(QLatin1String("rect"));
    if ((rect && numbers.size() != 4) || numbers.size() % 2 != 0 || numbers.isEmpty())
        return coords;
    for (qsizetype i = 0; i < numbers.size(); ++i)
        out << QString::number(scaled(numbers[i], i % 2 == 0 ? factorX : factorY));
    return out.join(QLatin1Char(','));
}

void ScaleImageMapAreas(HtmlElement map, double factorX, double factorY)
{
    if (map.isNull())
        return;
    // A work list instead of recursion, so areas nested inside other elements are reached at
    // whatever depth.
    QList<HtmlElement> pending = map.children();
    while (!pending.isEmpty()) {
        HtmlElement element = pending.takeFirst();
        if (element.tagName() != QLatin1String("AREA")) {
            pending.append(element.children());
            continue;
        }
        const QString coords = element.attribute(QStringLiteral("coords"));
        const QString scaledCoords =
            ScaleAreaCoords(element.attribute(QStringLiteral("shape")), coords, factorX, factorY);
        // Coordinates that come back unchanged cause no write to the document.
        if (scaledCoords != coords)
            element.setAttribute(QStringLiteral("coords"), scaledCoords);
    }
}
