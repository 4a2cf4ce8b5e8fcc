/*
 * Drives a web engine page from a benchmark: scripts run in it as if synchronous, the caret is
 * placed by script, and real key events are timed until the program learns of their effect. run()
 * carries the rest, since the caret, focus and load-step functions get their answers from the page
 * through it. runPageShapes prepares the environment, registers one benchmark per page shape and
 * leaves it to BenchFreshProcess which process runs them. Results leave as counters on the
 * benchmark's state, with -1 where no caret move could be timed.
 */
#include "BenchEnginePage.h"

#include "BenchFreshProcess.h"
#include "ComposedApp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace BenchEnginePage {

namespace {

// Before the application object exists; the home lives as long as the
// returned folder.
std::unique_ptr<QTemporaryDir> prepareProcess()
{
    // Qt takes this attribute into account only when it is set before the application object is
    // constructed.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto home = std::make_unique<QTemporaryDir>();
    qputenv("HOME", home->path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home->path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home->path().toLocal8Bit());
    // Extra switches follow the fixed ones after a space: "--foo" gives "--no-sandbox
    // --js-flags=--expose-gc --foo". Without expose-gc the script in BenchEngineMemory::collected
    // finds no gc function and collects nothing.
    const QByteArray extra = qgetenv("KALV_BENCH_ENGINE_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--no-sandbox --js-flags=--expose-gc" + (extra.isEmpty() ? QByteArray() : ' ' + extra));
    return home;
}

} // namespace

int runPageShapes(int argc, char **argv,
                  void (*typeAndUndo)(benchmark::State &, HtmlLargePages::Shape))
{
    // Held in a variable until the benchmarks have run: the folder is deleted with this object.
    const std::unique_ptr<QTemporaryDir> home = prepareProcess();
    for (const auto &[name, shape] : {std::pair{"BM_Table", HtmlLargePages::Table},
                                      std::pair{"BM_Paragraphs", HtmlLargePages::Paragraphs},
                                      std::pair{"BM_SiteIndex", HtmlLargePages::SiteIndex}}) {
        // Real time is used because the engine works largely in other processes, whose effort this
        // process's CPU time would miss. The capture is written shape = shape because a structured
        // binding cannot be captured by its plain name before C++20.
        benchmark::RegisterBenchmark(
            name,
            [typeAndUndo, shape = shape](benchmark::State &state) { typeAndUndo(state, shape); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    }
    return BenchFreshProcess::run(argc, argv);
}

// runJavaScript answers later through its callback, so the function waits up to 60 s for the done
// flag. After a timeout the result is an invalid QVariant, which callers read as false or as an
// empty list.
QVariant run(QWebEnginePage *page, const QString &script)
{
    QVariant result;
    bool done = false;
    page->runJavaScript(script, QWebEngineScript::ApplicationWorld, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    ComposedApp::waitFor([&] { return done; }, 60000);
    return result;
}

QWidget *keyTarget(QWebEngineView *view)
{
    return view->focusProxy() ? view->focusProxy() : view;
}

// Collapsing the range with false leaves an empty selection at its end, which is the caret. The
// selector is pasted between single quotes, so it must not contain any itself. If it matches
// nothing, the script throws before the old selection is removed.
void placeCaretAtEnd(QWebEnginePage *page, const QString &selector)
{
    run(page, QStringLiteral("(function () { window.focus(); var r = document.createRange();"
                             " r.selectNodeContents(document.querySelector('%1'));"
                             " r.collapse(false); var s = getSelection(); s.removeAllRanges();"
                             " s.addRange(r); return true; })()")
                  .arg(selector));
}

// The caret is placed first, then the focus is requested again at each check until the document
// itself reports it.
bool focusAtEndOf(QWebEngineView *view, const QString &selector)
{
    view->setFocus();
    placeCaretAtEnd(view->page(), selector);
    return ComposedApp::waitFor(
        [&] {
            view->setFocus();
            return run(view->page(), QStringLiteral("document.hasFocus()")).toBool();
        },
        60000);
}

// Takes a copy, so sorting leaves the caller's order alone. For 4, 1, 3, 2 the sorted index 4 / 2
// = 2 gives 3.
double middleOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void timeCaretMoves(benchmark::State &state, QWebEngineView *view,
                    const std::function<int()> &reports,
                    const std::function<CaretBlock()> &caretBlock)
{
    constexpr int Moves = 10;
    run(view->page(), QStringLiteral("document.querySelector('h1').scrollIntoView(); true"));
    focusAtEndOf(view, QStringLiteral("h1"));
    QWidget *keys = keyTarget(view);
    std::vector<double> moves;
    QElapsedTimer timer;
    // The moves start only once the program has heard that the caret is in the heading. If that
    // report never comes, the loop is not entered and the times stay -1.
    bool told = ComposedApp::waitFor([&] { return caretBlock() == CaretBlock::Heading; }, 20000);
    int astray = 0;
    for (int m = 0; told && m < Moves; ++m) {
        const bool down = m % 2 == 0;
        const CaretBlock from = down ? CaretBlock::Heading : CaretBlock::BelowHeading;
        const CaretBlock to = down ? CaretBlock::BelowHeading : CaretBlock::Heading;
        // The count is read before the key is sent, so a report already received cannot end this
        // move.
        const int before = reports();
        timer.start();
        QTest::keyClick(keys, down ? Qt::Key_Down : Qt::Key_Up);
        // The first report of a block other than the one left ends the
        // move, wherever it put the caret.
        told =
            ComposedApp::waitFor([&] { return reports() > before && caretBlock() != from; }, 20000);
        // Clearing told ends the loop and keeps this move's time out of the figures. A timeout
        // ends it too, but leaves astray at 0.
        if (told && caretBlock() != to) {
            told = false;
            ++astray;
        }
        if (told)
            moves.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // A move never told, or told elsewhere, leaves the caret where the
    // next one does not expect it: the moves stop there, and the figures
    // say so.
    state.counters["caret moves told"] = double(moves.size());
    state.counters["caret moves astray"] = astray;
    state.counters["caret move ms"] = moves.empty() ? -1 : middleOf(moves);
    state.counters["caret move max ms"] =
        moves.empty() ? -1 : *std::max_element(moves.begin(), moves.end());
}

// The page's timings are epoch milliseconds, so opened and readyAt must be as well. With opened
// 1000, steps 1040, 1050, 1200, 1300 and readyAt 1260, the figures are request 40, served 10,
// parsed 150, bridge 60 and complete 100. Bridge and complete both count from domInteractive, so
// they overlap and must not be added up.
void countLoadSteps(benchmark::State &state, QWebEnginePage *page, qint64 opened, qint64 readyAt)
{
    const QVariantList steps =
        run(page, QStringLiteral("(function () { var t = performance.timing;"
                                 " return [t.fetchStart, t.responseEnd, t.domInteractive,"
                                 " t.domComplete]; })()"))
            .toList();
    if (steps.size() != 4)
        return;
    state.counters["ready1 request ms"] = steps[0].toDouble() - opened;
    state.counters["ready1 served ms"] = steps[1].toDouble() - steps[0].toDouble();
    state.counters["ready1 parsed ms"] = steps[2].toDouble() - steps[1].toDouble();
    state.counters["ready1 bridge ms"] = readyAt - steps[2].toDouble();
    state.counters["ready1 complete ms"] = steps[3].toDouble() - steps[2].toDouble();
}

} // namespace BenchEnginePage
