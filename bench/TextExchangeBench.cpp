// Text export and import of 50 000 objects, in rows per second, beside
// Python's csv module writing and reading the same rows in the same run.
#include "BenchMain.h"

#include "ImportExternalData.h"
#include "TextExport.h"

#include "CIEFileSpec.h"

#include "OneTypeProject.h"

#include "COutputBar.h"

#include "Prompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int RowCount = 50000;

// The project with a specification of its type in variable layout.
struct Rows
{
    OneTypeProject project{RowCount};
    CProjDoc &doc = project.doc;
    CIEFileSpec spec;
    QTemporaryDir dir;
    COutputBar bar;

    Rows()
    {
        spec.m_objType.set(project.type);
        spec.m_columnWidth = CIEFileSpec::VariableWidth;
        for (CAtrType *atr : project.attributes) {
            CIEFileCol col;
            col.m_attr.set(atr);
            col.m_name = atr->m_code;
            col.m_maxLength = 254;
            col.m_resultConv = -1;
            spec.m_columns.push_back(col);
        }
        COutputBar::install(&bar);
    }
    ~Rows() { COutputBar::install(nullptr); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Rows &rows()
{
    static Rows r;
    return r;
}

void BM_TextExport(benchmark::State &state)
{
    Rows &r = rows();
    TextExportRequest request;
    request.doc = &r.doc;
    request.spec = &r.spec;
    request.path = r.path("export.txt");
    for (auto _ : state) {
        QString error;
        if (!ExportTextFile(request, &error))
            state.SkipWithError(error.toUtf8().constData());
    }
    state.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TextExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// Imports the file of that name into a new project on each iteration; at
// least `expected` objects must arrive.
void importRuns(benchmark::State &state, const QString &fileName, size_t expected)
{
    Rows &r = rows();
    for (auto _ : state) {
        state.PauseTiming();
        auto target = std::make_unique<CProjDoc>();
        target->setAutoDelete(false);
        state.ResumeTiming();
        ImportRequest import;
        import.doc = target.get();
        import.folder = r.dir.path();
        import.fileName = fileName;
        import.spec = &r.spec;
        if (!ImportExternalData(import) || target->GetObjList().size() < expected)
            state.SkipWithError("import incomplete");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}

// Exports the rows into the file of that name; false (the run skipped) when
// that fails.
bool exportRows(benchmark::State &state, const char *fileName)
{
    Rows &r = rows();
    TextExportRequest request;
    request.doc = &r.doc;
    request.spec = &r.spec;
    request.path = r.path(fileName);
    QString error;
    if (ExportTextFile(request, &error))
        return true;
    state.SkipWithError(error.toUtf8().constData());
    return false;
}

void BM_TextImport(benchmark::State &state)
{
    if (exportRows(state, "import.txt"))
        importRuns(state, QStringLiteral("import.txt"), size_t(RowCount));
}
BENCHMARK(BM_TextImport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same file with a quote opened at the end of its second record: the
// import stays linear in the file's length. The next line's first quote
// closes the value, so two records become one.
void BM_TextImportUnclosedQuote(benchmark::State &state)
{
    if (!exportRows(state, "unclosed.txt"))
        return;
    QFile file(rows().path("unclosed.txt"));
    if (!file.open(QIODevice::ReadWrite)) {
        state.SkipWithError("cannot open the file");
        return;
    }
    QByteArray bytes = file.readAll();
    const qsizetype secondEnd = bytes.indexOf('\n', bytes.indexOf('\n') + 1);
    bytes.insert(secondEnd, ";\"open");
    file.seek(0);
    file.write(bytes);
    file.close();
    importRuns(state, QStringLiteral("unclosed.txt"), size_t(RowCount) - 1);
}
BENCHMARK(BM_TextImportUnclosedQuote)->Unit(benchmark::kMillisecond)->Iterations(3);

// Python's csv module writing and reading the same rows: its own timing of
// each, reported as rows per second.
void BM_PythonCsv(benchmark::State &state)
{
    Rows &r = rows();
    const QString script = QStringLiteral(
        "import csv, sys, time\n"
        "n = int(sys.argv[2])\n"
        "rows = [[str(i), 'Unit %d; \"quoted\"' % i, 'A short description of unit %d' % i,\n"
        "         'Remark %d' % i] for i in range(1, n + 1)]\n"
        "t = time.perf_counter()\n"
        "with open(sys.argv[1], 'w', encoding='cp1252', newline='') as f:\n"
        "    csv.writer(f, delimiter=';', quotechar='\"', quoting=csv.QUOTE_ALL,\n"
        "               lineterminator='\\n').writerows(rows)\n"
        "w = time.perf_counter() - t\n"
        "t = time.perf_counter()\n"
        "with open(sys.argv[1], encoding='cp1252', newline='') as f:\n"
        "    back = list(csv.reader(f, delimiter=';', quotechar='\"'))\n"
        "r = time.perf_counter() - t\n"
        "assert back == rows\n"
        "print(n / w, n / r)\n");
    double writeRate = 0;
    double readRate = 0;
    for (auto _ : state) {
        QProcess python;
        python.start(
            QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), script, r.path("python.csv"), QString::number(RowCount)});
        if (!python.waitForFinished(120000) || python.exitCode() != 0) {
            state.SkipWithError("python3 failed");
            return;
        }
        const QStringList rates =
            QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char(' '));
        writeRate = rates.value(0).toDouble();
        readRate = rates.value(1).toDouble();
    }
    state.counters["write rows/s"] = writeRate;
    state.counters["read rows/s"] = readRate;
}
BENCHMARK(BM_PythonCsv)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    return BenchMain::runBenchmarks(argc, argv);
}
