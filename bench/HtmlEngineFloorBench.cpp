// The floor under HtmlEditorKeyBench's figures: what the web engine alone
// costs on the same pages (tests/support/HtmlLargePages.h). A bare web view
// with the editor's engine profile, switches and page settings, but no
// bridge and no program, shows the page in design mode; a script of its own
// in the application's world (where and when the bridge runs) tells the
// program what it needs through the page's console. Measured as the editor
// is measured, per page shape:
//   ready1 ms   opening to the page switched to editing and the program
//               told so, the web engine's start included; ready1 ... ms
//               where that time went, as HtmlEditorKeyBench splits it
//   ready2 ms   a second view of a page of the same shape to ready
//   key ms      a key pressed (to the view's focus proxy) to the program
//               told, from the page's input event, that the block holds
//               the character (median of 30 keys; key max the slowest);
//               key in page ms the same to the input event itself
//   undo ms     the engine's own undo (Ctrl+Z) to the page showing the
//               text without the keys (asked as the editor's benchmark
//               asks); undo keys how many keys it took back
//   caret move ms   Down or Up between the page's heading and the block
//               below it to the program told of the caret's new place
//               (median of 10 moves, taken last, the second view open;
//               told and astray as HtmlEditorKeyBench counts them)
//   PSS MB ...  the memory figures of HtmlEditorKeyBench (BenchEngineMemory)
// Each shape runs alone in fresh processes (--fresh_runs=N, default 5).
#include "BenchEngineMemory.h"
#include "BenchEnginePage.h"
#include "HtmlLargePages.h"

#include "ComposedApp.h"

#include "HtmlEditEngine.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using HtmlLargePages::Shape;

constexpr int Keys = 30;
// The size of the editor's surface in the composed program's window,
// offscreen: what the engine lays out and paints at once.
constexpr QSize SurfaceSize(619, 519);

double epochMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// Switches the page to editing as the bridge does, and tells the program
// through the console: "ready" once; "input <epoch ms> <text>" at each input
// event with the text of the block the keys go into; "selection heading",
// "selection below" (the block after the heading) or "selection other" at
// each selection change, by where the caret is.
QString pageScript(Shape shape)
{
    return QStringLiteral(
               "(function () {"
               " 'use strict';"
               " document.designMode = 'on';"
               " var target = document.getElementById('%1');"
               " var block = %2 ? target.parentNode : target;"
               " var heading = document.querySelector('h1');"
               " document.addEventListener('input', function () {"
               "   console.log('input ' + (performance.timeOrigin + performance.now())"
               "               + ' ' + block.textContent);"
               " }, true);"
               " document.addEventListener('selectionchange', function () {"
               "   var anchor = getSelection().anchorNode;"
               "   console.log('selection ' + (!anchor ? 'other'"
               "               : heading.contains(anchor) ? 'heading'"
               "               : heading.nextElementSibling.contains(anchor) ? 'below' : 'other'));"
               " });"
               " console.log('ready');"
               "})();")
        .arg(HtmlLargePages::typingTarget(shape), HtmlLargePages::typedIntoParent(shape)
                                                      ? QStringLiteral("true")
                                                      : QStringLiteral("false"));
}

// A bare page that keeps what its script last told.
class FloorPage : public QWebEnginePage
{
public:
    FloorPage(QWebEngineProfile *profile, Shape shape, QObject *parent)
        : QWebEnginePage(profile, parent)
    {
        HtmlEditEngine::setUpSurfacePage(this);
        QWebEngineScript script;
        script.setSourceCode(pageScript(shape));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentReady);
        script.setRunsOnSubFrames(false);
        scripts().insert(script);
    }

    bool ready = false;
    int inputs = 0;
    double inputAt = 0; // the page's epoch time of the last input event
    QString text;       // the block's text then
    int selections = 0;
    BenchEnginePage::CaretBlock caretBlock = BenchEnginePage::CaretBlock::Elsewhere;

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int,
                                  const QString &) override
    {
        if (message == QLatin1String("ready")) {
            ready = true;
        } else if (message.startsWith(QLatin1String("input "))) {
            inputAt = message.section(QLatin1Char(' '), 1, 1).toDouble();
            text = message.section(QLatin1Char(' '), 2);
            ++inputs;
        } else if (message.startsWith(QLatin1String("selection "))) {
            const QString block = message.section(QLatin1Char(' '), 1, 1);
            caretBlock = block == QLatin1String("heading") ? BenchEnginePage::CaretBlock::Heading
                         : block == QLatin1String("below")
                             ? BenchEnginePage::CaretBlock::BelowHeading
                             : BenchEnginePage::CaretBlock::Elsewhere;
            ++selections;
        }
    }
};

