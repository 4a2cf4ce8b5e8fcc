// The consistency analysis of generated projects (tools/projectgen, of each
// shape: at 50 000 objects about 200 000 relations and 700 diagrams) beside
// opening that project's file, in one run; prints both, their ratio and the
// goals (the analysis under a second, and under twice the open).
//
//   AnalysisBench [--shape processes,demo,tree] [<objects>...]
//                                         (default every shape, 50000)
//   AnalysisBench --fresh <file.prj> [<runs>] [--saved]
//                                         the first open and the first and
//                                         second analysis of fresh processes:
//                                         wall and CPU time and page faults;
//                                         with --saved the project is saved
//                                         (to a copy) between the open and
//                                         the first analysis
//   AnalysisBench --pane <file.prj> [<runs>]
//                                         the analysis of a project just
//                                         opened with its lines going to the
//                                         output bar of a shown window, as the
//                                         menu's analysis gives them, beside
//                                         one whose pane only counts them
#include "BenchMain.h"
#include "CountingBarHost.h"

#include "AnalysisContext.h"
#include "ConsistencyAnalysis.h"

#include "DemoBuilder.h"
#include "ProjectGenerator.h"

#include "LargeProjectSupport.h"

#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"

#include "COutputBar.h"
#include "COutputBarDock.h"
#include "NumberedMessages.h"

#include <QApplication>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void analyse(CProjDoc &doc, CheckTally &total)
{
    AnalysisContext ctx;
    ctx.doc = &doc;
    ctx.incremental = false;
    ctx.ApplyScope();
    total = CheckTally();
    RunConsistencyAnalysis(ctx, &total);
}

// Wall ms, CPU ms and minor page faults of one step.
std::array<double, 3> costOf(const std::function<void()> &step)
{
    const auto usage = [] {
        rusage r{};
        getrusage(RUSAGE_SELF, &r);
        const double cpu = double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1e3
                           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e3;
        return std::array<double, 2>{cpu, double(r.ru_minflt)};
    };
    const auto before = usage();
    const double wall = medianMs(1, step);
    const auto after = usage();
    return {wall, after[0] - before[0], after[1] - before[1]};
}

// This process's first open, first analysis and second analysis of the
// file: one line of nine figures (wall, CPU, faults of each). With `saved`,
// a save to a copy comes between the open and the first analysis.
void firstOpenAndAnalysis(const QString &path, bool saved)
{
    std::unique_ptr<CProjDoc> doc;
    const auto open = costOf([&] {
        doc = std::make_unique<CProjDoc>();
        doc->setAutoDelete(false);
        QString error;
        if (!doc->OnOpenDocument(path, &error))
            qFatal("open: %s", qPrintable(error));
    });
    if (saved) {
        const QTemporaryDir folder;
        QString error;
        if (!doc->OnSaveDocument(folder.filePath(QStringLiteral("Saved.prj")), &error))
            qFatal("save: %s", qPrintable(error));
    }
    CheckTally total;
    const auto analysis = costOf([&] { analyse(*doc, total); });
    const auto again = costOf([&] { analyse(*doc, total); });
    std::printf("%.3f %.3f %.0f %.3f %.3f %.0f %.3f %.3f %.0f\n", open[0], open[1], open[2],
                analysis[0], analysis[1], analysis[2], again[0], again[1], again[2]);
}

// The analysis of the project just opened, its lines going to the host.
double analysisInto(OutputBarHost &host, const QString &path)
{
    auto doc = std::make_unique<CProjDoc>();
    doc->setAutoDelete(false);
    QString error;
    if (!doc->OnOpenDocument(path, &error))
        qFatal("open: %s", qPrintable(error));
    COutputBar bar(&host);
    COutputBar::install(&bar);
    CheckTally total;
    const double ms = medianMs(1, [&] { analyse(*doc, total); });
    COutputBar::install(nullptr);
    return ms;
}

// The analysis with its lines shown in the output bar of a window beside the
// one with a pane that only counts them: what the pane costs.
void comparePane(const QString &path, int runs)
{
    QMainWindow window;
    auto *dock = new COutputBarDock(&window);
    if (!dock->Create(&window, 1))
        qFatal("the output bar cannot be made");
    window.addDockWidget(Qt::BottomDockWidgetArea, dock);
    window.resize(1000, 700);
    window.show();
    std::vector<double> shown;
    std::vector<double> counted;
    int lines = 0;
    for (int run = 0; run < runs; ++run) {
        shown.push_back(analysisInto(*dock, path));
        lines = dock->addedLines();
        dock->resetPaneCounters();
        CountingBarHost host;
        counted.push_back(analysisInto(host, path));
    }
    std::sort(shown.begin(), shown.end());
    std::sort(counted.begin(), counted.end());
    const double withPane = shown[shown.size() / 2];
    const double without = counted[counted.size() / 2];
    std::printf("medians of %d runs: analysis into the output bar %.1f ms (%d lines), into a "
                "counting pane %.1f ms: the pane %.1f ms\n",
                runs, withPane, lines, without, withPane - without);
}

