// The object list of a 50 000-object project: filled and sorted by name, and
// a search of the selection criteria over every object (goals: 200 ms and
// 100 ms).
#include "BenchMain.h"

#include "OneTypeProject.h"

#include "CListVw.h"
#include "SelCriteria.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

constexpr int ObjectCount = 50000;

OneTypeProject &project()
{
    static OneTypeProject large(ObjectCount);
    return large;
}

void BM_FillAndSortByName(benchmark::State &state)
{
    OneTypeProject &large = project();
    CListVw list;
    large.doc.AddView(&list);
    int rows = 0;
    for (auto _ : state)
        rows = list.FillList();
    large.doc.RemoveView(&list);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_FillAndSortByName)->Unit(benchmark::kMillisecond);

void BM_CriteriaSearch(benchmark::State &state)
{
    OneTypeProject &large = project();
    SelCriteria criteria;
    criteria.setSearchText(QStringLiteral("*unit 12*"), false);
    int matched = 0;
    for (auto _ : state) {
        matched = 0;
        for (const auto &obj : large.doc.GetObjList())
            matched += criteria.Matches(obj.get(), false, &large.doc) ? 1 : 0;
    }
    state.counters["matched"] = matched;
}
BENCHMARK(BM_CriteriaSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
