// What a user waits for in a program just started, on large generated
// projects of both shapes (tools/projectgen): the program's start to its
// window with the project open, the first open, the first save and the first
// analysis in a fresh process, the resident memory after that open and
// closing the project, each the median of several fresh processes; the
// program's own resident memory with its window, a second after the window
// came, and its peak until then; beside them, the program's start with a
// project of 1 000 objects, in turns, and in this process the same steps
// warm (after they ran here before), copying the file and the file's size.
// Between sizes, the growth exponent of each step, per shape.
//
//   FreshProcessBench [--shape processes,demo,tree] [--projects <folder>]
//                     [<objects>...]        (default every shape, 50000; the
//                                           generated projects kept in the
//                                           folder and taken from it)
//   FreshProcessBench --fresh <file.prj>    one fresh process's first steps
//   FreshProcessBench --start <file.prj> <program>...
//                                           start to window and memory with
//                                           the window of each program (builds
//                                           to compare), their runs taken in
//                                           turns under one load
#include "BenchMain.h"
#include "BenchMedian.h"
#include "CountingBarHost.h"

#include "AnalysisContext.h"
#include "ConsistencyAnalysis.h"

#include "LargeProjectSupport.h"
#include "ProgramStart.h"

#include "CProjDoc.h"

#include "COutputBar.h"
#include "NumberedMessages.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The process's resident memory in MB (VmRSS).
double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

std::unique_ptr<CProjDoc> open(const QString &path)
{
    auto doc = std::make_unique<CProjDoc>();
    doc->setAutoDelete(false);
    QString error;
    if (!doc->OnOpenDocument(path, &error))
        qFatal("open: %s", qPrintable(error));
    return doc;
}

void save(CProjDoc &doc, const QString &path)
{
    QString error;
    if (!doc.OnSaveDocument(path, &error))
        qFatal("save: %s", qPrintable(error));
}

void analyse(CProjDoc &doc)
{
    AnalysisContext ctx;
    ctx.doc = &doc;
    ctx.incremental = false;
    ctx.ApplyScope();
    RunConsistencyAnalysis(ctx);
}

// The steps once each, as a program just started does them: open, save,
// analysis. The figures by name.
Figures firstSteps(const QString &path)
{
    Figures f;
    std::unique_ptr<CProjDoc> doc;
    f["open"] = medianMs(1, [&] { doc = open(path); });
    f["resident MB"] = residentMb();
    const QString copy = path + QStringLiteral(".saved.prj");
    f["save"] = medianMs(1, [&] { save(*doc, copy); });
    f["analysis"] = medianMs(1, [&] { analyse(*doc); });
    // Closed as File > Close closes it, apart from the open that follows.
    f["close"] = medianMs(1, [&] {
        doc->OnCloseDocument();
        doc.reset();
    });
    QFile::remove(copy);
    return f;
}

// The same steps in a fresh process each time: the medians of `runs`.
Figures freshSteps(const QString &path, int runs)
{
    std::map<std::string, std::vector<double>> all;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--fresh"), path});
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            qFatal("the fresh process failed");
        for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
            const qsizetype tab = line.indexOf('\t');
            if (tab > 0)
                all[line.left(tab).toStdString()].push_back(line.mid(tab + 1).toDouble());
        }
    }
    Figures f;
    for (auto &[step, values] : all) {
        std::sort(values.begin(), values.end());
        f[step] = values[values.size() / 2];
    }
    return f;
}

