// The consistency analysis of a large project (50 000 objects, 200 000
// relations, 700 diagrams showing the objects) beside opening that project:
// the analysis should take under a second, and under twice the open.
#include "AnalysisContext.h"
#include "ConsistencyAnalysis.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "DiagramClasses.h"

#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictType.h"
#include "CProjDoc.h"
#include "DictFile.h"
#include "ModelClasses.h"
#include "ObjectClasses.h"
#include "TypeDictionary.h"
#include "ViewObjectClasses.h"

#include "COutputBar.h"
#include "NumberedMessages.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int ObjectCount = 50000;
constexpr int RelationCount = 200000;
constexpr int DiagramCount = 700;

// A bar that only counts what it is given, as a hidden pane would.
class CountingHost : public OutputBarHost
{
public:
    int paneLineCount() const override { return m_lines + 1; }
    void appendToPane(const QString &, int) override { ++m_lines; }
    void clearPane() override { m_lines = 0; }
    void showBar() override {}
    void focusBar() override {}
    void captionChanged(const QString &) override {}
    bool pumpMessages() override { return true; }

private:
    int m_lines = 0;
};

// The shipped dictionary, and a project made on it without undo records, as
// a loaded project has none: positions, persons, units, activities and
// products; persons staffing positions; organisation charts showing them.
struct LargeProject
{
    std::unique_ptr<TypeDictionaryScope> scope;
    CProjDoc doc;
    QByteArray contents;

    LargeProject()
    {
        registerModelClasses();
        registerObjectClasses();
        registerViewObjectClasses();
        registerDiagramClasses();
        DictFile::Contents dict;
        QString error;
        if (DictFile::readFile(QStringLiteral(KALV_BIN_DIR "/Obj.zun"),
                               [](uint32_t) { return true; }, &dict, &error)
            != DictFile::Status::Ok) {
            std::fprintf(stderr, "no dictionary: %s\n", qPrintable(error));
            std::exit(1);
        }
        scope = std::make_unique<TypeDictionaryScope>(std::move(dict.dictionary));
        // The findings' texts and types, as the program reads them.
        LoadMsgFile(QStringLiteral(KALV_BIN_DIR "/DictMsg.en"), KALV_VERSION_NUMBER, true);
        doc.setAutoDelete(false);
        build();
        doc.StoreContents(&contents, &error);
    }

    void build()
    {
        const int32_t kinds[] = {1, 4, 3, 2, 35}; // position, person, unit, activity, product
        std::vector<std::vector<CDictObj *>> byKind(std::size(kinds));
        std::vector<CDictObj *> objects;
        for (int i = 0; i < ObjectCount; ++i) {
            const size_t kind = size_t(i % 10 < 4 ? i % 2 : 2 + i % 3);
            auto *obj = new CDictObj;
            obj->setId(doc.NewObjId());
            obj->setType(FindObjTypeById(kinds[kind]));
            obj->InitAtrValues();
            obj->m_name = QStringLiteral("Object %1").arg(i);
            obj->m_number = i + 1;
            doc.AddObj(obj);
            byKind[kind].push_back(obj);
            objects.push_back(obj);
        }
        // Persons staff positions.
        auto *staffing = FindObjTypeById(8);
        const auto &persons = byKind[1];
        const auto &positions = byKind[0];
        for (int i = 0; i < RelationCount; ++i) {
            auto *rel = new CDictRel;
            rel->setId(doc.NewObjId());
            rel->setType(staffing);
            rel->InitAtrValues();
            rel->m_source = persons[size_t(i) % persons.size()];
            rel->m_target = positions[size_t(i * 7 + i / persons.size()) % positions.size()];
            rel->enterInLists();
            doc.AddObj(rel);
        }
        // Every object shown on one of the charts, on a grid.
        auto *chartType = FindObjTypeById(11);
        CDrawTech *tech = TypeDictionary::current().DrawTechList.front().get();
        std::vector<CDiagObj *> charts;
        for (int d = 0; d < DiagramCount; ++d) {
            auto *chart = new CDiagObj;
            chart->setId(doc.NewObjId());
            chart->setType(chartType);
            chart->InitAtrValues();
            chart->m_name = QStringLiteral("Chart %1").arg(d);
            chart->setDrawTech(tech);
            chart->SetSize(Size(72000, 72000));
            chart->setDocument(&doc);
            doc.AddObj(chart);
            charts.push_back(chart);
        }
        for (size_t i = 0; i < objects.size(); ++i) {
            CDictObj *obj = objects[i];
            const auto *type = dynamic_cast<const CDictType *>(obj->type());
            if (!type || type->m_symbolTypes.empty())
                continue;
            CDiagObj *chart = charts[i % charts.size()];
            const int slot = int(i / charts.size());
            auto *rect = new CDiagRelRect;
            rect->setId(doc.NewObjId());
            rect->setType(type->m_symbolTypes.front());
            rect->m_pDiagram = chart;
            rect->m_pDict = obj;
            const int x = (slot % 10) * 1500 - 10000;
            const int y = 10000 - (slot / 10) * 900;
            rect->m_rect = Rect(x, y, x + 1200, y - 600);
            chart->InsertElement(rect, int(chart->m_elements.size()));
            obj->m_symbols.push_back(rect);
            doc.AddObj(rect);
        }
    }
};

LargeProject &project()
{
    static LargeProject large;
    return large;
}

void BM_OpenProject(benchmark::State &state)
{
    LargeProject &large = project();
    for (auto _ : state) {
        CProjDoc opened;
        opened.setAutoDelete(false);
        QString error;
        if (!opened.LoadContents(large.contents, QStringLiteral("large.prj"), &error))
            state.SkipWithError(qPrintable(error));
        benchmark::DoNotOptimize(opened.GetObjList().size());
    }
    state.counters["objects"] = double(large.doc.GetObjList().size());
    state.counters["bytes"] = double(large.contents.size());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_AnalyzeAll(benchmark::State &state)
{
    LargeProject &large = project();
    CountingHost host;
    COutputBar bar(&host);
    COutputBar::install(&bar);
    CheckTally total;
    for (auto _ : state) {
        AnalysisContext ctx;
        ctx.doc = &large.doc;
        ctx.incremental = false;
        ctx.ApplyScope();
        RunConsistencyAnalysis(ctx, &total);
        // Each run starts from a project that was never analysed.
        state.PauseTiming();
        large.doc.ClearUndo();
        state.ResumeTiming();
    }
    COutputBar::install(nullptr);
    state.counters["objects"] = double(large.doc.GetObjList().size());
    state.counters["warnings"] = total.modelWarnings;
    state.counters["errors"] = total.modelErrors;
}
BENCHMARK(BM_AnalyzeAll)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
