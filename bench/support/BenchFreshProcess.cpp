/*
 * Measures each benchmark in new processes by starting this same executable again, once per
 * benchmark and run, and reading the JSON report it prints. An environment variable tells the two
 * roles apart: a process that has it set runs its benchmarks directly, one without it acts as the
 * runner. The runner first has a child list the names, then runs each name alone through an exact
 * filter. It collects the figures of the runs and prints median, lowest and highest with the
 * system load seen before each run.
 */
#include "BenchFreshProcess.h"

#include "BenchMain.h"
#include "BenchMedian.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace BenchFreshProcess {

namespace {

// Set in the processes this runner starts: they run their benchmark here.
constexpr char ChildVariable[] = "KALV_BENCH_ONE_PROCESS";
constexpr int DefaultRuns = 5;

// The fields of Google Benchmark's JSON report that are not figures.
bool isFigure(const QString &key)
{
    // Counters stand in the report beside the library's own fields, so they are found by excluding
    // those. The real time is listed here because figuresOf stores it itself under a name that
    // includes its unit.
    static const QStringList notFigures{
        QStringLiteral("name"),          QStringLiteral("family_index"),
        QStringLiteral("run_name"),      QStringLiteral("per_family_instance_index"),
        QStringLiteral("run_type"),      QStringLiteral("repetitions"),
        QStringLiteral("threads"),       QStringLiteral("repetition_index"),
        QStringLiteral("iterations"),    QStringLiteral("aggregate_name"),
        QStringLiteral("time_unit"),     QStringLiteral("aggregate_unit"),
        QStringLiteral("label"),         QStringLiteral("error_occurred"),
        QStringLiteral("error_message"), QStringLiteral("real_time"),
        QStringLiteral("cpu_time")};
    return !notFigures.contains(key);
}

// The first field is the one-minute average: "0.52 0.58 0.59 1/467 12345" gives 0.52. An
// unreadable file gives -1.
double loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    return file.readLine().split(' ').value(0).toDouble();
}

// The benchmark's name as a filter that matches it alone.
QString exactFilter(const QString &name)
{
    // Without the anchors, BM_TextImport would also select BM_TextImportUnclosedQuote. Characters
    // special in a regular expression get a backslash, so 1.5 in a name becomes 1\.5.
    QString filter = QStringLiteral("^");
    for (const QChar c : name) {
        if (QStringLiteral(".[]{}()*+?^$|\\").contains(c))
            filter += QLatin1Char('\\');
        filter += c;
    }
    return filter + QLatin1Char('$');
}

// Runs this program again with these arguments; its standard output, or an
// empty array with the reason printed when it failed.
QByteArray runSelf(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // This makes freshRuns return 0 in the child. Without it the child would act as a runner too
    // and start children of its own without end.
    environment.insert(QLatin1String(ChildVariable), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    // There is no time limit, as a benchmark may run long. A failed start, a crash and a nonzero
    // exit code all lead to the empty result.
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(arguments.join(QLatin1Char(' '))),
                     process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}

// One run's figures of the benchmark: its time and counters, by name. A
// benchmark with repetitions gives its median's.
using Figures = QMap<QString, double>;
// Uses the first report that qualifies and ignores later ones, so the JSON should come from a run
// filtered to one benchmark. If it holds only the aggregates mean, median and stddev, the mean is
// passed over and the median taken. Empty or unparsable input ends as "no report".
bool figuresOf(const QByteArray &json, Figures *figures, QString *error)
{
    const QJsonArray reports = QJsonDocument::fromJson(json).object().value("benchmarks").toArray();
    for (const QJsonValue &value : reports) {
        const QJsonObject report = value.toObject();
        // A skipped benchmark still yields a report, so its error has to be looked for here before
        // any figure is used.
        if (report.value("error_occurred").toBool()) {
            *error = report.value("error_message").toString();
            return false;
        }
        if (report.value("run_type").toString() == QLatin1String("aggregate")
            && report.value("aggregate_name").toString() != QLatin1String("median"))
            continue;
        // The benchmark's own median, where it counts one, stands for its
        // time; else the wall time per iteration.
        if (!report.contains(QLatin1String("median ms"))) {
            (*figures)[QStringLiteral("real_time ") + report.value("time_unit").toString()] =
                report.value("real_time").toDouble();
        }
        for (auto field = report.begin(); field != report.end(); ++field) {
            if (isFigure(field.key()) && field.value().isDouble())
                (*figures)[field.key()] = field.value().toDouble();
        }
        return true;
    }
    *error = QStringLiteral("no report");
    return false;
}

// The number of fresh processes per benchmark asked for ("--fresh_runs=N"),
// taken out of the arguments; 0 runs the benchmarks in this process.
int freshRuns(int &argc, char **argv)
{
    // Compacts argv in place: "prog --fresh_runs=3 --benchmark_filter=X" becomes "prog
    // --benchmark_filter=X" with argc 2. A negative count is raised to 0, and text that is no
    // number also reads as 0.
    int runs = DefaultRuns;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument.startsWith("--fresh_runs="))
            runs = std::max(0, argument.mid(int(qstrlen("--fresh_runs="))).toInt());
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    // Checked after the arguments are compacted, and it overrides any count asked for.
    if (qEnvironmentVariableIsSet(ChildVariable))
        return 0;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]).startsWith("--benchmark_list"))
            return 0;
    }
    return runs;
}

