// The HTML editor on pages of about 1 MB (tests/support/HtmlLargePages.h), as
// its user meets it in the composed program, offscreen: the page opened in an
// editor view, keys typed into the surface (real key events to its focus
// proxy), one undo, and a second view. Figures per page shape:
//   ready1 ms   opening to the surface ready, the web engine's start included
//   ready to key ms   a key typed as the first view becomes ready (at the
//               caret the view puts then) to the tree holding it, counted
//               from the last moment before ready that the program's
//               thread was free (what the ready handlers take is in it)
//   ready2 ms   a second view of a page of the same shape to ready
//   ready1 ... ms   where the first view's time goes: to the engine's
//               request of the page (the engine's start, the program's
//               reading of the page), the page served, the page parsed,
//               and from there to ready (the bridge's start and the
//               program's answer); ready1 complete ms is the part of the
//               last until the engine calls the page complete (its first
//               layout of the whole page)
//   key ms      a key pressed to the tree holding the character (median of
//               30 keys; key max the slowest); report chars what a key's
//               report carries on average
//   report ms   one report of the bridge (the changed element and the
//               selection) to its undo unit, the program's side alone
//   undo ms     Undo to the surface showing the text as it was
//   undo in measure ms   (table) the same for an undo that comes while the
//               long tables' widths are measured again
//   PSS MB      memory of the program and its engine processes with the
//               first view; keys MB what 30 keys and the undo added; view2
//               MB what the second view added; renderers the engine's
//               renderer processes with both views open; program MB,
//               program keys MB and program view2 MB the same for the
//               program's own process; renderer MB, gpu MB and engine
//               other MB the first view's memory in the engine's renderer,
//               its GPU process and the rest of its processes, renderer
//               view2 MB what the second view added to the renderer
// Each shape runs alone in fresh processes (--fresh_runs=N, default 5); the
// table gives the median over the runs.
#include "BenchFreshProcess.h"
#include "HtmlLargePages.h"

#include "ComposedApp.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlEditBridge.h"
#include "HtmlSurfaceIds.h"

#include "CProjDoc.h"
#include "CommandId.h"
#include "HtmlDocument.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using HtmlLargePages::Shape;

constexpr int Keys = 30;

// The processes whose parent is pid.
QList<qint64> childProcesses(qint64 pid)
{
    QList<qint64> children;
    const QStringList all =
        QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &entry : all) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1).toLongLong() == pid)
            children.append(entry.toLongLong());
    }
    return children;
}

// The proportional memory of a process and all its descendants (or of the
// process alone), in MB.
double pssMb(qint64 pid, bool descendants = true)
{
    double kb = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : rollup.readAll().split('\n')) {
            if (line.startsWith("Pss:"))
                kb += line.mid(4).trimmed().split(' ').value(0).toDouble();
        }
    }
    if (descendants) {
        for (qint64 child : childProcesses(pid))
            kb += pssMb(child) * 1024.0;
    }
    return kb / 1024.0;
}

// The engine's renderer processes below a process: those its zygote forked
// (their command line is the zygote's until they rename themselves).
int renderers(qint64 pid, bool parentIsZygote = false)
{
    int count = 0;
    for (qint64 child : childProcesses(pid)) {
        if (parentIsZygote) {
            ++count;
            continue;
        }
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(child));
        const bool zygote =
            command.open(QIODevice::ReadOnly) && command.readAll().contains("--type=zygote");
        count += renderers(child, zygote);
    }
    return count;
}

// The proportional memory of the engine's processes below pid by their
// kind ("renderer", "gpu-process", "utility", "zygote"), in MB: what the
// page costs in the renderer apart from the engine's fixed processes.
// (A renderer's command line is its zygote's until it renames itself: what
// the zygote forked is taken for a renderer.)
QHash<QByteArray, double> engineMbByKind(qint64 pid, bool parentIsZygote = false)
{
    QHash<QByteArray, double> mb;
    for (qint64 child : childProcesses(pid)) {
        QFile command(QStringLiteral("/proc/%1/cmdline").arg(child));
        QByteArray kind = "other";
        if (command.open(QIODevice::ReadOnly)) {
            for (const QByteArray &argument : command.readAll().split('\0')) {
                if (argument.startsWith("--type="))
                    kind = argument.mid(7);
            }
        }
        if (parentIsZygote)
            kind = "renderer";
        mb[kind] += pssMb(child, false);
        const QHash<QByteArray, double> below = engineMbByKind(child, kind == "zygote");
        for (auto it = below.begin(); it != below.end(); ++it)
            mb[it.key()] += it.value();
    }
    return mb;
}

