// Update Document on a generated page of about 1 MB with 5 000 own elements
// bound to the objects of a project, every second one of them stale:
// - the site function alone on the tree (UpdateDocumentTags);
// - the editor's whole change to the tree: the site function within the
//   editor's transaction, which keeps each changed element before and after
//   as the undo step (to tree);
// - the surface brought to the changed tree as the editor patches it, laid
//   out (to surface); and, for comparison, one script call per changed
//   element.
// Each figure is the median of its iterations ("median ms"). Every
// benchmark runs alone in fresh processes, several times (--fresh_runs=N;
// 0: all in this process), and the table gives the median over the runs with
// the machine's load average.
#include "BenchFreshProcess.h"
#include "BenchMedian.h"
#include "HtmlBenchSurface.h"

#include "HtmlDocument.h"
#include "HtmlDocumentUpdate.h"
#include "HtmlModelCommands.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"
#include "HtmlSurfacePatch.h"
#include "HtmlText.h"
#include "HtmlTreeTransaction.h"

#include "OneTypeProject.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>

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

Project &project()
{
    static Project project;
    return project;
}

// The page as an editor view holds it.
void load(HtmlSubDoc *sub)
{
    sub->path = QStringLiteral("/") + HtmlBenchSurface::path();
    sub->tree = HtmlDocument::fromBytes(project().page);
    sub->tree->setKeepsPageCopies(false);
    HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
}

// The editor's Update Document on the page: its undo units.
QList<HtmlEditUndo::Unit> update(HtmlSubDoc *sub)
{
    HtmlTreeTransaction transaction;
    HtmlModelCommands::UpdateDocumentStep(transaction, *sub, &project().doc, nullptr);
    return transaction.take();
}

void BM_UpdateDocumentTags(benchmark::State &state)
{
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(project().page);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        QString error;
        if (!UpdateDocumentTags(&project().doc, *page, QString(), nullptr, &error))
            state.SkipWithError("update failed");
        times.push_back(timer.nsecsElapsed() / 1e6);
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
    state.counters["median ms"] = BenchMedian(times);
    state.counters["page KB"] = double(project().page.size()) / 1024.0;
}

void BM_UpdateDocumentToTree(benchmark::State &state)
{
    std::vector<double> times;
    qsizetype units = 0;
    for (auto _ : state) {
        state.PauseTiming();
        HtmlSubDoc sub;
        load(&sub);
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        units = update(&sub).size();
        times.push_back(timer.nsecsElapsed() / 1e6);
        state.PauseTiming();
        sub.tree.reset();
        state.ResumeTiming();
    }
    state.counters["median ms"] = BenchMedian(times);
    state.counters["units"] = double(units);
}

// The surface showing the page before the update, and the update's units.
struct Shown
{
    HtmlSubDoc sub;
    QList<HtmlEditUndo::Unit> units;
    std::unique_ptr<HtmlBenchSurface> surface;

    explicit Shown(HtmlBenchSurface::Kind kind = HtmlBenchSurface::Kind::Editor) : kind(kind)
    {
        load(&sub);
        surface = std::make_unique<HtmlBenchSurface>(*sub.tree, QString(), kind);
        units = update(&sub);
    }
    // The editor's patch: the units done, or undone; on the bare engine,
    // the same states given with nothing of the bridge's.
    QString patch(bool undone) const
    {
        if (kind == HtmlBenchSurface::Kind::Bare)
            return barePatch(undone);
        HtmlSurfacePatch patch(QStringLiteral("/"));
        for (const HtmlEditUndo::Unit &unit : units)
            patch.add(unit, undone);
        return patch.script();
    }

private:
    HtmlBenchSurface::Kind kind;

    QString barePatch(bool undone) const
    {
        QJsonArray patches;
        for (const HtmlEditUndo::Unit &unit : units) {
            const HtmlSurfaceIds::ElementState &state = undone ? unit.before : unit.after;
            QJsonArray attributes;
            for (const auto &[name, value] : state.attributes)
                attributes.append(QJsonArray{name, value});
            patches.append(QJsonArray{QString::number(unit.element), attributes,
                                      unit.before.content != unit.after.content
                                          ? QJsonValue(state.content)
                                          : QJsonValue()});
        }
        return HtmlBenchSurface::barePatch(patches);
    }
};

// "to frame ms" goes on to the end of the frame that shows the patch.
void updateToSurface(benchmark::State &state, HtmlBenchSurface::Kind kind)
{
    Shown shown(kind);
    const QString done = shown.patch(false);
    const QString undone = shown.patch(true);
    shown.surface->settle();
    const double wholeLayout = shown.surface->wholeLayout();
    std::vector<double> times, patches, layouts, frames;
    bool undo = false;
    for (auto _ : state) {
        shown.surface->settle();
        QElapsedTimer timer;
        timer.start();
        const HtmlBenchSurface::Timing timing = shown.surface->patchAndLayOut(undo ? undone : done);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (timing.answer.toInt() != shown.units.size())
            state.SkipWithError("the surface did not patch every element");
        patches.push_back(timing.patch);
        layouts.push_back(timing.layout);
        state.PauseTiming();
        shown.surface->settle();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        state.ResumeTiming();
        undo = !undo;
    }
    state.counters["median ms"] = BenchMedian(times);
    state.counters["patch ms"] = BenchMedian(patches);
    state.counters["layout ms"] = BenchMedian(layouts);
    state.counters["to frame ms"] = BenchMedian(frames);
    state.counters["whole page layout ms"] = wholeLayout;
    state.counters["script KB"] = double(done.size()) / 1024.0;
}

void BM_UpdateDocumentToSurface(benchmark::State &state)
{
    updateToSurface(state, HtmlBenchSurface::Kind::Editor);
}

// The same states given by the web engine alone, no bridge: the engine's
// floor.
void BM_UpdateDocumentToBareSurface(benchmark::State &state)
{
    updateToSurface(state, HtmlBenchSurface::Kind::Bare);
}

// As the editor patched before: one script call per element.
void BM_UpdateDocumentToSurfaceOneCallPerElement(benchmark::State &state)
{
    Shown shown;
    std::vector<double> times;
    bool undo = false;
    for (auto _ : state) {
        shown.surface->settle();
        QElapsedTimer timer;
        timer.start();
        for (const HtmlEditUndo::Unit &unit : std::as_const(shown.units)) {
            HtmlSurfacePatch patch(QStringLiteral("/"));
            patch.add(unit, undo);
            shown.surface->send(patch.script());
        }
        if (shown.surface->patchAndLayOut(QStringLiteral("0")).answer.toInt() != 0)
            state.SkipWithError("the surface did not answer");
        times.push_back(timer.nsecsElapsed() / 1e6);
        undo = !undo;
    }
    state.counters["median ms"] = BenchMedian(times);
}

BENCHMARK(BM_UpdateDocumentTags)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_UpdateDocumentToTree)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_UpdateDocumentToSurface)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_UpdateDocumentToBareSurface)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(7)
    ->UseRealTime();
BENCHMARK(BM_UpdateDocumentToSurfaceOneCallPerElement)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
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
