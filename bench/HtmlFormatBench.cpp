// A formatting command in the HTML editor on a page of about 1 MB with 5 000
// own elements, as the tree takes it: the surface's change of one paragraph
// (bold over the start of an own element) goes into the tree, then the
// formatting is moved around the own element in the same undo step.
#include "BenchMain.h"
#include "HtmlBenchPage.h"

#include "HtmlDocument.h"
#include "HtmlLayoutCmd.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"

#include <benchmark/benchmark.h>

#include <libxml/tree.h>

#include <memory>

namespace {

// The paragraph in the middle of the page.
_xmlNode *middleParagraph(const HtmlDocument &doc)
{
    const QList<HtmlElement> paragraphs = doc.tags(QStringLiteral("p"));
    return paragraphs[paragraphs.size() / 2].node();
}

void BM_FormattingCommandToTree(benchmark::State &state)
{
    static const QByteArray bytes = HtmlBenchPage();
    for (auto _ : state) {
        state.PauseTiming();
        HtmlSubDoc sub;
        sub.path = QStringLiteral("/site/units.htm");
        sub.tree = HtmlDocument::fromBytes(bytes);
        HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
        const uint64_t id = HtmlSurfaceIds::idOf(middleParagraph(*sub.tree));
        // The paragraph as the surface reports it after Bold.
        HtmlSurfaceIds::ElementState reported =
            HtmlSurfaceIds::stateOf(*sub.tree, middleParagraph(*sub.tree));
        reported.content.replace(QStringLiteral(" <zun:atr"), QStringLiteral("<b> </b><zun:atr"));
        reported.content.replace(QStringLiteral("\">Name "), QStringLiteral("\"><b>Na</b>me "));
        state.ResumeTiming();

        _xmlNode *element = HtmlSurfaceIds::find(*sub.tree, id);
        const HtmlSurfaceIds::ElementState before = HtmlSurfaceIds::stateOf(*sub.tree, element);
        if (!HtmlSurfaceIds::applyState(*sub.tree, element, reported, &sub.nextId))
            state.SkipWithError("the change did not apply");
        benchmark::DoNotOptimize(before);
        if (!KeepOwnElementsWhole(sub, id, "bold"))
            state.SkipWithError("nothing moved");

        state.PauseTiming();
        sub.tree.reset();
        state.ResumeTiming();
    }
    state.counters["page KB"] = double(bytes.size()) / 1024.0;
}

BENCHMARK(BM_FormattingCommandToTree)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
