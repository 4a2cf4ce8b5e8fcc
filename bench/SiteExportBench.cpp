// The HTML site of a large project: a page for each of about 50 000 objects
// and, for each of its 700 diagrams, the picture and its image map. The
// project is generated once by zundemo (from a generated demo source) and
// kept in the build tree. Besides the wall time it reports the main thread's
// CPU time (the pictures, link fields and pages are meant to be made on other
// threads), the whole process's CPU time, the peak resident size and the load
// average the figures were taken at, and a digest of every file of the site,
// by which a change can show that it left each byte as it was. Beside the
// export, in the same run, copying the finished site's folder (cp -r).
//
//   SiteExportBench [--shape processes|demo|tree --objects <n>] [--pane]
//                   [benchmark options]
//
// With a shape, the project is a generated one (tools/projectgen) of that
// shape and size instead. With --pane the export's lines go to the output bar
// of a shown window, which pumps events whenever the export asks whether to
// stop, as in the program; without, to a bar nobody shows.
#include "BenchMain.h"

#include "ProjectGenerator.h"

#include "SiteExport.h"

#include "CDlgNewSite.h"

#include "DiagramClasses.h"
#include "ViewsClasses.h"

#include "AtrTypeLookup.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "TypeDictionary.h"

#include "COutputBar.h"
#include "COutputBarDock.h"
#include "ProgramFolders.h"

#include "Variant.h"

#include <QApplication>
#include <QMainWindow>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int Diagrams = 700;
constexpr int PerDiagram = 71; // activities on each diagram: 49 700 in all

const QString BinDir = QStringLiteral(KALV_BIN_DIR);

// A generated project instead of the benchmark's own (--shape, --objects).
bool g_generated = false;
// The lines go to the output bar of a shown window (--pane).
bool g_pane = false;
ProjectShape g_shape;

// The demo source of the project: each diagram a grid of its activities.
QByteArray projectSource()
{
    QByteArray text = "project \"Site benchmark\"\n";
    for (int d = 0; d < Diagrams; ++d) {
        text += QStringLiteral("diagram d%1 FDI \"Diagram %1\"\n").arg(d).toUtf8();
        for (int k = 0; k < PerDiagram; ++k) {
            const int i = d * PerDiagram + k;
            text += QStringLiteral("object a%1 ACT \"Activity %1\" SHORT_DESC \"Step %1 & more\"\n"
                                   "symbol s%1 d%2 S24 a%1 %3 %4 700 500\n")
                        .arg(i)
                        .arg(d)
                        .arg(-2000 + (k % 9) * 900)
                        .arg(1400 - (k / 9) * 700)
                        .toUtf8();
        }
    }
    return text;
}