QVariant js(CHtmlEditViewZun2 *view, const QString &script)
{
    QVariant result;
    bool done = false;
    view->surface()->page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                           [&](const QVariant &value) {
                                               result = value;
                                               done = true;
                                           });
    ComposedApp::waitFor([&] { return done; }, 60000);
    return result;
}

// The memory of the program and its engine once the engine's garbage of
// every open view is collected.
double pssCollected(const std::vector<CHtmlEditViewZun2 *> &views)
{
    for (CHtmlEditViewZun2 *view : views)
        js(view, QStringLiteral("typeof gc === 'function' && (gc(), true)"));
    ComposedApp::waitFor([] { return false; }, 500);
    return pssMb(QCoreApplication::applicationPid());
}

bool waitReady(CHtmlEditViewZun2 *view)
{
    if (!view)
        return false;
    QSignalSpy ready(view, &CHtmlEditViewZun2::ready);
    return view->isReady() || ready.wait(300000) || view->isReady();
}

HtmlElement byId(const HtmlDocument *doc, const QString &id)
{
    for (const HtmlElement &element : doc->all())
        if (element.attribute(QStringLiteral("id")) == id)
            return element;
    return HtmlElement();
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void typeAndUndo(benchmark::State &state, Shape shape)
{
    ComposedApp app;
    app.useHtmlEditor();
    CProjDoc *doc = app.newProject(QStringLiteral("Pages"));
    if (!doc) {
        state.SkipWithError("no project");
        return;
    }
    const QString folder = QDir(app.workFolder()).filePath(QStringLiteral("pages"));
    QDir().mkpath(folder);
    const QByteArray html = HtmlLargePages::page(shape);
    for (const QString &name : {QStringLiteral("first.htm"), QStringLiteral("second.htm")}) {
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(html) != html.size()) {
            state.SkipWithError("cannot write the page");
            return;
        }
    }
    // The element the keys go into: a text cell, a paragraph or a link in
    // the page's middle.
    const QString target =
        shape == HtmlLargePages::SiteIndex ? QStringLiteral("l8600") : QStringLiteral("c2500");
    // The text is read from the block that holds the element: a key typed
    // at a link's end goes after the link, into its list item.
    const bool inLink = shape == HtmlLargePages::SiteIndex;
    // Found by its surface number, as the program finds it: a walk of the
    // page at every look would keep the program's thread busy while the
    // keys wait for it.
    uint64_t targetId = 0;
    const auto textOf = [inLink, &target, &targetId](const HtmlDocument *tree) {
        if (!targetId)
            targetId = HtmlSurfaceIds::idOf(byId(tree, target).node());
        const HtmlElement element(HtmlSurfaceIds::find(*tree, targetId));
        return (inLink ? element.parent() : element).innerText();
    };
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 opened = QDateTime::currentMSecsSinceEpoch();
        // The last moment the program's thread was free to take a key: a
        // timer of 1 ms ticks while it is.
        QElapsedTimer clock;
        clock.start();
        qint64 lastFree = 0;
        QTimer ticks;
        ticks.setTimerType(Qt::PreciseTimer);
        QObject::connect(&ticks, &QTimer::timeout, [&] { lastFree = clock.nsecsElapsed(); });
        ticks.start(1);
        CHtmlEditViewZun2 *view = CHtmlEditViewZun2::Open(
            doc, nullptr, QDir(folder).filePath(QStringLiteral("first.htm")));
        // A key the user types as the page becomes ready (where the view
        // puts the caret then), and the first report of an element after
        // it: from the last free moment before ready to the tree holding it.
        auto *loadedBridge =
            view ? view->surface()->page()->findChild<HtmlEditBridge *>() : nullptr;
        qint64 keyFrom = -1;
        qint64 keyIn = -1;
        const QMetaObject::Connection atReady =
            QObject::connect(view, &CHtmlEditViewZun2::ready, [&] {
                ticks.stop();
                keyFrom = lastFree;
                QWidget *proxy =
                    view->surface()->focusProxy() ? view->surface()->focusProxy() : view->surface();
                QCoreApplication::postEvent(proxy,
                                            new QKeyEvent(QEvent::KeyPress, Qt::Key_X,
                                                          Qt::NoModifier, QStringLiteral("x")));
                QCoreApplication::postEvent(proxy,
                                            new QKeyEvent(QEvent::KeyRelease, Qt::Key_X,
                                                          Qt::NoModifier, QStringLiteral("x")));
            });
        const QMetaObject::Connection firstReport =
            QObject::connect(loadedBridge, &HtmlEditBridge::elementChanged, [&] {
                if (keyFrom >= 0 && keyIn < 0)
                    keyIn = clock.nsecsElapsed();
            });
        if (!waitReady(view)) {
            state.SkipWithError("the first view was not ready");
            return;
        }
        state.counters["ready1 ms"] = double(timer.nsecsElapsed()) / 1e6;
        const qint64 readyAt = QDateTime::currentMSecsSinceEpoch();
        QObject::disconnect(atReady);
        ComposedApp::waitFor([&] { return keyIn >= 0; }, 20000);
        QObject::disconnect(firstReport);
        state.counters["ready to key ms"] = keyIn >= 0 ? double(keyIn - keyFrom) / 1e6 : -1;
        const QVariantList steps =
            js(view, QStringLiteral("(function () { var t = performance.timing;"
                                    " return [t.fetchStart, t.responseEnd, t.domInteractive,"
                                    " t.domComplete]; })()"))
                .toList();
        if (steps.size() == 4) {
            state.counters["ready1 request ms"] = steps[0].toDouble() - opened;
            state.counters["ready1 served ms"] = steps[1].toDouble() - steps[0].toDouble();
            state.counters["ready1 parsed ms"] = steps[2].toDouble() - steps[1].toDouble();
            state.counters["ready1 bridge ms"] = readyAt - steps[2].toDouble();
            state.counters["ready1 complete ms"] = steps[3].toDouble() - steps[2].toDouble();
        }
        ComposedApp::waitFor([] { return false; }, 500); // the first paint settles
        const double pssFirst = pssCollected({view});
        const double ownFirst = pssMb(QCoreApplication::applicationPid(), false);
        const QHash<QByteArray, double> kindsFirst =
            engineMbByKind(QCoreApplication::applicationPid());

        // The caret at the end of the element's text, the surface focused.
        view->surface()->setFocus();
        js(view, QStringLiteral("(function () { window.focus(); var r = document.createRange();"
                                " r.selectNodeContents(document.getElementById('%1'));"
                                " r.collapse(false); var s = getSelection(); s.removeAllRanges();"
                                " s.addRange(r); return true; })()")
                     .arg(target));
        ComposedApp::waitFor(
            [&] {
                view->surface()->setFocus();
                return js(view, QStringLiteral("document.hasFocus()")).toBool();
            },
            60000);
        HtmlDocument *tree = view->document(view->topPath());
        const QString before = textOf(tree);
        QWidget *keys =
            view->surface()->focusProxy() ? view->surface()->focusProxy() : view->surface();
        // How much each report of a key carries: the smallest changed
        // element, never the whole table or list.
        auto *bridge = view->surface()->page()->findChild<HtmlEditBridge *>();
        qsizetype reported = 0;
        int reports = 0;
        const QMetaObject::Connection counting = QObject::connect(
            bridge, &HtmlEditBridge::elementChanged,
            [&](const QString &, const QString &, const QVariantList &, const QString &content) {
                reported += content.size();
                ++reports;
            });
        std::vector<double> keyMs;
        for (int k = 0; k < Keys; ++k) {
            const QString wanted = before + QString(k + 1, QLatin1Char('x'));
            timer.restart();
            QTest::keyClick(keys, Qt::Key_X);
            if (!ComposedApp::waitFor([&] { return textOf(tree) == wanted; }, 60000)) {
                state.SkipWithError("a key did not reach the tree");
                return;
            }
            keyMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        QObject::disconnect(counting);
        state.counters["report chars"] = reports ? double(reported) / reports : 0;
        state.counters["key ms"] = median(keyMs);
        state.counters["key max ms"] = *std::max_element(keyMs.begin(), keyMs.end());

        // The program's side of one report: the element as the surface
        // sends it after a key, then the selection.
        const HtmlElement element = byId(tree, target);
        const QString id = QString::number(HtmlSurfaceIds::idOf(element.node()));
        const HtmlSurfaceIds::ElementState now = HtmlSurfaceIds::stateOf(*tree, element.node());
        QVariantList attributes;
        for (const auto &[name, value] : now.attributes)
            attributes.append(QVariant(QVariantList{name, value}));
        const QString relative = QDir(view->rootDir()).relativeFilePath(view->topPath());
        std::vector<double> reportMs;
        for (int r = 0; r < 10 && bridge; ++r) {
            const QString content = now.content + QString(r + 1, QLatin1Char('y'));
            timer.restart();
            bridge->changed(relative, id, attributes, content, 0);
            bridge->selected(relative, QStringLiteral("None"), id, r, id, r);
            reportMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        state.counters["report ms"] = median(reportMs);
        // The reports' own changes go, by undo, before the one timed.
        while (textOf(tree) != before + QString(Keys, QLatin1Char('x'))
               && app.command(CommandId::EditUndo))
            ComposedApp::processEvents();

        timer.restart();
        app.command(CommandId::EditUndo);
        const QString shown = QStringLiteral("document.getElementById('%1')%2.textContent")
                                  .arg(target, inLink ? QStringLiteral(".parentNode") : QString());
        const QString undone = textOf(tree);
        ComposedApp::waitFor([&] { return js(view, shown).toString() == undone; }, 60000);
        state.counters["undo ms"] = double(timer.nsecsElapsed()) / 1e6;
        ComposedApp::waitFor([] { return false; }, 500);
        const double pssKeys = pssCollected({view});
        const double ownKeys = pssMb(QCoreApplication::applicationPid(), false);

        // An undo that comes while the long tables' widths are measured
        // again (which happens after a pause in the changes): the key's
        // undo queued right behind a measure the page is asked for.
        const QString frozen = QStringLiteral("kalvEditor.internals.frozenTables() > 0"
                                              " && !kalvEditor.internals.tablesWaiting()");
        if (shape == HtmlLargePages::Table
            && ComposedApp::waitFor([&] { return js(view, frozen).toBool(); }, 20000)) {
            const QString typed = textOf(tree) + QLatin1Char('x');
            view->surface()->setFocus();
            js(view, QStringLiteral("(function () { var r = document.createRange();"
                                    " r.selectNodeContents(document.getElementById('%1'));"
                                    " r.collapse(false); var s = getSelection();"
                                    " s.removeAllRanges(); s.addRange(r); return true; })()")
                         .arg(target));
            QTest::keyClick(keys, Qt::Key_X);
            if (ComposedApp::waitFor([&] { return textOf(tree) == typed; }, 20000)) {
                view->surface()->page()->runJavaScript(
                    QStringLiteral("kalvEditor.internals.measureTablesNow(); true"),
                    QWebEngineScript::ApplicationWorld);
                timer.restart();
                app.command(CommandId::EditUndo);
                const QString back = textOf(tree);
                ComposedApp::waitFor([&] { return js(view, shown).toString() == back; }, 60000);
                state.counters["undo in measure ms"] = double(timer.nsecsElapsed()) / 1e6;
            }
        } else if (shape == HtmlLargePages::Table) {
            state.counters["undo in measure ms"] = -1; // the tables kept no widths
        }

        timer.restart();
        CHtmlEditViewZun2 *second = CHtmlEditViewZun2::Open(
            doc, nullptr, QDir(folder).filePath(QStringLiteral("second.htm")));
        if (!waitReady(second)) {
            state.SkipWithError("the second view was not ready");
            return;
        }
        state.counters["ready2 ms"] = double(timer.nsecsElapsed()) / 1e6;
        ComposedApp::waitFor([] { return false; }, 500);
        const double pssSecond = pssCollected({view, second});
        const double ownSecond = pssMb(QCoreApplication::applicationPid(), false);
        state.counters["PSS MB"] = pssFirst;
        state.counters["keys MB"] = pssKeys - pssFirst;
        state.counters["view2 MB"] = pssSecond - pssKeys;
        state.counters["program MB"] = ownFirst;
        state.counters["program keys MB"] = ownKeys - ownFirst;
        state.counters["program view2 MB"] = ownSecond - ownKeys;
        state.counters["renderers"] = renderers(QCoreApplication::applicationPid());
        const QHash<QByteArray, double> kindsSecond =
            engineMbByKind(QCoreApplication::applicationPid());
        state.counters["renderer MB"] = kindsFirst.value("renderer");
        state.counters["renderer view2 MB"] =
            kindsSecond.value("renderer") - kindsFirst.value("renderer");
        state.counters["gpu MB"] = kindsFirst.value("gpu-process");
        state.counters["engine other MB"] =
            kindsFirst.value("utility") + kindsFirst.value("zygote") + kindsFirst.value("other");
    }
}

void BM_Table(benchmark::State &state)
{
    typeAndUndo(state, HtmlLargePages::Table);
}
void BM_Paragraphs(benchmark::State &state)
{
    typeAndUndo(state, HtmlLargePages::Paragraphs);
}
void BM_SiteIndex(benchmark::State &state)
{
    typeAndUndo(state, HtmlLargePages::SiteIndex);
}
BENCHMARK(BM_Table)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_Paragraphs)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_SiteIndex)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // As the program starts: the editor's engine shares the windows' OpenGL
    // contexts.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // The engine's garbage is collected before each memory figure (gc()):
    // what the figures hold then is what the pages keep, not what a
    // collection would free at some later time.
    // Engine switches to compare are given in KALV_BENCH_ENGINE_FLAGS.
    const QByteArray extra = qgetenv("KALV_BENCH_ENGINE_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            "--no-sandbox --js-flags=--expose-gc" + (extra.isEmpty() ? QByteArray() : ' ' + extra));
    return BenchFreshProcess::run(argc, argv);
}
