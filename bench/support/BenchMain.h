#pragma once

#include <QApplication>

#include <initializer_list>
#include <memory>
#include <vector>

// The start of every benchmark program: the program's widgets without a
// display, then the benchmark's own work.
namespace BenchMain {

// Runs the benchmarks registered with Google Benchmark under an offscreen
// application; refuses arguments it does not know. The exit code.
int runBenchmarks(int argc, char **argv);

// The offscreen application the benchmark's work runs under; main() keeps
// it (and its argc) alive until it returns. Qt takes its own arguments out.
std::unique_ptr<QApplication> startApplication(int &argc, char **argv);

// The project sizes named on the command line, else the defaults.
std::vector<int> sizes(int argc, char **argv, std::initializer_list<int> defaults);

} // namespace BenchMain
