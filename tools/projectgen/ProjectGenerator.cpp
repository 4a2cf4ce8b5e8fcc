#include "ProjectGenerator.h"

#include <QStringList>

#include <algorithm>
#include <random>

namespace {

constexpr int ObjectsPerProcess = 70;
constexpr int Activities = 44;
constexpr int Units = 5;
constexpr int Positions = 8; // also the persons, one each
constexpr int Products = 2;
constexpr int Columns = 6;

class Writer
{
public:
    explicit Writer(uint32_t seed) : m_random(seed) {}

    void line(const QString &text) { m_lines.append(text); }
    void object(const QString &key, const char *type, const QString &name)
    {
        line(QStringLiteral("object %1 %2 \"%3\"").arg(key, QLatin1String(type), name));
    }
    void relation(const QString &key, const char *type, const QString &from, const QString &to)
    {
        line(QStringLiteral("relation %1 %2 %3 %4").arg(key, QLatin1String(type), from, to));
    }
    int pick(int count) { return int(m_random() % uint32_t(count)); }
    QString text() const { return m_lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }

private:
    std::mt19937 m_random;
    QStringList m_lines;
};

QString key(const char *prefix, int process, int index)
{
    return QStringLiteral("%1%2_%3").arg(QLatin1String(prefix)).arg(process).arg(index);
}

// One process: its objects, relations and flow diagram.
void writeProcess(Writer &w, int p, bool hub)
{
    const QString root = key("p", p, 0);
    w.object(root, "ACT", QStringLiteral("Process %1").arg(p));
    for (int i = 0; i < Activities; ++i) {
        w.object(key("a", p, i), "ACT", QStringLiteral("Activity %1.%2").arg(p).arg(i));
        w.relation(key("ahi", p, i), "AHI", root, key("a", p, i));
    }
    for (int i = 0; i < Units; ++i) {
        w.object(key("u", p, i), "OUN", QStringLiteral("Unit %1.%2").arg(p).arg(i));
        if (i > 0)
            w.relation(key("uhi", p, i), "UHI", key("u", p, 0), key("u", p, i));
    }
    for (int i = 0; i < Positions; ++i) {
        w.object(key("pos", p, i), "POS", QStringLiteral("Position %1.%2").arg(p).arg(i));
        w.object(key("per", p, i), "PER", QStringLiteral("Person %1.%2").arg(p).arg(i));
        w.relation(key("mem", p, i), "MEM", key("pos", p, i), key("u", p, i % Units));
        w.relation(key("stf", p, i), "STF", key("per", p, i), key("pos", p, i));
    }
    for (int i = 0; i < Products; ++i)
        w.object(key("pro", p, i), "PRO", QStringLiteral("Product %1.%2").arg(p).arg(i));
    const QString system = hub ? QStringLiteral("hub") : key("ins", p, 0);
    if (!hub)
        w.object(system, "INS", QStringLiteral("System %1").arg(p));
    w.object(key("loc", p, 0), "LOC", QStringLiteral("Location %1").arg(p));
    w.relation(key("ulo", p, 0), "ULO", key("u", p, 0), key("loc", p, 0));

    for (int i = 0; i < Activities; ++i) {
        const QString act = key("a", p, i);
        if (i + 1 < Activities)
            w.relation(key("flo", p, i), "FLO", act, key("a", p, i + 1));
        if (i + 2 < Activities)
            w.relation(key("skip", p, i), "FLO", act, key("a", p, i + 2));
        w.relation(key("iac", p, i), "IAC", key("pos", p, w.pick(Positions)), act);
        w.relation(key("sus", p, i), "SUS", act, system);
        if (i % 2 == 0)
            w.relation(key("out", p, i), "OUT", act, key("pro", p, w.pick(Products)));
        else
            w.relation(key("inp", p, i), "INP", key("pro", p, w.pick(Products)), act);
    }

    const QString diagram = key("fdi", p, 0);
    w.line(QStringLiteral("diagram %1 FDI \"Process %2\" root %3").arg(diagram).arg(p).arg(root));
    for (int i = 0; i < Activities; ++i) {
        // Inside the default drawing of x -2104 to 6314 and y 1488 to -4464.
        const int left = 100 + (i % Columns) * 1000;
        const int top = -100 - (i / Columns) * 520;
        w.line(QStringLiteral("symbol %1 %2 S24 %3 %4 %5 800 400")
                   .arg(key("s", p, i), diagram, key("a", p, i))
                   .arg(left)
                   .arg(top));
    }
    for (int i = 0; i + 1 < Activities; ++i) {
        w.line(QStringLiteral("line %1 %2 S93 %3 %4 %5")
                   .arg(key("l", p, i), diagram, key("flo", p, i), key("s", p, i),
                        key("s", p, i + 1)));
    }
}

void writeOrgChart(Writer &w)
{
    w.line(QStringLiteral("diagram och OCH \"Organisation\" root %1").arg(key("u", 0, 0)));
    for (int i = 0; i < Units; ++i) {
        w.line(QStringLiteral("symbol ou%1 och S14 %2 %3 -100 1000 500")
                   .arg(i)
                   .arg(key("u", 0, i))
                   .arg(100 + i * 1200));
    }
    for (int i = 0; i < Positions; ++i) {
        w.line(QStringLiteral("symbol op%1 och S15 %2 %3 %4 1000 500")
                   .arg(i)
                   .arg(key("pos", 0, i))
                   .arg(100 + (i % Units) * 1200)
                   .arg(-1700 - (i / Units) * 800));
    }
    for (int i = 1; i < Units; ++i)
        w.line(QStringLiteral("line ol%1 och S17 %2 ou0 ou%1").arg(i).arg(key("uhi", 0, i)));
    for (int i = 0; i < Positions; ++i) {
        w.line(QStringLiteral("line om%1 och S18 %2 op%1 ou%3")
                   .arg(i)
                   .arg(key("mem", 0, i))
                   .arg(i % Units));
    }
}

} // namespace

QString GenerateProjectSource(const ProjectShape &shape)
{
    Writer w(shape.seed);
    w.line(QStringLiteral("project \"Generated %1\"").arg(shape.objects));
    if (shape.hub)
        w.object(QStringLiteral("hub"), "INS", QStringLiteral("Central system"));
    const int processes = (std::max(shape.objects, 1) + ObjectsPerProcess - 1) / ObjectsPerProcess;
    for (int p = 0; p < processes; ++p)
        writeProcess(w, p, shape.hub);
    writeOrgChart(w);
    return w.text();
}
