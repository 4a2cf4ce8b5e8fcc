#pragma once
// What the benchmarks of large generated projects share: the median of
// several timed runs, the program's classes and shipped dictionary made
// ready as the program makes them, the generated projects of both shapes
// (tools/projectgen) built and saved, and the growth exponents of steps
// between sizes.
#include "DemoBuilder.h"
#include "ProjectGenerator.h"

#include "DiagramClasses.h"
#include "ViewsClasses.h"

#include "CProjDoc.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "TypeDictionary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A run's figures by step name.
using Figures = std::map<std::string, double>;

// The median of `runs` runs of f, in milliseconds.
inline double medianMs(int runs, const std::function<void()> &f)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        f();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Registers the persistent classes and installs "Obj.zun" from the program's
// folder; null (after a message) when it cannot be read.
inline std::unique_ptr<TypeDictionaryScope> installProgramDictionary()
{
    registerModelClasses();
    registerDiagramClasses();
    registerViewsClasses();
    DictFile::Contents dict;
    QString error;
    const QString dictPath = QCoreApplication::applicationDirPath() + QStringLiteral("/Obj.zun");
    if (DictFile::readFile(
            dictPath, [](uint32_t) { return true; }, &dict, &error)
        != DictFile::Status::Ok) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(dictPath), qPrintable(error));
        return nullptr;
    }
    return std::make_unique<TypeDictionaryScope>(std::move(dict.dictionary));
}

// The shapes of generated projects a benchmark runs on: "--shape" with one
// or more of processes, demo and tree joined by commas (taken out of args),
// every shape by default.
inline std::vector<ProjectShape::Kind> takeShapes(QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--shape"));
    if (at < 0)
        return {ProjectShape::Kind::Processes, ProjectShape::Kind::Demo, ProjectShape::Kind::Tree};
    const QStringList names = args.value(at + 1).split(QLatin1Char(','));
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
    std::vector<ProjectShape::Kind> shapes;
    for (const QString &name : names) {
        if (name == QLatin1String("demo"))
            shapes.push_back(ProjectShape::Kind::Demo);
        else if (name == QLatin1String("tree"))
            shapes.push_back(ProjectShape::Kind::Tree);
        else
            shapes.push_back(ProjectShape::Kind::Processes);
    }
    return shapes;
}

// The sizes in args (after the program's name), else the defaults.
inline std::vector<int> takeSizes(const QStringList &args, std::vector<int> defaults)
{
    std::vector<int> sizes;
    for (qsizetype i = 1; i < args.size(); ++i)
        sizes.push_back(args[i].toInt());
    return sizes.empty() ? defaults : sizes;
}

inline const char *shapeName(ProjectShape::Kind kind)
{
    switch (kind) {
    case ProjectShape::Kind::Demo:
        return "demo";
    case ProjectShape::Kind::Tree:
        return "tree";
    default:
        return "processes";
    }
}

inline QString generatedSource(int objects, ProjectShape::Kind kind, bool hub = true)
{
    ProjectShape shape;
    shape.objects = objects;
    shape.kind = kind;
    shape.hub = hub;
    return GenerateProjectSource(shape);
}

// Builds the project of a source through the model and saves it.
inline void buildAndSave(const QString &source, const QString &path)
{
    CProjDoc doc;
    doc.OnNewDocument();
    QString error;
    if (!DemoBuilder(&doc).build(source, &error))
        qFatal("build: %s", qPrintable(error));
    if (!doc.OnSaveDocument(path, &error))
        qFatal("save: %s", qPrintable(error));
}

// The folder of "--projects <folder>" (taken out of args), where generated
// projects are kept from one run to the next, so that runs of several builds
// measure the same files and the largest ones are made once; empty without.
inline QString takeProjectFolder(QStringList &args)
{
    const qsizetype at = args.indexOf(QStringLiteral("--projects"));
    if (at < 0 || at + 1 >= args.size())
        return QString();
    const QString folder = args[at + 1];
    args.remove(at, 2);
    return folder;
}

// Builds and saves the generated project of that size and shape at `path`,
// unless a kept folder holds it already.
inline void buildUnlessKept(int objects, ProjectShape::Kind kind, const QString &path, bool kept)
{
    if (!kept || !QFile::exists(path))
        buildAndSave(generatedSource(objects, kind), path);
}

// Between each two sizes, the growth exponent of each step: 1 is linear.
inline void printGrowthExponents(const char *title, const std::vector<int> &sizes,
                                 const std::vector<Figures> &all,
                                 const std::vector<const char *> &steps)
{
    if (sizes.size() < 2)
        return;
    std::printf("\ngrowth exponent between sizes, %s (1: linear; limit 1.1)\n", title);
    for (size_t i = 1; i < sizes.size(); ++i) {
        const double size = std::log(double(sizes[i]) / sizes[i - 1]);
        std::printf("  %d -> %d:", sizes[i - 1], sizes[i]);
        for (const char *step : steps) {
            const auto before = all[i - 1].find(step);
            const auto after = all[i].find(step);
            if (before == all[i - 1].end() || after == all[i].end() || before->second <= 0
                || after->second <= 0)
                continue;
            std::printf("  %s %.2f", step, std::log(after->second / before->second) / size);
        }
        std::printf("\n");
    }
}
