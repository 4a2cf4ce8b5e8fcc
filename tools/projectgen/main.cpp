// zungen: prints the readable source of a generated project.
//
//   zungen <objects> [<seed>] [--no-hub] [--shape processes|demo|tree]
//
// The source builds with "zundemo build <source> <project.prj>".
#include "ProjectGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>

// Takes the options out of the argument list first, so that only the size and an optional seed
// remain. An argument that cannot be read leads to the usage text and exit code 1, with nothing on
// standard output.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    ProjectShape shape;
    // removeAll returns how many entries it took out, so the hub stays on only when the option is
    // absent.
    shape.hub = !args.removeAll(QStringLiteral("--no-hub"));
    bool ok = true;
    const qsizetype shapeAt = args.indexOf(QStringLiteral("--shape"));
    if (shapeAt >= 0) {
        // Gives an empty string when nothing follows the option; that matches no shape and clears
        // ok.
        const QString kind = args.value(shapeAt + 1);
        ok = kind == QLatin1String("demo") || kind == QLatin1String("processes")
             || kind == QLatin1String("tree");
        if (kind == QLatin1String("demo"))
            shape.kind = ProjectShape::Kind::Demo;
        else if (kind == QLatin1String("tree"))
            shape.kind = ProjectShape::Kind::Tree;
        args.remove(shapeAt, std::min<qsizetype>(2, args.size() - shapeAt));
    }
    ok = ok && !args.isEmpty() && args.size() <= 2;
    if (ok)
        shape.objects = args.at(0).toInt(&ok);
    if (ok && args.size() == 2)
        shape.seed = args.at(1).toUInt(&ok);
    if (!ok || shape.objects < 1) {
        std::fputs("usage: zungen <objects> [<seed>] [--no-hub] [--shape processes|demo|tree]\n",
                   stderr);
        return 1;
    }
    std::fputs(GenerateProjectSource(shape).toUtf8().constData(), stdout);
    return 0;
}
