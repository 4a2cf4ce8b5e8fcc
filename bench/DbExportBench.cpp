// Export of 200 000 objects into an SQLite table through ODBC, in rows per
// second, beside the sqlite3 shell's .import of the same rows as CSV in the
// same run.
#include "DbExchange.h"
#include "ExchangeState.h"
#include "ExchangeTables.h"

#include "OneTypeProject.h"


#include "COutputBar.h"

#include "OdbcDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int RowCount = 200000;

struct Rows
{
    OneTypeProject project{RowCount};
    CDictObjType *type = project.type;
    CProjDoc &doc = project.doc;
    QTemporaryDir dir;
    COutputBar bar;

    Rows() { COutputBar::install(&bar); }
    ~Rows() { COutputBar::install(nullptr); }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }
};

Rows &rows()
{
    static Rows r;
    return r;
}

// A fresh database file with the type's table, made the current connection.
bool freshDatabase(Rows &r, const QString &file)
{
    QFile::remove(file);
    auto db = std::make_unique<OdbcDatabase>();
    try {
        db->open(OdbcDatabase::sqliteConnectString(file));
        db->execute(CreateTableStatement(*db, r.type));
    } catch (const DbException &) {
        return false;
    }
    ExchangeState::setCurrentDatabase(std::move(db));
    return true;
}

void BM_DbExport(benchmark::State &state)
{
    Rows &r = rows();
    const QString file = r.path("export.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        const bool ready = freshDatabase(r, file);
        state.ResumeTiming();
        if (!ready) {
            state.SkipWithError("no database");
            return;
        }
        DbExportRequest request;
        request.doc = &r.doc;
        if (!ExportToDbTables(request))
            state.SkipWithError("export failed");
    }
    ExchangeState::discardDatabase();
    state.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DbExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The sqlite3 shell importing the same rows from a CSV file into the same
// table, timed around the shell's run.
void BM_Sqlite3ShellImport(benchmark::State &state)
{
    Rows &r = rows();
    const QString csv = r.path("rows.csv");
    {
        QFile out(csv);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("no csv");
            return;
        }
        for (int i = 1; i <= RowCount; ++i)
            out.write(QStringLiteral("%1,\"Unit %1; \"\"quoted\"\"\",A short description of unit %1,Remark %1\n")
                          .arg(i)
                          .toUtf8());
    }
    const QString file = r.path("shell.sqlite");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);
        QProcess::execute(QStringLiteral("sqlite3"),
                          {file, QStringLiteral("CREATE TABLE \"UNIT\" (\"NUMBER\" INTEGER, \"NAME\" TEXT, "
                                                "\"SHORT_DESC\" TEXT, \"REMARK\" TEXT)")});
        state.ResumeTiming();
        if (QProcess::execute(QStringLiteral("sqlite3"),
                              {file, QStringLiteral(".import --csv %1 UNIT").arg(csv)}) != 0)
            state.SkipWithError("sqlite3 failed");
    }
    state.counters["rows/s"] = benchmark::Counter(double(RowCount) * double(state.iterations()),
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Sqlite3ShellImport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
