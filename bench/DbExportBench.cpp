// Export of 200 000 objects into an SQLite table through ODBC, in rows per
// second, beside the sqlite3 shell's .import of the same rows as CSV in the
// same run; prints both rates and their ratio (the goal: at least half the
// shell's rate). Both write in one transaction, in SQLite's default journal
// mode and with its full syncs, as the program's connection asks for them.
#include "BenchMain.h"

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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RowCount = 200000;
constexpr int Runs = 3;

double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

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

// The median time of the program's export, from the click to the last row.
double exportMs(Rows &r)
{
    const QString file = r.path("export.sqlite");
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        if (!freshDatabase(r, file))
            qFatal("no database");
        DbExportRequest request;
        request.doc = &r.doc;
        QElapsedTimer timer;
        timer.start();
        if (!ExportToDbTables(request))
            qFatal("export failed");
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    ExchangeState::discardDatabase();
    return median(times);
}

// The median time of the sqlite3 shell importing the same rows from a CSV
// file into the same table, timed around the shell's run.
double shellImportMs(Rows &r)
{
    const QString csv = r.path("rows.csv");
    {
        QFile out(csv);
        if (!out.open(QIODevice::WriteOnly))
            qFatal("no csv");
        for (int i = 1; i <= RowCount; ++i)
            out.write(
                QStringLiteral(
                    "%1,\"Unit %1; \"\"quoted\"\"\",A short description of unit %1,Remark %1\n")
                    .arg(i)
                    .toUtf8());
    }
    const QString file = r.path("shell.sqlite");
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QFile::remove(file);
        QProcess::execute(
            QStringLiteral("sqlite3"),
            {file, QStringLiteral("CREATE TABLE \"UNIT\" (\"NUMBER\" INTEGER, \"NAME\" TEXT, "
                                  "\"SHORT_DESC\" TEXT, \"REMARK\" TEXT)")});
        QElapsedTimer timer;
        timer.start();
        if (QProcess::execute(QStringLiteral("sqlite3"),
                              {file, QStringLiteral(".import --csv %1 UNIT").arg(csv)})
            != 0)
            qFatal("sqlite3 failed");
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    Rows &r = rows();
    const double exported = exportMs(r);
    const double imported = shellImportMs(r);
    const auto rate = [](double ms) { return double(RowCount) / (ms / 1000.0); };
    const double ratio = rate(exported) / rate(imported);
    std::printf("%d rows: export through ODBC %.0f ms (%.0f rows/s), sqlite3 .import %.0f ms "
                "(%.0f rows/s); export rate %.2f of the shell's (goal at least 0.50: %s)\n",
                RowCount, exported, rate(exported), imported, rate(imported), ratio,
                ratio >= 0.5 ? "met" : "missed");
    return 0;
}