// The generated project file, made on first use.
QString projectFile(QString *error)
{
    const QString folder = BinDir + QStringLiteral("/../bench-data");
    const QString name =
        g_generated ? QStringLiteral("SiteGen%1-%2").arg(g_shape.objects).arg(int(g_shape.kind))
                    : QStringLiteral("SiteBig");
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".prj");
    if (QFile::exists(path))
        return path;
    QDir().mkpath(folder);
    QFile source(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
    if (!source.open(QIODevice::WriteOnly)) {
        *error = source.errorString();
        return QString();
    }
    source.write(g_generated ? GenerateProjectSource(g_shape).toUtf8() : projectSource());
    source.close();
    std::fputs("Generating the project (once)...\n", stderr);
    QProcess zundemo;
    zundemo.start(BinDir + QStringLiteral("/zundemo"),
                  {QStringLiteral("build"), source.fileName(), path});
    if (!zundemo.waitForFinished(-1) || zundemo.exitCode() != 0) {
        *error = QString::fromLocal8Bit(zundemo.readAllStandardError());
        return QString();
    }
    return path;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double processCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) {
        return double(t.tv_sec) + double(t.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Every file below the folder, in the order of their paths from there, as
// one SHA-256 of each path and its bytes.
QByteArray siteDigest(const QString &folder, int *files)
{
    QStringList paths;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << QDir(folder).relativeFilePath(it.next());
    paths.sort();
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &path : paths) {
        QFile file(QDir(folder).filePath(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        digest.addData(path.toUtf8());
        digest.addData(QByteArrayView("\0", 1));
        digest.addData(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256));
    }
    *files = int(paths.size());
    return digest.result().toHex();
}

struct Site
{
    std::unique_ptr<TypeDictionaryScope> scope;
    std::unique_ptr<CProjDoc> doc;
    QTemporaryDir dir;
    QMainWindow window;
    COutputBarDock *dock = nullptr;
    COutputBar bar;
    CDictObj *site = nullptr;
    QString error;
    QString root;

    Site()
    {
        registerModelClasses();
        registerDiagramClasses();
        registerViewsClasses();
        DictFile::Contents dict;
        if (DictFile::readFile(
                BinDir + QStringLiteral("/Obj.zun"), [](uint32_t) { return true; }, &dict, &error)
            != DictFile::Status::Ok)
            return;
        scope = std::make_unique<TypeDictionaryScope>(std::move(dict.dictionary));
        const QString path = projectFile(&error);
        if (path.isEmpty())
            return;
        doc = std::make_unique<CProjDoc>();
        if (!doc->OnOpenDocument(path, &error)) {
            doc.reset();
            return;
        }
        ProgramFolders::setTemplates(QStringLiteral(KALV_SOURCE_DIR)
                                     + QStringLiteral("/res/templates"));
        if (g_pane) {
            dock = new COutputBarDock(&window);
            if (!dock->Create(&window, 1))
                qFatal("the output bar cannot be made");
            window.addDockWidget(Qt::BottomDockWidgetArea, dock);
            window.resize(1000, 700);
            window.show();
            bar.setHost(dock);
        }
        COutputBar::install(&bar);
        root = dir.filePath(QStringLiteral("site"));
        CDlgNewSite::CreateSiteFolders(root);
        site = new CDictObj(doc.get(), FindObjTypeById(142), QStringLiteral("Benchmark site"));
        site->SetAtrValue(CObj::SetNoUndo, doc.get(), FindAtrTypeById(1106, site->type()),
                          Variant::fromString(root));
    }
    ~Site() { COutputBar::install(nullptr); }
};

void BM_SiteExportHtml(benchmark::State &state)
{
    // Made and ended within the run: its window must go while the application
    // still stands, and its folder (gigabytes at 200 000 objects) must not
    // outlive the benchmark.
    Site s;
    if (!s.doc) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    SiteExportRequest request;
    request.doc = s.doc.get();
    request.site = s.site;
    request.outputFolder = GetSiteGenFolder(s.doc.get(), s.site, 1);
    double mainCpu = 0;
    double processCpu = 0;
    double processWallSeconds = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        wall.start();
        const double mainBefore = threadCpuSeconds();
        const double processBefore = processCpuSeconds();
        if (!ExportHtmlXml(request))
            state.SkipWithError("the export failed");
        processWallSeconds += double(wall.nsecsElapsed()) / 1e9;
        mainCpu += threadCpuSeconds() - mainBefore;
        processCpu += processCpuSeconds() - processBefore;
    }
    const double runs = double(state.iterations());
    state.counters["main_cpu_s"] = mainCpu / runs;
    state.counters["cpu_s"] = processCpu / runs;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    double load[1] = {0};
    if (getloadavg(load, 1) == 1)
        state.counters["load"] = load[0];
    state.counters["objects/s"] =
        benchmark::Counter(double(s.doc->GetObjList().size()) * double(state.iterations()),
                           benchmark::Counter::kIsRate);
    // Copying what the export wrote, as the least writing that many files
    // can cost on this machine under this load.
    const QString copy = s.dir.filePath(QStringLiteral("copy"));
    QElapsedTimer copyTimer;
    copyTimer.start();
    QProcess cp;
    cp.start(QStringLiteral("cp"), {QStringLiteral("-r"), s.root, copy});
    if (!cp.waitForFinished(-1) || cp.exitCode() != 0)
        state.SkipWithError("cp -r failed");
    const double copySeconds = double(copyTimer.nsecsElapsed()) / 1e9;
    QDir(copy).removeRecursively();
    state.counters["cp_r_s"] = copySeconds;
    state.counters["x_cp_r"] = copySeconds > 0 ? processWallSeconds / runs / copySeconds : 0.0;
    int files = 0;
    const QByteArray digest = siteDigest(s.root, &files);
    std::fprintf(stderr, "site sha256 %s (%d files)\n", digest.constData(), files);
}
BENCHMARK(BM_SiteExportHtml)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The options of the generated project, taken out before the benchmark
    // library reads the rest.
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--pane") {
            g_pane = true;
            continue;
        }
        if ((arg == "--shape" || arg == "--objects") && i + 1 < argc) {
            const std::string value = argv[++i];
            g_generated = true;
            if (arg == "--objects")
                g_shape.objects = std::atoi(value.c_str());
            else if (value == "demo")
                g_shape.kind = ProjectShape::Kind::Demo;
            else if (value == "tree")
                g_shape.kind = ProjectShape::Kind::Tree;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    rest.push_back(nullptr);
    return BenchMain::runBenchmarks(count, rest.data());
}