// The medians of `runs` fresh processes' first open and analyses.
void compareFresh(const QString &path, int runs, bool saved)
{
    std::array<std::vector<double>, 9> figures;
    for (int i = 0; i < runs; ++i) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList childArgs = {QStringLiteral("--child"), path};
        if (saved)
            childArgs.append(QStringLiteral("--saved"));
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        if (!child.waitForFinished(-1) || child.exitCode() != 0)
            qFatal("the fresh process failed");
        const QList<QByteArray> values = child.readAllStandardOutput().trimmed().split(' ');
        for (size_t f = 0; f < figures.size() && f < size_t(values.size()); ++f)
            figures[f].push_back(values[qsizetype(f)].toDouble());
    }
    std::array<double, 9> median{};
    for (size_t f = 0; f < figures.size(); ++f) {
        std::sort(figures[f].begin(), figures[f].end());
        median[f] = figures[f].empty() ? 0 : figures[f][figures[f].size() / 2];
    }
    std::printf("medians of %d fresh processes%s\n", runs,
                saved ? ", each saving the project between the open and the analysis" : "");
    std::printf("  first open      %8.1f ms wall %8.1f ms CPU %8.0f page faults\n", median[0],
                median[1], median[2]);
    std::printf("  first analysis  %8.1f ms wall %8.1f ms CPU %8.0f page faults\n", median[3],
                median[4], median[5]);
    std::printf("  second analysis %8.1f ms wall %8.1f ms CPU %8.0f page faults\n", median[6],
                median[7], median[8]);
    std::printf("  first analysis / first open %.2f wall, %.2f CPU (limit 1)\n",
                median[0] > 0 ? median[3] / median[0] : 0.0,
                median[1] > 0 ? median[4] / median[1] : 0.0);
}

void measure(int objects, ProjectShape::Kind kind, const QString &folder)
{
    ProjectShape shape;
    shape.objects = objects;
    shape.kind = kind;
    const QString path =
        folder + QStringLiteral("/Large%1%2.prj").arg(objects).arg(QLatin1String(shapeName(kind)));
    size_t relations = 0;
    size_t diagrams = 0;
    {
        CProjDoc doc;
        doc.OnNewDocument();
        QString error;
        if (!DemoBuilder(&doc).build(GenerateProjectSource(shape), &error))
            qFatal("build: %s", qPrintable(error));
        for (const auto &obj : doc.GetObjList()) {
            relations += obj->isKindOf(CDictRel::staticClass()) ? 1 : 0;
            diagrams += obj->isKindOf(CDictVwObj::staticClass()) ? 1 : 0;
        }
        if (!doc.OnSaveDocument(path, &error))
            qFatal("save: %s", qPrintable(error));
    }

    const auto openProject = [&path] {
        auto doc = std::make_unique<CProjDoc>();
        doc->setAutoDelete(false);
        QString error;
        if (!doc->OnOpenDocument(path, &error))
            qFatal("open: %s", qPrintable(error));
        return doc;
    };
    const double open = medianMs(3, [&] { openProject(); });

    CountingBarHost host;
    COutputBar bar(&host);
    COutputBar::install(&bar);
    CheckTally total;
    // Each run analyses a project just opened, never analysed before.
    std::vector<double> times;
    for (int run = 0; run < 3; ++run) {
        std::unique_ptr<CProjDoc> doc = openProject();
        times.push_back(medianMs(1, [&] { analyse(*doc, total); }));
    }
    COutputBar::install(nullptr);
    std::sort(times.begin(), times.end());
    const double analysis = times[1];
    std::printf("%d objects shaped as %s (%zu relations, %zu diagrams): open %.0f ms, analysis "
                "%.0f ms "
                "(%.2f of opening; %d errors, %d warnings); goals: under 1000 ms %s, "
                "under twice the open %s\n",
                objects, shapeName(kind), relations, diagrams, open, analysis, analysis / open,
                total.modelErrors, total.modelWarnings, analysis < 1000 ? "met" : "missed",
                analysis < 2 * open ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    QStringList args = app->arguments();
    const std::vector<ProjectShape::Kind> shapes = takeShapes(args);
    const bool saved = args.removeAll(QStringLiteral("--saved")) > 0;
    if (args.size() >= 3 && args[1] == QLatin1String("--fresh")) {
        compareFresh(args[2], args.size() > 3 ? args[3].toInt() : 7, saved);
        return 0;
    }
    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    // The findings' texts and types, as the program reads them.
    LoadMsgFile(QStringLiteral(KALV_BIN_DIR "/DictMsg.en"), KALV_VERSION_NUMBER, true);
    // Findings go to the bar alone, as in a run nobody watches.
    SetMsgBoxesEnabled(false);
    if (args.size() >= 3 && args[1] == QLatin1String("--pane")) {
        comparePane(args[2], args.size() > 3 ? args[3].toInt() : 3);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--child")) {
        CountingBarHost host;
        COutputBar bar(&host);
        COutputBar::install(&bar);
        firstOpenAndAnalysis(args[2], saved);
        COutputBar::install(nullptr);
        return 0;
    }
    QTemporaryDir dir;
    for (int objects : takeSizes(args, {50000})) {
        for (ProjectShape::Kind kind : shapes)
            measure(objects, kind, dir.path());
    }
    return 0;
}
