#pragma once

// The text of a small organisation chart for ComposedApp::buildProject:
// "Top" and the units drawn around it, every symbol 1400 x 900, the chart
// named "Units". The tests of a tree's lines each lay out their own few
// units; this writes the rest of the project alike for all of them.
#include <QString>

#include <initializer_list>

namespace UnitChart {

struct Unit
{
    const char *name; // also its key, in lower case
    int x;            // the top left corner of its symbol
    int y;
    const char *parent = "Top"; // the unit its line hangs from; nullptr: none
    bool drawn = true;          // false: the object alone, without a symbol
};

// A project of that name: the objects and relations in the units' order,
// then "Top"'s symbol at (topX, topY), the units' symbols, and the lines.
inline QString source(const QString &project, std::initializer_list<Unit> units, int topX = 3100,
                      int topY = -100)
{
    const auto key = [](const char *name) { return QString::fromLatin1(name).toLower(); };
    QString objects = QStringLiteral("object top OUN \"Top\"\n");
    QString relations;
    QString symbols =
        QStringLiteral("symbol sTop chart S14 top %1 %2 1400 900\n").arg(topX).arg(topY);
    QString lines;
    for (const Unit &unit : units) {
        const QString name = QString::fromLatin1(unit.name);
        objects += QStringLiteral("object %1 OUN \"%2\"\n").arg(key(unit.name), name);
        if (unit.parent) {
            relations += QStringLiteral("relation u%1 UHI %2 %3\n")
                             .arg(name, key(unit.parent), key(unit.name));
        }
        if (!unit.drawn)
            continue;
        symbols += QStringLiteral("symbol s%1 chart S14 %2 %3 %4 1400 900\n")
                       .arg(name, key(unit.name))
                       .arg(unit.x)
                       .arg(unit.y);
        if (unit.parent) {
            lines += QStringLiteral("line l%1 chart S17 u%1 s%2 s%1\n")
                         .arg(name, QString::fromLatin1(unit.parent));
        }
    }
    return QStringLiteral("project \"%1\"\n").arg(project) + objects + relations
           + QStringLiteral("diagram chart OCH \"Units\" root top\n") + symbols + lines;
}

} // namespace UnitChart