Figures measure(int objects, ProjectShape::Kind kind, const QString &folder, bool kept)
{
    const QString path =
        folder + QStringLiteral("/Gen%1%2.prj").arg(objects).arg(QLatin1String(shapeName(kind)));
    buildUnlessKept(objects, kind, path, kept);
    // In the unit of the resident figure (VmRSS counts kilobytes of 1 024
    // bytes), so that their ratio is one of bytes to bytes.
    const double fileMb = double(QFile(path).size()) / (1024.0 * 1024.0);
    const QString copyPath = folder + QStringLiteral("/Copy.prj");
    const double copy = medianMs(5, [&] {
        QFile::remove(copyPath);
        QFile::copy(path, copyPath);
    });
    QFile::remove(copyPath);

    // The program as a user starts it, with its window, beside the same
    // program started with a project of 1 000 objects of the same shape, in
    // turns; its memory a second after the window came.
    const QString smallPath = folder + QStringLiteral("/Gen1000%1.prj").arg(shapeName(kind));
    if (smallPath != path)
        buildUnlessKept(1000, kind, smallPath, kept);
    const QString program = QStringLiteral(KALV_BIN_DIR "/kalvenorium");
    std::vector<double> starts, smallStarts, resident, proportional, peak, smallResident, smallPeak;
    for (int i = 0; i < 5; ++i) {
        const ProgramStartFigures started = startProgram(program, path);
        starts.push_back(started.startMs);
        resident.push_back(started.residentMb);
        proportional.push_back(started.proportionalMb);
        peak.push_back(started.peakMb);
        const ProgramStartFigures small = startProgram(program, smallPath);
        smallStarts.push_back(small.startMs);
        smallResident.push_back(small.residentMb);
        smallPeak.push_back(small.peakMb);
    }
    const double startToWindow = BenchMedian(starts);
    const double smallStart = BenchMedian(smallStarts);
    const double windowMb = BenchMedian(resident);
    const double windowPeakMb = BenchMedian(peak);
    // The program's own memory (libraries, window, dictionary), which does
    // not grow with the project: the same program with 1 000 objects.
    const double programMb = BenchMedian(smallResident);
    const double programPeakMb = BenchMedian(smallPeak);

    const Figures fresh = freshSteps(path, 5);
    // Warm: this process has done every step before.
    firstSteps(path);
    std::vector<Figures> warmRuns;
    for (int i = 0; i < 3; ++i)
        warmRuns.push_back(firstSteps(path));
    Figures warm;
    for (const char *step : {"open", "save", "analysis", "close"}) {
        std::vector<double> values;
        for (Figures &run : warmRuns)
            values.push_back(run[step]);
        std::sort(values.begin(), values.end());
        warm[step] = values[values.size() / 2];
    }

    std::printf("\n%d objects shaped as %s (%.1f MB), medians of 5 fresh processes and 3 warm "
                "runs\n",
                objects, shapeName(kind), fileMb);
    const auto row = [](const char *step, double ms, const char *against, double base,
                        const char *limit) {
        std::printf("  %-16s %10.1f ms   %-12s %9.1f ms   ratio %6.2f   (limit %s)\n", step, ms,
                    against, base, base > 0 ? ms / base : 0.0, limit);
    };
    if (startToWindow < 0)
        std::printf("  %-16s     failed (the program did not answer on its bus)\n",
                    "start to window");
    else
        row("start to window", startToWindow, "1 000 objects", smallStart, "1.3");
    row("first open", fresh.at("open"), "warm open", warm["open"], "3");
    row("first save", fresh.at("save"), "copy file", copy, "5");
    row("first analysis", fresh.at("analysis"), "first open", fresh.at("open"), "1");
    row("warm analysis", warm["analysis"], "warm open", warm["open"], "1");
    row("first close", fresh.at("close"), "first open", fresh.at("open"), "-");
    row("warm close", warm["close"], "warm open", warm["open"], "-");
    std::printf("  %-16s %10.1f MB   %-12s %9.1f MB   ratio %6.2f   (limit 3)\n", "resident memory",
                fresh.at("resident MB"), "file", fileMb, fresh.at("resident MB") / fileMb);
    std::printf("  %-16s %10.1f MB   %-12s %9.1f MB   ratio %6.2f   (limit 3)\n", "with window",
                windowMb, "file", fileMb, windowMb / fileMb);
    std::printf("  %-16s %10.1f MB   %-12s %9.1f MB   ratio %6.2f   (its share, Pss)\n",
                "window Pss", BenchMedian(proportional), "file", fileMb,
                BenchMedian(proportional) / fileMb);
    std::printf("  %-16s %10.1f MB   %-12s %9.1f MB   ratio %6.2f   (limit 4)\n", "window peak",
                windowPeakMb, "file", fileMb, windowPeakMb / fileMb);
    std::printf("  %-16s %10.1f MB   %-12s %9.1f MB   ratio %6.2f   (the program with 1 000 "
                "objects: %.1f MB)\n",
                "window - program", windowMb - programMb, "file", fileMb,
                (windowMb - programMb) / fileMb, programMb);
    std::printf("  %-16s %10.1f MB   %-12s %9.1f MB   ratio %6.2f   (its peak: %.1f MB)\n",
                "peak - program", windowPeakMb - programPeakMb, "file", fileMb,
                (windowPeakMb - programPeakMb) / fileMb, programPeakMb);
    return {{"start to window", startToWindow},  {"first open", fresh.at("open")},
            {"first save", fresh.at("save")},    {"first analysis", fresh.at("analysis")},
            {"warm open", warm["open"]},         {"warm analysis", warm["analysis"]},
            {"first close", fresh.at("close")},  {"warm close", warm["close"]},
            {"memory", fresh.at("resident MB")}, {"window memory", windowMb},
            {"window peak", windowPeakMb}};
}

