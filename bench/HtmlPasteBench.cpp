// Paste in the HTML editor on a page of about 1 MB with 5 000 own elements:
// a fragment of about 100 KB copied from a page of another folder
// (paragraphs with pictures and links) is made fit for the page, then put in
// at a caret in the middle of the page as one undo unit, and the state the
// surface is patched with is made (to tree); that state then replaces the
// paragraph's content in a web view in design mode showing the page, laid
// out again (to surface).
#include "BenchMain.h"
#include "HtmlBenchPage.h"

#include "HtmlDocument.h"
#include "HtmlEditSelection.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"
#include "HtmlTreeTransaction.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <memory>

namespace {

QString fragment()
{
    QString html;
    for (int i = 0; html.size() < 100 * 1024; ++i)
        html += QStringLiteral("<p>Copied text %1 with <b>bold</b>, a <a href=\"page%1.htm\">link"
                               "</a> and a picture <img src=\"../img_gen/pic%1.gif\"></p>\n")
                    .arg(i);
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
    sub.path = QStringLiteral("/site/other/units.htm");
    sub.tree = HtmlDocument::fromBytes(bytes);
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

HtmlFragment copiedFragment()
{
    HtmlFragment copied;
    copied.html = fragment();
    copied.folder = QStringLiteral("/site/html_gen");
    return copied;
}

void BM_PasteFragmentIntoPage(benchmark::State &state)
{
    static const QByteArray bytes = HtmlBenchPage();
    const HtmlFragment copied = copiedFragment();
    for (auto _ : state) {
        state.PauseTiming();
        Pasted pasted;
        load(bytes, &pasted);
        state.ResumeTiming();
        if (!paste(copied, &pasted))
            state.SkipWithError("nothing pasted");
        benchmark::DoNotOptimize(pasted.unit.after.content.size());
        state.PauseTiming();
        pasted.sub.tree.reset();
        state.ResumeTiming();
    }
    state.counters["page KB"] = double(bytes.size()) / 1024.0;
    state.counters["fragment KB"] = double(copied.html.size()) / 1024.0;
}

// Runs a script in the page and waits for its answer.
QVariant run(QWebEnginePage *page, const QString &script)
{
    QVariant answer;
    QEventLoop loop;
    page->runJavaScript(script, [&](const QVariant &value) {
        answer = value;
        loop.quit();
    });
    loop.exec();
    return answer;
}

void BM_PastedFragmentToSurface(benchmark::State &state)
{
    Pasted pasted;
    load(HtmlBenchPage(), &pasted);
    if (!paste(copiedFragment(), &pasted)) {
        state.SkipWithError("nothing pasted");
        return;
    }
    const uint64_t id = HtmlSurfaceIds::idOf(pasted.paragraph);
    // The page as the surface shows it before the paste, in design mode.
    const std::unique_ptr<HtmlDocument> shown = HtmlDocument::fromBytes(HtmlBenchPage());
    uint64_t nextId = 1;
    HtmlSurfaceIds::assign(*shown, &nextId);
    QWebEngineView view;
    view.resize(1000, 800);
    view.show();
    QEventLoop loading;
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, &loading, &QEventLoop::quit);
    QTimer::singleShot(120000, &loading, &QEventLoop::quit);
    view.setContent(HtmlSurfaceIds::surfaceBytes(*shown), QStringLiteral("text/html"),
                    QUrl(QStringLiteral("file:///site/other/units.htm")));
    loading.exec();
    run(view.page(), QStringLiteral("document.designMode = 'on'"));
    const QString content = pasted.unit.after.content;
    const QByteArray argument = QJsonDocument(QJsonArray{content}).toJson(QJsonDocument::Compact);
    const QString patch =
        QStringLiteral("(function (content) { var el = document.querySelector('[data-kid=\"%1\"]');"
                       " if (!el) return false; el.innerHTML = content;"
                       " return document.body.offsetHeight > 0; })(%2)")
            .arg(id)
            .arg(QString::fromUtf8(argument.mid(1, argument.size() - 2)));
    for (auto _ : state) {
        if (!run(view.page(), patch).toBool())
            state.SkipWithError("the surface has no such paragraph");
    }
    state.counters["content KB"] = double(content.size()) / 1024.0;
}

BENCHMARK(BM_PasteFragmentIntoPage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PastedFragmentToSurface)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The web engine's sandbox cannot start for the root user of a build
    // machine.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");
    return BenchMain::runBenchmarks(argc, argv);
}