// Needs at least one run and one load, since it dereferences the minimum and the first element.
// The first run decides which figures are printed, in name order; one absent from a later run
// counts as 0 there.
void printFigures(const QString &name, const std::vector<Figures> &runs,
                  const std::vector<double> &loads)
{
    const auto [lowLoad, highLoad] = std::minmax_element(loads.begin(), loads.end());
    std::printf("%s: %zu fresh processes, load %.1f - %.1f\n", qPrintable(name), runs.size(),
                *lowLoad, *highLoad);
    for (const QString &figure : runs.front().keys()) {
        std::vector<double> values;
        for (const Figures &run : runs)
            values.push_back(run.value(figure));
        const auto [low, high] = std::minmax_element(values.begin(), values.end());
        std::printf("  %-16s %10.1f   [%.1f - %.1f]\n", qPrintable(figure), BenchMedian(values),
                    *low, *high);
    }
    // Shows a finished benchmark's figures at once even when the output goes to a pipe, while the
    // next one runs.
    std::fflush(stdout);
}

} // namespace

int run(int argc, char **argv)
{
    const int runs = freshRuns(argc, argv);
    if (runs == 0)
        return BenchMain::runBenchmarks(argc, argv);
    QCoreApplication app(argc, argv);
    const QStringList passed = app.arguments().mid(1);
    // The caller's own arguments go along, so a --benchmark_filter given to the runner already
    // limits this list.
    const QByteArray listed = runSelf(passed + QStringList{"--benchmark_list_tests=true"});
    const QStringList names =
        QString::fromUtf8(listed).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Either the listing failed or the filter matched nothing.
    if (names.isEmpty())
        return 1;
    std::printf("Each benchmark alone in a new process; per figure the median over the runs "
                "[lowest - highest]\n");
    int failures = 0;
    for (const QString &name : names) {
        std::vector<Figures> figures;
        std::vector<double> loads;
        for (int i = 0; i < runs; ++i) {
            loads.push_back(loadAverage());
            // The exact filter comes after the caller's arguments, so it replaces a filter given
            // there.
            const QByteArray json =
                runSelf(passed
                        + QStringList{QStringLiteral("--benchmark_filter=") + exactFilter(name),
                                      QStringLiteral("--benchmark_format=json")});
            Figures one;
            QString error;
            if (!figuresOf(json, &one, &error)) {
                std::printf("%s: %s\n", qPrintable(name), qPrintable(error));
                ++failures;
                // One failed run gives up this benchmark, so it counts as one failure at most, and
                // the loop goes on with the next name.
                break;
            }
            figures.push_back(one);
        }
        // Figures from an incomplete series are not printed.
        if (figures.size() == size_t(runs))
            printFigures(name, figures, loads);
    }
    return failures ? 1 : 0;
}

} // namespace BenchFreshProcess
