// The page an editor view serves its surface, made from the tree of a page
// of about 1 MB (tests/support/HtmlLargePages.h), as the view makes it when
// its surface asks: read, numbered, then written with the numbers. The
// engine starts its processes between the reading and the asking; a process
// started by fork leaves every page of the program's memory shared until its
// next write, and the first write to each costs a fault. "after a fork"
// makes the page the same way once a child process has started and ended in
// between, as the surface's engine does with its first view.
#include "BenchMain.h"
#include "HtmlLargePages.h"

#include "HtmlSurfaceIds.h"

#include "HtmlDocument.h"

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using HtmlLargePages::Shape;

void startAndEndAChild()
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    if (child > 0)
        waitpid(child, nullptr, 0);
}

void surfaceBytes(benchmark::State &state, Shape shape, bool afterFork)
{
    const QByteArray html = HtmlLargePages::page(shape);
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<HtmlDocument> tree = HtmlDocument::fromBytes(html);
        uint64_t next = 1;
        HtmlSurfaceIds::assign(*tree, &next);
        if (afterFork)
            startAndEndAChild();
        state.ResumeTiming();
        const QByteArray bytes = HtmlSurfaceIds::surfaceBytes(*tree, &next);
        benchmark::DoNotOptimize(bytes.constData());
        state.PauseTiming();
        tree.reset();
        state.ResumeTiming();
    }
}

void registerShapes()
{
    for (const auto &[name, shape] : {std::pair{"table", HtmlLargePages::Table},
                                      std::pair{"paragraphs", HtmlLargePages::Paragraphs},
                                      std::pair{"siteindex", HtmlLargePages::SiteIndex}}) {
        for (const bool afterFork : {false, true}) {
            const std::string title =
                std::string("SurfaceBytes/") + name + (afterFork ? "/afterfork" : "/warm");
            benchmark::RegisterBenchmark(title.c_str(),
                                         [shape = shape, afterFork](benchmark::State &state) {
                                             surfaceBytes(state, shape, afterFork);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(5);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    registerShapes();
    return BenchMain::runBenchmarks(argc, argv);
}