// The median start to window of each program with the project, over runs
// taken in turns, so that a changing load weighs on every program alike; and
// the medians of its resident memory with its window and of its peak.
void compareStarts(const QString &project, const QStringList &programs)
{
    const int runs = 9;
    std::vector<std::vector<double>> starts(programs.size()), resident(programs.size()),
        proportional(programs.size()), peak(programs.size());
    for (int run = 0; run < runs; ++run) {
        for (qsizetype i = 0; i < programs.size(); ++i) {
            const ProgramStartFigures started = startProgram(programs[i], project);
            starts[i].push_back(started.startMs);
            resident[i].push_back(started.residentMb);
            proportional[i].push_back(started.proportionalMb);
            peak[i].push_back(started.peakMb);
        }
    }
    std::printf("start to window, resident memory with the window (its share: Pss) and its peak, "
                "medians of %d runs in turns\n",
                runs);
    for (qsizetype i = 0; i < programs.size(); ++i) {
        std::printf("  %10.1f ms %8.1f MB (Pss %8.1f MB) %8.1f MB   %s\n", BenchMedian(starts[i]),
                    BenchMedian(resident[i]), BenchMedian(proportional[i]), BenchMedian(peak[i]),
                    qPrintable(programs[i]));
    }
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    // The findings' texts and types, as the program reads them; findings go
    // to the bar alone, as in a run nobody watches.
    LoadMsgFile(QStringLiteral(KALV_BIN_DIR "/DictMsg.en"), KALV_VERSION_NUMBER, true);
    SetMsgBoxesEnabled(false);
    CountingBarHost host;
    COutputBar bar(&host);
    COutputBar::install(&bar);

    QStringList args = app->arguments();
    const std::vector<ProjectShape::Kind> shapes = takeShapes(args);
    if (args.size() >= 4 && args[1] == QLatin1String("--start")) {
        compareStarts(args[2], args.mid(3));
        COutputBar::install(nullptr);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--fresh")) {
        for (const auto &[step, value] : firstSteps(args[2]))
            std::printf("%s\t%.3f\n", step.c_str(), value);
        COutputBar::install(nullptr);
        return 0;
    }
    const QString kept = takeProjectFolder(args);
    QTemporaryDir dir;
    const std::vector<int> sizes = takeSizes(args, {50000});
    std::map<ProjectShape::Kind, std::vector<Figures>> all;
    for (int objects : sizes) {
        for (ProjectShape::Kind kind : shapes)
            all[kind].push_back(
                measure(objects, kind, kept.isEmpty() ? dir.path() : kept, !kept.isEmpty()));
    }
    for (ProjectShape::Kind kind : shapes) {
        printGrowthExponents(shapeName(kind), sizes, all[kind],
                             {"start to window", "first open", "first save", "first analysis",
                              "warm open", "warm analysis", "first close", "warm close", "memory",
                              "window memory", "window peak"});
    }
    COutputBar::install(nullptr);
    return 0;
}
