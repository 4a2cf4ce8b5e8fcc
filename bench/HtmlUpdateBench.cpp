// Update Document on a generated page of about 1 MB with 5 000 own elements
// bound to the objects of a project, every second one of them stale.
#include "BenchMain.h"

#include "HtmlDocument.h"
#include "HtmlDocumentUpdate.h"
#include "HtmlText.h"

#include "OneTypeProject.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ElementCount = 5000;

// The page: a paragraph of filler text and an own element showing each
// object's name, every second one stale.
struct Project
{
    OneTypeProject project{ElementCount};
    CProjDoc &doc = project.doc;
    QByteArray page;

    Project()
    {
        QByteArray html = "<html><head><title>Units</title></head><body>\n";
        const QByteArray filler(150, 'x');
        for (const auto &obj : doc.GetObjList()) {
            auto *unit = static_cast<CDictObj *>(obj.get());
            const QByteArray shown =
                unit->m_number % 2 ? "Stale name" : HtmlEscape(unit->m_name).toUtf8();
            html += "<p>" + filler + " <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\""
                    + QByteArray::number(unit->m_number) + "\">" + shown + "</zun:atr></p>\n";
        }
        html += "</body></html>\n";
        page = html;
    }
};

void BM_UpdateDocument(benchmark::State &state)
{
    static Project project;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(project.page);
        state.ResumeTiming();
        QString error;
        if (!UpdateDocumentTags(&project.doc, *page, QString(), nullptr, &error))
            state.SkipWithError("update failed");
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["page KB"] = double(project.page.size()) / 1024.0;
}
BENCHMARK(BM_UpdateDocument)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
