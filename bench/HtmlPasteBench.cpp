// Paste in the HTML editor on a page of about 1 MB with 5 000 own elements,
// as the tree takes it: a fragment of about 100 KB copied from a page of
// another folder (paragraphs with pictures and links) is made fit for the
// page, then put in at a caret in the middle of the page as one undo unit,
// and the state the surface is patched with is made.
#include "BenchMain.h"

#include "HtmlDocument.h"
#include "HtmlEditSelection.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"
#include "HtmlTreeTransaction.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int ElementCount = 5000;

QByteArray page()
{
    QByteArray html = "<html><head><title>Units</title></head><body>\n";
    const QByteArray filler(150, 'x');
    for (int i = 0; i < ElementCount; ++i)
        html += "<p>" + filler + " <zun:atr atrtype=\"name\" objtype=\"UNI\" extid_num=\""
                + QByteArray::number(i) + "\">Name " + QByteArray::number(i)
                + "</zun:atr> end</p>\n";
    return html + "</body></html>\n";
}

QString fragment()
{
    QString html;
    for (int i = 0; html.size() < 100 * 1024; ++i)
        html += QStringLiteral("<p>Copied text %1 with <b>bold</b>, a <a href=\"page%1.htm\">link"
                               "</a> and a picture <img src=\"../img_gen/pic%1.gif\"></p>\n")
                    .arg(i);
    return html;
}

void BM_PasteFragmentIntoPage(benchmark::State &state)
{
    static const QByteArray bytes = page();
    HtmlFragment copied;
    copied.html = fragment();
    copied.folder = QStringLiteral("/site/html_gen");
    for (auto _ : state) {
        state.PauseTiming();
        HtmlSubDoc sub;
        sub.path = QStringLiteral("/site/other/units.htm");
        sub.tree = HtmlDocument::fromBytes(bytes);
        HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
        const QList<HtmlElement> paragraphs = sub.tree->tags(QStringLiteral("p"));
        _xmlNode *middle = paragraphs[paragraphs.size() / 2].node();
        const HtmlEditSelect::Span caret{middle, 10, 10};
        state.ResumeTiming();

        const PreparedHtmlFragment prepared =
            PrepareHtmlFragment(copied, sub.path, QStringLiteral("/site"));
        HtmlTreeTransaction transaction;
        transaction.step(sub, middle, [&] {
            return HtmlEditSelect::insertHtml(*sub.tree, caret, prepared.html, &sub.nextId).element
                   != nullptr;
        });
        if (transaction.units().size() != 1)
            state.SkipWithError("nothing pasted");
        benchmark::DoNotOptimize(transaction.units().value(0).after.content.size());

        state.PauseTiming();
        sub.tree.reset();
        state.ResumeTiming();
    }
    state.counters["page KB"] = double(bytes.size()) / 1024.0;
    state.counters["fragment KB"] = double(copied.html.size()) / 1024.0;
}

BENCHMARK(BM_PasteFragmentIntoPage)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
