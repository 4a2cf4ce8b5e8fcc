// Paste in the HTML editor on a page of about 1 MB with 5 000 own elements:
// a fragment of about 100 KB copied from a page of another folder
// (paragraphs with pictures and links) is made fit for the page, then put in
// at a caret in the middle of the page as one undo unit, and the state the
// surface is patched with is made (to tree); the editor's patch of that
// state then goes to a web view in design mode showing the page, which lays
// the page out again (to surface). The surface serves the fragment's
// pictures, small GIF files in the site's picture folder, as the editor
// does; it is also timed with every picture refused (what the engine's
// requests cost without our serving) and without pictures, and until every
// picture has come.
// Each figure is the median of its iterations ("median ms"). Every
// benchmark runs alone in fresh processes, several times (--fresh_runs=N;
// 0: all in this process), and the table gives the median over the runs with
// the machine's load average.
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

#include "DiagPicture.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr qsizetype FragmentSize = 100 * 1024;
constexpr int SurfaceIterations = 7;

// The copied fragment; with pictures from set `pictures` (none when
// negative), each set naming files of its own so that the surface has
// never seen them.
QString fragment(int pictures)
{
    QString html;
    for (int i = 0; html.size() < FragmentSize; ++i)
        html += QStringLiteral("<p>Copied text %1 with <b>bold</b>, a <a href=\"page%1.htm\">link"
                               "</a> and a picture%2</p>\n")
                    .arg(i)
                    .arg(pictures >= 0 ? QStringLiteral(" <img src=\"../img_gen/pic%1_%2.gif\">")
                                             .arg(pictures)
                                             .arg(i)
                                       : QString());
    return html;
}

// A site folder holding "site/img_gen/pic<set>_<i>.gif" for every picture
// of the fragment's sets: small indexed pictures as the site's own.
struct PictureSite
{
    QTemporaryDir root;

    PictureSite()
    {
        const QString folder = root.filePath(QStringLiteral("site/img_gen"));
        QDir().mkpath(folder);
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(Qt::darkBlue);
        painter.drawRect(4, 4, 55, 39);
        painter.drawLine(4, 4, 59, 43);
        painter.end();
        const QImage indexed = picture.convertToFormat(QImage::Format_Indexed8);
        const qsizetype count = fragment(0).count(QLatin1String("<img"));
        for (int set = 0; set < SurfaceIterations; ++set) {
            for (qsizetype i = 0; i < count; ++i) {
                QString error;
                const QString file = folder + QStringLiteral("/pic%1_%2.gif").arg(set).arg(i);
                if (!DiagPicture::SaveGif(indexed, file, &error))
                    qFatal("%s", qPrintable(error));
            }
        }
    }
};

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

HtmlFragment copiedFragment(int pictures = 0)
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

// The editor's patch of a paste, and of its Undo.
struct PasteScripts
{
    QString done;
    QString undone;
};

// The same states given to the page by the bare engine.
QString barePatch(const HtmlEditUndo::Unit &unit, bool undone)
{
    const HtmlSurfaceIds::ElementState &state = undone ? unit.before : unit.after;
    QJsonArray attributes;
    for (const auto &[name, value] : state.attributes)
        attributes.append(QJsonArray{name, value});
    QJsonArray patches;
    patches.append(QJsonArray{QString::number(unit.element), attributes, state.content});
    return HtmlBenchSurface::barePatch(patches);
}

// A key typed at the end of the pasted content once the surface drew the
// paste: the key's command and layout, in milliseconds.
constexpr auto KeyAfterPaste =
    QLatin1String("(function () { var t0 = performance.now(); var el = document.querySelector("
                  " '[data-kid=\"%1\"]'); var range = document.createRange();"
                  " range.selectNodeContents(el); range.collapse(false); var sel = getSelection();"
                  " sel.removeAllRanges(); sel.addRange(range);"
                  " document.dispatchEvent(new KeyboardEvent('keydown', { key: 'k' }));"
                  " document.execCommand('insertText', false, 'k');"
                  " document.body.offsetHeight; return performance.now() - t0; })()");

