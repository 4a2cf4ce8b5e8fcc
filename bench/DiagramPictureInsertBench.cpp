// Insert Object-data of a diagram's picture: a flow diagram of 700 activity
// symbols and their flows, its GIF written into a site's picture folder and
// the bound group made (own element, picture, map with an area per symbol),
// then put into a page at a caret. The median of the repetitions; the
// benchmark runs alone in fresh processes, several times (--fresh_runs=N),
// and the table gives the median over the runs.
#include "BenchFreshProcess.h"

#include "DemoBuilder.h"
#include "LargeProjectSupport.h"

#include "DiagramPictureHtml.h"
#include "HtmlEditSelection.h"

#include "CDiagObj.h"
#include "CProjDoc.h"
#include "HtmlDocument.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int Columns = 35;
constexpr int Rows = 20;
constexpr int CellX = 2000;
constexpr int CellY = 1500;

struct LargeFlow
{
    std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    CProjDoc doc;
    CDiagObj *diagram = nullptr;

    LargeFlow()
    {
        if (!scope)
            qFatal("no dictionary");
        doc.OnNewDocument();
        DemoBuilder builder(&doc);
        QStringList model{QStringLiteral("diagram fdi FDI \"Large flow\"")};
        for (int i = 0; i < Columns * Rows; ++i)
            model << QStringLiteral("object a%1 ACT \"Activity %1\"").arg(i);
        for (int i = 0; i + 1 < Columns * Rows; ++i)
            model << QStringLiteral("relation f%1 FLO a%1 a%2").arg(i).arg(i + 1);
        QString error;
        if (!builder.build(model.join(QLatin1Char('\n')), &error))
            qFatal("%s", qPrintable(error));
        for (const auto &obj : doc.GetObjList()) {
            if (auto *d = dynamic_cast<CDiagObj *>(obj.get()))
                diagram = d;
        }
        diagram->SetSize(Size(Columns * CellX + 4000, Rows * CellY + 4000));
        const Rect &e = diagram->extent();
        QStringList shapes;
        for (int i = 0; i < Columns * Rows; ++i) {
            shapes << QStringLiteral("symbol s%1 fdi S24 a%1 %2 %3 1200 600")
                          .arg(i)
                          .arg(e.left + 1000 + (i % Columns) * CellX)
                          .arg(e.top - 1000 - (i / Columns) * CellY);
        }
        for (int i = 0; i + 1 < Columns * Rows; ++i)
            shapes << QStringLiteral("line l%1 fdi S93 f%1 s%1 s%2").arg(i).arg(i + 1);
        if (!builder.build(shapes.join(QLatin1Char('\n')), &error))
            qFatal("%s", qPrintable(error));
    }
};

void BM_InsertDiagramPicture(benchmark::State &state)
{
    static LargeFlow flow;
    QTemporaryDir site;
    ObjectDataContext context;
    context.doc = &flow.doc;
    context.pictureFolder = site.filePath(QStringLiteral("img_gen"));
    context.documentFolder = site.filePath(QStringLiteral("html_gen"));
    int areas = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HtmlDocument> page =
            HtmlDocument::fromBytes("<html><body><p>Diagram: </p></body></html>");
        state.ResumeTiming();
        QString html;
        QString error;
        if (!DiagramPictureGroup(context, flow.diagram, &html, &error)) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        HtmlEditSelect::Span span = HtmlEditSelect::span(*page, HtmlEditSelection());
        uint64_t next = 1;
        if (!HtmlEditSelect::insertHtml(*page, span, html, &next).element) {
            state.SkipWithError("not inserted");
            break;
        }
        areas = int(html.count(QLatin1String("<AREA")));
    }
    state.counters["symbols"] = double(flow.diagram->symbols().size());
    state.counters["areas"] = areas;
}
BENCHMARK(BM_InsertDiagramPicture)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchFreshProcess::run(argc, argv);
}
