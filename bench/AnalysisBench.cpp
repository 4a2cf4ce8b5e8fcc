// The consistency analysis of a generated project (tools/projectgen: 50 000
// objects, about 200 000 relations and 700 diagrams) beside opening that
// project's file, in one run; prints both, their ratio and the goals (the
// analysis under a second, and under twice the open).
//
//   AnalysisBench [<objects>...]     (default 50000)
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
#include "NumberedMessages.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

void measure(int objects, const QString &folder)
{
    ProjectShape shape;
    shape.objects = objects;
    const QString path = folder + QStringLiteral("/Large%1.prj").arg(objects);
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
        times.push_back(medianMs(1, [&] {
            AnalysisContext ctx;
            ctx.doc = doc.get();
            ctx.incremental = false;
            ctx.ApplyScope();
            total = CheckTally();
            RunConsistencyAnalysis(ctx, &total);
        }));
    }
    COutputBar::install(nullptr);
    std::sort(times.begin(), times.end());
    const double analysis = times[1];
    std::printf("%d objects (%zu relations, %zu diagrams): open %.0f ms, analysis %.0f ms "
                "(%.2f of opening; %d errors, %d warnings); goals: under 1000 ms %s, "
                "under twice the open %s\n",
                objects, relations, diagrams, open, analysis, analysis / open, total.modelErrors,
                total.modelWarnings, analysis < 1000 ? "met" : "missed",
                analysis < 2 * open ? "met" : "missed");
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    const std::vector<int> sizes = BenchMain::sizes(argc, argv, {50000});
    const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
    if (!scope)
        return 2;
    // The findings' texts and types, as the program reads them.
    LoadMsgFile(QStringLiteral(KALV_BIN_DIR "/DictMsg.en"), KALV_VERSION_NUMBER, true);
    // Findings go to the bar alone, as in a run nobody watches.
    SetMsgBoxesEnabled(false);
    QTemporaryDir dir;
    for (int objects : sizes)
        measure(objects, dir.path());
    return 0;
}
