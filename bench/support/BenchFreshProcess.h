#pragma once

// Runs each benchmark of this program in processes of its own: figures of one
// benchmark then never depend on what an earlier one left behind (the heap's
// state, the web engine's threads and caches).
namespace BenchFreshProcess {

// Lists the program's benchmarks (those the filter on the command line
// leaves) and runs each one alone in a new process of this program, several
// times ("--fresh_runs=N", default 5), then prints per benchmark the median
// of its figures over the runs with their lowest and highest, and the
// machine's load average over the runs. With "--fresh_runs=0" (or
// "--benchmark_list_tests"), or inside such a process, runs the benchmarks
// here as BenchMain does. The exit code.
int run(int argc, char **argv);

} // namespace BenchFreshProcess
