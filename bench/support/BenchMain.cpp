/*
 * Puts the Qt application up before Google Benchmark reads the command line, so Qt's own arguments
 * are gone by then and only ones that neither knows end the run with 1.
 */
#include "BenchMain.h"

#include <QApplication>
#include <QByteArray>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace BenchMain {

std::unique_ptr<QApplication> startApplication(int &argc, char **argv)
{
    // Qt chooses its platform plugin while the application is constructed, so the variable must be
    // set first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

int runBenchmarks(int argc, char **argv)
{
    const std::unique_ptr<QApplication> app = startApplication(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

std::vector<int> sizes(int argc, char **argv, std::initializer_list<int> defaults)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = defaults;
    return sizes;
}

} // namespace BenchMain