// Each iteration pastes pictures the surface has not loaded yet. served
// 1: served from the site's files; 2: refused; 0: the fragment without
// pictures. "to frame ms" goes on to the end of the frame that shows the
// paste; on the editor's surface, a key typed right after that frame is
// timed apart ("key after ms", its command and layout; "key to frame ms").
void pasteToSurface(benchmark::State &state, int served, int paragraphs,
                    HtmlBenchSurface::Kind kind = HtmlBenchSurface::Kind::Editor)
{
    const bool bare = kind == HtmlBenchSurface::Kind::Bare;
    static PictureSite site;
    const QByteArray bytes = HtmlBenchPage(paragraphs);
    std::vector<PasteScripts> scripts;
    uint64_t element = 0;
    for (int set = 0; set < SurfaceIterations; ++set) {
        Pasted pasted;
        load(bytes, &pasted);
        if (!paste(copiedFragment(served != 0 ? set : -1), &pasted)) {
            state.SkipWithError("nothing pasted");
            return;
        }
        HtmlSurfacePatch done(QStringLiteral("/"));
        done.add(pasted.unit);
        HtmlSurfacePatch undone(QStringLiteral("/"));
        undone.add(pasted.unit, true);
        if (bare)
            scripts.push_back({barePatch(pasted.unit, false), barePatch(pasted.unit, true)});
        else
            scripts.push_back({done.script(), undone.script()});
        element = pasted.unit.element;
    }
    // The page as the surface shows it before the paste.
    const std::unique_ptr<HtmlDocument> shown = HtmlDocument::fromBytes(bytes);
    uint64_t nextId = 1;
    HtmlSurfaceIds::assign(*shown, &nextId);
    HtmlBenchSurface surface(*shown, site.root.path(), kind);
    surface.setServesFiles(served != 2);
    surface.settle();
    const double wholeLayout = surface.wholeLayout();
    surface.takeAsked();
    std::vector<double> times, patches, layouts, starts, answers, pictures, asked, serving;
    std::vector<double> frames, keys, keyFrames;
    const QString key = QString(KeyAfterPaste).arg(element);
    size_t iteration = 0;
    for (auto _ : state) {
        const PasteScripts &paste = scripts[iteration++ % scripts.size()];
        QElapsedTimer timer;
        timer.start();
        const HtmlBenchSurface::Timing timing = surface.patchAndLayOut(paste.done);
        times.push_back(timer.nsecsElapsed() / 1e6);
        if (timing.answer.toInt() != 1)
            state.SkipWithError("the surface has no such paragraph");
        patches.push_back(timing.patch);
        layouts.push_back(timing.layout);
        starts.push_back(timing.toStart);
        answers.push_back(timing.toAnswer);
        state.PauseTiming();
        surface.settle();
        frames.push_back(timer.nsecsElapsed() / 1e6);
        if (!bare) {
            QElapsedTimer keyTimer;
            keyTimer.start();
            keys.push_back(surface.run(key).toDouble());
            surface.settle();
            keyFrames.push_back(keyTimer.nsecsElapsed() / 1e6);
        }
        surface.waitForPictures();
        pictures.push_back(timer.nsecsElapsed() / 1e6);
        const auto [files, ms] = surface.takeAsked();
        asked.push_back(files);
        serving.push_back(ms);
        surface.settle();
        surface.patchAndLayOut(paste.undone);
        surface.settle();
        state.ResumeTiming();
    }
    state.counters["median ms"] = BenchMedian(times);
    state.counters["patch ms"] = BenchMedian(patches);
    state.counters["layout ms"] = BenchMedian(layouts);
    state.counters["whole page layout ms"] = wholeLayout;
    state.counters["to start ms"] = BenchMedian(starts);
    state.counters["to answer ms"] = BenchMedian(answers);
    state.counters["all pictures ms"] = BenchMedian(pictures);
    state.counters["files asked"] = BenchMedian(asked);
    state.counters["serving ms"] = BenchMedian(serving);
    state.counters["script KB"] = double(scripts.front().done.size()) / 1024.0;
    state.counters["to frame ms"] = BenchMedian(frames);
    if (!bare) {
        state.counters["key after ms"] = BenchMedian(keys);
        state.counters["key to frame ms"] = BenchMedian(keyFrames);
    }
}

void BM_PastedFragmentToSurface(benchmark::State &state)
{
    pasteToSurface(state, int(state.range(0)), 5000);
}

// The same paste by the web engine alone, no bridge: the engine's floor.
void BM_PastedFragmentToBareSurface(benchmark::State &state)
{
    pasteToSurface(state, int(state.range(0)), 5000, HtmlBenchSurface::Kind::Bare);
}

// The same paste into a page of 50 paragraphs: what of its layout is the
// pasted content's own, whatever the page's length.
void BM_PastedFragmentToShortPage(benchmark::State &state)
{
    pasteToSurface(state, 1, 50);
}

BENCHMARK(BM_PasteFragmentIntoPage)->Unit(benchmark::kMillisecond)->Iterations(7)->UseRealTime();
BENCHMARK(BM_PastedFragmentToSurface)
    ->Arg(1)
    ->Arg(2)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(SurfaceIterations)
    ->UseRealTime();
BENCHMARK(BM_PastedFragmentToBareSurface)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(SurfaceIterations)
    ->UseRealTime();
BENCHMARK(BM_PastedFragmentToShortPage)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(SurfaceIterations)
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