// Serves the page under any name, as the editor serves its tree.
class FloorSite : public HtmlSurfaceSource
{
public:
    explicit FloorSite(const QByteArray &page) : m_page(page) {}
    QString surfaceRoot() const override { return m_root.path(); }
    bool serveSurface(const QString &, QByteArray *bytes, QByteArray *mimeType) override
    {
        *bytes = m_page;
        *mimeType = "text/html;charset=utf-8";
        return true;
    }

private:
    QTemporaryDir m_root;
    QByteArray m_page;
};

struct FloorView
{
    std::unique_ptr<QWebEngineView> view;
    FloorPage *page = nullptr;
};

// A view opened on the page at name and shown, its page not yet ready.
FloorView open(Shape shape, const QString &host, const QString &name)
{
    FloorView opened;
    opened.view = std::make_unique<QWebEngineView>();
    opened.page = new FloorPage(HtmlEditEngine::profile(), shape, opened.view.get());
    opened.view->setPage(opened.page);
    opened.view->resize(SurfaceSize);
    opened.view->show();
    opened.view->setUrl(QUrl(HtmlEditEngine::surfaceUrl(host, name)));
    return opened;
}

void typeAndUndo(benchmark::State &state, Shape shape)
{
    FloorSite site(HtmlLargePages::page(shape));
    const QString host = HtmlEditEngine::registerSource(&site);
    const QString target = HtmlLargePages::typingTarget(shape);
    const QString block =
        QStringLiteral("document.getElementById('%1')%2.textContent")
            .arg(target, HtmlLargePages::typedIntoParent(shape) ? QStringLiteral(".parentNode")
                                                                : QString());
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        const FloorView first = open(shape, host, QStringLiteral("first.htm"));
        if (!ComposedApp::waitFor([&] { return first.page->ready; }, 300000)) {
            state.SkipWithError("the first view was not ready");
            return;
        }
        state.counters["ready1 ms"] = double(timer.nsecsElapsed()) / 1e6;
        BenchEnginePage::countLoadSteps(state, first.page, opened,
                                        QDateTime::currentMSecsSinceEpoch());
        ComposedApp::waitFor([] { return false; }, 500); // the first paint settles
        const BenchEngineMemory firstMemory = BenchEngineMemory::collected({first.page});

        BenchEnginePage::focusAtEndOf(first.view.get(), QLatin1Char('#') + target);
        const QString before = BenchEnginePage::run(first.page, block).toString();
        QWidget *keys = BenchEnginePage::keyTarget(first.view.get());
        std::vector<double> keyMs;
        std::vector<double> inPageMs;
        for (int k = 0; k < Keys; ++k) {
            const QString wanted = before + QString(k + 1, QLatin1Char('x'));
            timer.restart();
            const double pressed = epochMs();
            QTest::keyClick(keys, Qt::Key_X);
            if (!ComposedApp::waitFor([&] { return first.page->text == wanted; }, 60000)) {
                state.SkipWithError("a key did not reach the page");
                return;
            }
            keyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
            inPageMs.push_back(first.page->inputAt - pressed);
        }
        state.counters["key ms"] = BenchEnginePage::middleOf(keyMs);
        state.counters["key max ms"] = *std::max_element(keyMs.begin(), keyMs.end());
        state.counters["key in page ms"] = BenchEnginePage::middleOf(inPageMs);

        const QString typed = first.page->text;
        timer.restart();
        QTest::keyClick(keys, Qt::Key_Z, Qt::ControlModifier);
        ComposedApp::waitFor(
            [&] { return BenchEnginePage::run(first.page, block).toString() != typed; }, 60000);
        state.counters["undo ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["undo keys"] =
            double(typed.size() - BenchEnginePage::run(first.page, block).toString().size());
        ComposedApp::waitFor([] { return false; }, 500);
        const BenchEngineMemory typedMemory = BenchEngineMemory::collected({first.page});

        timer.restart();
        const FloorView second = open(shape, host, QStringLiteral("second.htm"));
        if (!ComposedApp::waitFor([&] { return second.page->ready; }, 300000)) {
            state.SkipWithError("the second view was not ready");
            return;
        }
        state.counters["ready2 ms"] = double(timer.nsecsElapsed()) / 1e6;
        ComposedApp::waitFor([] { return false; }, 500);
        BenchEngineMemory::count(state, firstMemory, typedMemory,
                                 BenchEngineMemory::collected({first.page, second.page}));
        BenchEnginePage::timeCaretMoves(
            state, first.view.get(), [&] { return first.page->selections; },
            [&] { return first.page->caretBlock; });
    }
    HtmlEditEngine::unregisterSource(host);
}

} // namespace

int main(int argc, char **argv)
{
    return BenchEnginePage::runPageShapes(argc, argv, typeAndUndo);
}
