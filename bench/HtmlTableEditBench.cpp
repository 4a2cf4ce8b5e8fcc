// Table commands on a table of 200 rows and 20 columns, as the editor runs
// them: the table kept before, the edit, the table kept after (the undo
// unit). Each run edits a fresh page.
#include "BenchMain.h"

#include "HtmlDocument.h"
#include "HtmlSubDoc.h"
#include "HtmlTableEdit.h"
#include "HtmlTreeTransaction.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

// The row and column counts must leave room for the cell c100_3 that runCommand looks up, so at
// least 101 rows and 4 columns.
constexpr int Rows = 200;
constexpr int Columns = 20;

QByteArray tablePage()
{
    QByteArray html = "<html><body><table border=1>";
    for (int r = 0; r < Rows; ++r) {
        html += "<tr>";
        for (int c = 0; c < Columns; ++c) {
            // Every tenth row has a cell spanning two columns.
            if (r % 10 == 0 && c == 4) {
                html += "<td colspan=2>span</td>";
                // The spanning cell covers columns 4 and 5, so c advances here and again in the
                // loop header; the next cell is column 6, and 19 cells still fill 20 columns.
                ++c;
                continue;
            }
            // Row 100, column 3 gets the id c100_3 and the text "cell 2003" (100 * 20 + 3).
            html += "<td id=c" + QByteArray::number(r) + "_" + QByteArray::number(c) + ">cell "
                    + QByteArray::number(r * Columns + c) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table></body></html>";
}

void runCommand(benchmark::State &state,
                const std::function<bool(const HtmlTableEdit::Context &)> &command)
{
    // Built once and shared by all four benchmarks; each iteration parses its own tree from it, so
    // no edit reaches the next one.
    static const QByteArray page = tablePage();
    for (auto _ : state) {
        state.PauseTiming();
        HtmlSubDoc sub;
        sub.path = QStringLiteral("/bench/table.htm");
        sub.tree = HtmlDocument::fromBytes(page);
        HtmlSurfaceIds::assign(*sub.tree, &sub.nextId);
        _xmlNode *cell = nullptr;
        // Row 100 is one of the rows with a spanning cell, and column 3 lies just left of it. The
        // search stays outside the timed part.
        for (const HtmlElement &element : sub.tree->all())
            if (element.attribute(QStringLiteral("id")) == QLatin1String("c100_3"))
                cell = element.node();
        const HtmlTableEdit::Context at = HtmlTableEdit::ContextOf(cell);
        state.ResumeTiming();
        HtmlTreeTransaction transaction;
        // A false result ends the benchmark with an error, so a command that did nothing cannot
        // pass as a fast one.
        if (!transaction.step(sub, at.table, [&] { return command(at); }))
            state.SkipWithError("the command changed nothing");
    }
}

void BM_InsertColumn(benchmark::State &state)
{
    // The lambda supplies the second argument, since runCommand passes a command only the context.
    runCommand(state, [](const HtmlTableEdit::Context &at) {
        return HtmlTableEdit::InsertColumn(at, true);
    });
}
void BM_DeleteColumn(benchmark::State &state)
{
    runCommand(state, HtmlTableEdit::DeleteColumn);
}
void BM_InsertRow(benchmark::State &state)
{
    runCommand(state,
               [](const HtmlTableEdit::Context &at) { return HtmlTableEdit::InsertRow(at, true); });
}
void BM_SplitCell(benchmark::State &state)
{
    runCommand(state, HtmlTableEdit::SplitCell);
}

BENCHMARK(BM_InsertColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteColumn)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitCell)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
