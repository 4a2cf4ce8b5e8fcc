// Paste in the HTML editor on a page of about 1 MB with 5 000 own elements:
// a fragment of about 100 KB copied from a page of another folder
// (paragraphs with pictures and links) is made fit for the page, then put in
// at a caret in the middle of the page as one undo unit, and the state the
// surface is patched with is made (to tree); the editor's patch of that
// state then goes to a web view in design mode showing the page, which lays
// the page out again (to surface).
// Each figure is the median of its iterations ("median ms"); the header
// above the table gives the machine's load average.
#include "BenchFreshProcess.h"
#include "BenchMedian.h"
#include "HtmlBenchPage.h"
#include "HtmlBenchSurface.h"

#include "HtmlDocument.h"
#include "HtmlEditSelection.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"
#include "HtmlSurfacePatch.h"
#include "HtmlTreeTransaction.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>

#include <memory>

namespace {

QString fragment(bool pictures)
{
    QString html;
    for (int i = 0; html.size() < 100 * 1024; ++i)
        html += QStringLiteral("<p>Copied text %1 with <b>bold</b>, a <a href=\"page%1.htm\">link"
                               "</a> and a picture%2</p>\n")
                    .arg(i)
                    .arg(pictures ? QStringLiteral(" <img src=\"../img_gen/pic%1.gif\">").arg(i)
                                  : QString());
    return html;
}

struct Pasted
{
    HtmlSubDoc sub;
    _xmlNode *paragraph = nullptr;
    HtmlEditUndo::Unit unit;
};

// The page as the editor holds it, the caret in its middle paragraph.
void load(const QByteArray &bytes, Pasted *pasted)
{
    HtmlSubDoc &sub = pasted->sub;
    sub.path = QStringLiteral("/") + HtmlBenchSurface::path();
    sub.tree = HtmlDocument::fromBytes(bytes);
    sub.tree->setKeepsPageCopies(false);
    HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
    const QList<HtmlElement> paragraphs = sub.tree->tags(QStringLiteral("p"));
    pasted->paragraph = paragraphs[paragraphs.size() / 2].node();
}

// The fragment pasted at the caret, as the editor does it.
bool paste(const HtmlFragment &copied, Pasted *pasted)
{
    HtmlSubDoc &sub = pasted->sub;
    const HtmlEditSelect::Span caret{pasted->paragraph, 10, 10};
    const PreparedHtmlFragment prepared =
        PrepareHtmlFragment(copied, sub.path, QStringLiteral("/site"));
    HtmlTreeTransaction transaction;
    transaction.step(sub, pasted->paragraph, [&] {
        return HtmlEditSelect::insertHtml(*sub.tree, caret, prepared.html, &sub.nextId).element
               != nullptr;
    });
    if (transaction.units().size() != 1)
        return false;
    pasted->unit = transaction.units().first();
    return true;
}

HtmlFragment copiedFragment(bool pictures = true)
{
    HtmlFragment copied;
    copied.html = fragment(pictures);
    copied.folder = QStringLiteral("/site/html_gen");
    return copied;
}

void BM_PasteFragmentIntoPage(benchmark::State &state)
{
    static const QByteArray bytes = HtmlBenchPage();
    const HtmlFragment copied = copiedFragment();
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        Pasted pasted;
        load(bytes, &pasted);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!paste(copied, &pasted))
            state.SkipWithError("nothing pasted");
        times.push_back(timer.nsecsElapsed() / 1e6);
        benchmark::DoNotOptimize(pasted.unit.after.content.size());
        state.PauseTiming();
        pasted.sub.tree.reset();
        state.ResumeTiming();
    }
    state.counters["median ms"] = BenchMedian(times);
    state.counters["page KB"] = double(bytes.size()) / 1024.0;
    state.counters["fragment KB"] = double(copied.html.size()) / 1024.0;
}

void BM_PastedFragmentToSurface(benchmark::State &state)
{
    Pasted pasted;
    load(HtmlBenchPage(), &pasted);
    // The page as the surface shows it before the paste.
    const std::unique_ptr<HtmlDocument> shown = HtmlDocument::fromBytes(HtmlBenchPage());
    uint64_t nextId = 1;
    HtmlSurfaceIds::assign(*shown, &nextId);
    HtmlBenchSurface surface(*shown);
    // Argument 0: the fragment without its pictures, which shows what
    // starting their loads costs the surface.
    if (!paste(copiedFragment(state.range(0) != 0), &pasted)) {
        state.SkipWithError("nothing pasted");
        return;
    }
    // The paste, and its Undo, as the editor patches the surface.
    HtmlSurfacePatch done(QStringLiteral("/"));
    done.add(pasted.unit);
    HtmlSurfacePatch undone(QStringLiteral("/"));
    undone.add(pasted.unit, true);
    const QString doneScript = done.script();
    surface.settle();
    std::vector<double> times, patches, layouts;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const HtmlBenchSurface::Timing timing = surface.patchAndLayOut(doneScript);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (timing.answer.toInt() != 1)
            state.SkipWithError("the surface has no such paragraph");
        patches.push_back(timing.patch);
        layouts.push_back(timing.layout);
        state.PauseTiming();
        surface.settle();
        surface.patchAndLayOut(undone.script());
        surface.settle();
        state.ResumeTiming();
    }
    state.counters["median ms"] = BenchMedian(times);
    state.counters["patch ms"] = BenchMedian(patches);
    state.counters["layout ms"] = BenchMedian(layouts);
    state.counters["script KB"] = double(doneScript.size()) / 1024.0;
}

BENCHMARK(BM_PasteFragmentIntoPage)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_PastedFragmentToSurface)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The web engine's sandbox cannot start for the root user of a build
    // machine.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    return BenchFreshProcess::run(argc, argv);
}
