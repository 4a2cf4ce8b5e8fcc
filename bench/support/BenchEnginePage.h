#pragma once

#include "HtmlLargePages.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QWebEnginePage;
class QWebEngineView;
class QWidget;

namespace benchmark {
class State;
}

// What the benchmarks of the editor's surface do with a web engine page, the
// same way whether the page is the editor's or a bare one.
namespace BenchEnginePage {

// Runs typeAndUndo on each page shape as a benchmark of its own (BM_Table,
// BM_Paragraphs, BM_SiteIndex: one iteration, wall-clock time), each in
// fresh processes (BenchFreshProcess). The engine shares the windows' OpenGL
// contexts (as the program starts it), the process gets a home of its own,
// and the engine runs with the garbage collection callable
// (BenchEngineMemory) and the switches to compare given in
// KALV_BENCH_ENGINE_FLAGS. The exit code.
int runPageShapes(int argc, char **argv,
                  void (*typeAndUndo)(benchmark::State &, HtmlLargePages::Shape));

// The script's value, run in the application's world.
QVariant run(QWebEnginePage *page, const QString &script);

// Where keys for the view's page go: its focus proxy.
QWidget *keyTarget(QWebEngineView *view);

// The caret put at the end of the text of the element a CSS selector finds
// ("#c2500", "h1").
void placeCaretAtEnd(QWebEnginePage *page, const QString &selector);
// The same with the view focused, once its page holds the focus; false
// when it never does.
bool focusAtEndOf(QWebEngineView *view, const QString &selector);

// The figure of a series of keys: the upper of its middle values (for an
// even count the slower of the two); 0 for none.
double middleOf(std::vector<double> values);

// The block of the page that holds the caret, as far as the caret moves
// between the heading and the block below it care.
enum class CaretBlock {
    Heading,
    BelowHeading,
    Elsewhere
};

// Down and Up by turns between the page's heading and the block below it
// (the heading scrolled into view, the caret at its end first), each move
// timed until the program learns the caret's new block: reports() counts
// what the page told of the selection, caretBlock() where the last told
// put the caret. Counts caret move ms (median of 10 moves), caret move max
// ms, caret moves told (fewer than 10 when a move was never told within
// 20 s or went astray; no time then is -1) and caret moves astray (a move
// told into a block other than the one it aims at, which ends the series).
void timeCaretMoves(benchmark::State &state, QWebEngineView *view,
                    const std::function<int()> &reports,
                    const std::function<CaretBlock()> &caretBlock);

// Where the first view's time went, from the engine's timings of the page:
// ready1 request ms (opened, an epoch time in ms, to the engine's request),
// served, parsed, bridge (to readyAt) and complete.
void countLoadSteps(benchmark::State &state, QWebEnginePage *page, qint64 opened, qint64 readyAt);

} // namespace BenchEnginePage
