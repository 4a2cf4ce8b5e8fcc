// The analysis of a large site: the HTML pages exported from a generated
// large project (tools/projectgen; 10 000 objects unless the first argument
// says otherwise), every check on, orphans and the listing of missing pages
// included. Reports pages per second.
//
//   SiteAnalysisBench [<objects>] [benchmark flags]
#include "BenchMain.h"

#include "DemoBuilder.h"
#include "ProjectGenerator.h"

#include "CDlgNewSite.h"
#include "SiteAnalysis.h"
#include "SiteExport.h"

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
#include "ProgramFolders.h"

#include "Variant.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {
// Sets up one exported site on first use and then times the analysis alone over it. The command
// line fixes the object count before the benchmarks start; the first benchmark to ask for the site
// builds the project, exports it to a temporary folder and counts its pages. The benchmark takes
// the document and site object from there, and a null document tells it that setup failed.
const QString BinDir = QStringLiteral(KALV_BIN_DIR);
int g_objects = 10000;

// Setup stops at the first failure and leaves doc null with the reason in error, so doc must be
// tested before the other members are used. Members are destroyed in reverse order, so the
// document goes before the dictionary scope it was built under.
struct ExportedSite
{
    std::unique_ptr<TypeDictionaryScope> scope;
    std::unique_ptr<CProjDoc> doc;
    QTemporaryDir dir;
    COutputBar bar;
    CDictObj *site = nullptr;
    int pages = 0;
    QString error;

    ExportedSite()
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
        doc = std::make_unique<CProjDoc>();
        doc->OnNewDocument();
        ProjectShape shape;
        shape.objects = g_objects;
        if (!DemoBuilder(doc.get()).build(GenerateProjectSource(shape), &error)) {
            doc.reset();
            return;
        }
        ProgramFolders::setTemplates(QStringLiteral(KALV_SOURCE_DIR)
                                     + QStringLiteral("/res/templates"));
        COutputBar::install(&bar);
        const QString root = dir.filePath(QStringLiteral("site"));
        CDlgNewSite::CreateSiteFolders(root);
        site = new CDictObj(doc.get(), FindObjTypeById(142), QStringLiteral("Benchmark site"));
        // The root is stored on the site object before GetSiteGenFolder is asked about that object
        // below.
        site->SetAtrValue(CObj::SetNoUndo, doc.get(), FindAtrTypeById(1106, site->type()),
                          Variant::fromString(root));
        SiteExportRequest request;
        request.doc = doc.get();
        request.site = site;
        request.outputFolder = GetSiteGenFolder(doc.get(), site, 1);
        if (!ExportHtmlXml(request)) {
            error = QStringLiteral("the export failed");
            doc.reset();
            return;
        }
        // Both patterns are needed, since a name filter must match the whole file name: "*.htm"
        // alone passes over "a.html".
        QDirIterator it(root, {QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++pages;
        }
    }
    // Runs before the members are destroyed, so the installed pointer never outlives bar.
    ~ExportedSite() { COutputBar::install(nullptr); }
};

ExportedSite &exported()
{
    // Built once, at the first call; a later change of g_objects has no effect.
    static ExportedSite s;
    return s;
}

void BM_SiteAnalysis(benchmark::State &state)
{
    ExportedSite &s = exported();
    if (!s.doc) {
        state.SkipWithError(s.error.toUtf8().constData());
        return;
    }
    SiteAnalysisOptions options;
    options.site = s.site;
    options.orphans = true;
    options.listObjects = true;
    for (auto _ : state) {
        if (!RunSiteAnalysis(s.doc.get(), options))
            state.SkipWithError("the analysis did not run");
    }
    state.counters["pages"] = s.pages;
    state.counters["findings"] = double(s.doc->checkMessages().size());
    // Which findings the exported site gives (each number its own counter).
    for (const auto &msg : s.doc->checkMessages())
        state.counters["#" + std::to_string(msg->msgNr)] += 1;
    // The rate divides by the time of all iterations together, hence the product: 9000 pages
    // analysed 3 times in 6 s give 27000 / 6 = 4500 pages/s.
    state.counters["pages/s"] = benchmark::Counter(double(s.pages) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SiteAnalysis)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && argv[1][0] != '-') {
        // At least 70 objects; text that is no number reads as 0 and so also gives 70.
        g_objects = std::max(70, std::atoi(argv[1]));
        --argc;
        // The size argument now stands in the program name's place, so the flags after it begin at
        // argv[1] as the library expects.
        ++argv;
    }
    return BenchMain::runBenchmarks(argc, argv);
}
