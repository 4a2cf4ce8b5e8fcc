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
//   caret move ms   Down or Up between the page's heading and the block
//               below it to the program holding the caret's new place
//               (median of 10 moves, taken last, the second view open;
//               caret move max the slowest; caret moves told fewer than
//               10 when one never was or one went astray, into a block
//               other than the one it aims at: caret moves astray 1)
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
#include "BenchEngineMemory.h"
#include "BenchEnginePage.h"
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
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

using HtmlLargePages::Shape;

constexpr int Keys = 30;

QVariant js(CHtmlEditViewZun2 *view, const QString &script)
{
    return BenchEnginePage::run(view->surface()->page(), script);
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

// Caret moves between the heading and the block below it, each to the
// bridge's report of the caret's new place, read in the tree as the program
// reads it.
void moveCaret(benchmark::State &state, CHtmlEditViewZun2 *view)
{
    using BenchEnginePage::CaretBlock;
    auto *bridge = view->surface()->page()->findChild<HtmlEditBridge *>();
    const HtmlDocument *tree = view->document(view->topPath());
    HtmlElement heading;
    for (const HtmlElement &element : tree->all()) {
        if (element.tagName().compare(QLatin1String("h1"), Qt::CaseInsensitive) == 0) {
            heading = element;
            break;
        }
    }
    const QList<HtmlElement> blocks =
        heading.isNull() ? QList<HtmlElement>() : heading.parent().children();
    const qsizetype at = blocks.indexOf(heading);
    const HtmlElement below = at >= 0 && at + 1 < blocks.size() ? blocks[at + 1] : HtmlElement();
    QString anchor;
    int reports = 0;
    const QMetaObject::Connection reading = QObject::connect(
        bridge, &HtmlEditBridge::selectionChanged,
        [&](const QString &, const QString &, const QString &at, int, const QString &, int) {
            anchor = at;
            ++reports;
        });
    const auto caretBlock = [&] {
        HtmlElement block(HtmlSurfaceIds::find(*tree, anchor.toULongLong()));
        while (!block.isNull() && !(block.parent() == heading.parent()))
            block = block.parent();
        return block.isNull()     ? CaretBlock::Elsewhere
               : block == heading ? CaretBlock::Heading
               : block == below   ? CaretBlock::BelowHeading
                                  : CaretBlock::Elsewhere;
    };
    BenchEnginePage::timeCaretMoves(
        state, view->surface(), [&] { return reports; }, caretBlock);
    QObject::disconnect(reading);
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
    const QString target = HtmlLargePages::typingTarget(shape);
    const bool inLink = HtmlLargePages::typedIntoParent(shape);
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
                QWidget *proxy = BenchEnginePage::keyTarget(view->surface());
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
        BenchEnginePage::countLoadSteps(state, view->surface()->page(), opened, readyAt);
        ComposedApp::waitFor([] { return false; }, 500); // the first paint settles
        const BenchEngineMemory first = BenchEngineMemory::collected({view->surface()->page()});

        // The caret at the end of the element's text, the surface focused.
        BenchEnginePage::focusAtEndOf(view->surface(), QLatin1Char('#') + target);
        HtmlDocument *tree = view->document(view->topPath());
        const QString before = textOf(tree);
        QWidget *keys = BenchEnginePage::keyTarget(view->surface());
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
        state.counters["key ms"] = BenchEnginePage::middleOf(keyMs);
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
            bridge->changed(relative, id, attributes, content, 0, 0);
            // As from a page that has taken every move of the program's.
            bridge->selected(relative, QStringLiteral("None"), id, r, id, r, 0,
                             std::numeric_limits<int>::max());
            reportMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        state.counters["report ms"] = BenchEnginePage::middleOf(reportMs);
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
        const BenchEngineMemory typed = BenchEngineMemory::collected({view->surface()->page()});

        // An undo that comes while the long tables' widths are measured
        // again (which happens after a pause in the changes): the key's
        // undo queued right behind a measure the page is asked for.
        const QString frozen = QStringLiteral("kalvEditor.internals.frozenTables() > 0"
                                              " && !kalvEditor.internals.tablesWaiting()");
        if (shape == HtmlLargePages::Table
            && ComposedApp::waitFor([&] { return js(view, frozen).toBool(); }, 20000)) {
            const QString typed = textOf(tree) + QLatin1Char('x');
            view->surface()->setFocus();
            BenchEnginePage::placeCaretAtEnd(view->surface()->page(), QLatin1Char('#') + target);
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
        BenchEngineMemory::count(
            state, first, typed,
            BenchEngineMemory::collected({view->surface()->page(), second->surface()->page()}));
        moveCaret(state, view);
    }
}

} // namespace

int main(int argc, char **argv)
{
    return BenchEnginePage::runPageShapes(argc, argv, typeAndUndo);
}
