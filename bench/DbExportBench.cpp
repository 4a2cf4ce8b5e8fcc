// Export of 200 000 objects into an SQLite table through ODBC, in rows per
// second, beside the sqlite3 shell's .import of the same rows as CSV in the
// same run; prints both rates and their ratio (the goal: at least half the
// shell's rate). Both write in one transaction a table, in SQLite's default
// journal mode and with its full syncs, as the program's connection asks for
// them.
//
//   DbExportBench                         the one-type project of 200 000 rows
//   DbExportBench --projects <folder> [--shape processes,tree] [<objects>...]
//                                         generated projects of those shapes
//                                         and sizes (default 10000 50000
//                                         200000), kept in the folder as
//                                         Gen<objects><shape>.prj
//   DbExportBench <file.prj>...           projects of the user's
//   --runs <n>                            runs of each side (3), their median
//   --program-only                        the program's export alone, without
//                                         the shell (for a profile)
//
// A project is exported whole (every table the exchange offers, made by the
// program in a new file), its lines going to the output bar of a shown
// window, which pumps events whenever the export asks whether to stop, as
// in the program; the shell then imports the rows the export wrote, dumped
// table by table as CSV, into a new file of the same tables.
#include "BenchMain.h"

#include "DbExchange.h"
#include "ExchangeState.h"
#include "ExchangeTables.h"

#include "LargeProjectSupport.h"
#include "OneTypeProject.h"

#include "COutputBar.h"
#include "COutputBarDock.h"

#include "OdbcDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int RowCount = 200000;
int Runs = 3; // --runs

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

// The program's export of the whole project into the current connection,
// from the click to the last row, in ms.
double timedExportMs(CProjDoc &doc)
{
    DbExportRequest request;
    request.doc = &doc;
    QElapsedTimer timer;
    timer.start();
    if (!ExportToDbTables(request))
        qFatal("export failed");
    return double(timer.nsecsElapsed()) / 1e6;
}

// The median time of the program's export, from the click to the last row.
double exportMs(Rows &r)
{
    const QString file = r.path("export.sqlite");
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        if (!freshDatabase(r, file))
            qFatal("no database");
        times.push_back(timedExportMs(r.doc));
    }
    ExchangeState::discardDatabase();
    return median(times);
}

// The shell's run of a script on a database file; its output, or a fatal
// failure.
QByteArray sqliteShell(const QString &file, const QStringList &commands)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), QStringList{QStringLiteral("-batch"), file});
    if (!shell.waitForStarted())
        qFatal("no sqlite3: install it (apt-get install sqlite3)");
    shell.write(commands.join(QLatin1Char('\n')).toUtf8() + '\n');
    shell.closeWriteChannel();
    if (!shell.waitForFinished(-1) || shell.exitCode() != 0)
        qFatal("sqlite3 failed: %s", shell.readAllStandardError().constData());
    return shell.readAllStandardOutput();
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

// A project exported whole into a new database file of the exchange tables,
// beside the shell importing the rows that export wrote.
struct ProjectExport
{
    QTemporaryDir dir;
    QMainWindow window;
    COutputBarDock *dock = new COutputBarDock(&window);
    COutputBar bar{dock};

    ProjectExport()
    {
        if (!dock->Create(&window, 1))
            qFatal("the output bar cannot be made");
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        window.resize(1000, 700);
        window.show();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// The median time of the program's export of the whole project into a new
// file; the last run's file stays.
double projectExportMs(CProjDoc &doc, const QString &file)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QFile::remove(file);
        auto db = std::make_unique<OdbcDatabase>();
        try {
            db->open(OdbcDatabase::sqliteConnectString(file));
            CreateExchangeTables(*db);
        } catch (const DbException &e) {
            qFatal("no database: %s", qPrintable(e.errorText()));
        }
        ExchangeState::setCurrentDatabase(std::move(db));
        times.push_back(timedExportMs(doc));
        ExchangeState::discardDatabase();
    }
    return median(times);
}

// The shell's import of every table of the exported file, each from its
// CSV dump, into a new file of the same tables: the median time of the
// shell's run and the rows in all.
std::pair<double, long long> projectShellImportMs(ProjectExport &x, const QString &exported)
{
    const QStringList tables =
        QString::fromUtf8(
            sqliteShell(exported, {QStringLiteral("SELECT name FROM sqlite_master WHERE type = "
                                                  "'table' ORDER BY name;")}))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString schema = QString::fromUtf8(sqliteShell(exported, {QStringLiteral(".schema")}));
    QStringList imports;
    long long rows = 0;
    for (const QString &table : tables) {
        const QString quoted = QLatin1Char('"') + table + QLatin1Char('"');
        const long long count =
            sqliteShell(exported, {QStringLiteral("SELECT COUNT(*) FROM %1;").arg(quoted)})
                .trimmed()
                .toLongLong();
        if (count == 0)
            continue;
        rows += count;
        const QString csv = x.path(table + QStringLiteral(".csv"));
        sqliteShell(exported, {QStringLiteral(".mode csv"), QStringLiteral(".headers off"),
                               QStringLiteral(".output '%1'").arg(csv),
                               QStringLiteral("SELECT * FROM %1;").arg(quoted)});
        imports.append(QStringLiteral(".import --csv '%1' %2").arg(csv, quoted));
    }
    const QString file = x.path(QStringLiteral("shell.sqlite"));
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QFile::remove(file);
        sqliteShell(file, {schema});
        QElapsedTimer timer;
        timer.start();
        sqliteShell(file, imports);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    for (const QString &table : tables)
        QFile::remove(x.path(table + QStringLiteral(".csv")));
    return {median(times), rows};
}

bool g_programOnly = false;

void measureProject(const QString &project, const QString &label)
{
    auto doc = std::make_unique<CProjDoc>();
    doc->setAutoDelete(false);
    QString error;
    if (!doc->OnOpenDocument(project, &error))
        qFatal("open: %s", qPrintable(error));
    ProjectExport x;
    COutputBar::install(&x.bar);
    const QString file = x.path(QStringLiteral("export.sqlite"));
    const double exported = projectExportMs(*doc, file);
    COutputBar::install(nullptr);
    if (g_programOnly) {
        std::printf("%s: export through ODBC %.0f ms\n", qPrintable(label), exported);
        return;
    }
    const auto [imported, rowCount] = projectShellImportMs(x, file);
    const double ratio = imported / exported; // the same rows: the rates' ratio
    std::printf("%s: %lld rows: export through ODBC %.0f ms (%.0f rows/s), sqlite3 .import %.0f "
                "ms (%.0f rows/s); export rate %.2f of the shell's (goal at least 0.50: %s)\n",
                qPrintable(label), rowCount, exported, double(rowCount) / (exported / 1000.0),
                imported, double(rowCount) / (imported / 1000.0), ratio,
                ratio >= 0.5 ? "met" : "missed");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = BenchMain::startApplication(argc, argv);
    QStringList args = app->arguments();
    const bool shapesNamed = args.contains(QStringLiteral("--shape"));
    std::vector<ProjectShape::Kind> shapes = takeShapes(args);
    if (!shapesNamed)
        shapes = {ProjectShape::Kind::Processes, ProjectShape::Kind::Tree};
    const QString folder = takeProjectFolder(args);
    g_programOnly = args.removeAll(QStringLiteral("--program-only")) > 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--runs"));
        at > 0 && at + 1 < args.size()) {
        Runs = std::max(1, args[at + 1].toInt());
        args.remove(at, 2);
    }
    QStringList files;
    for (qsizetype i = args.size() - 1; i >= 1; --i) {
        if (args[i].endsWith(QLatin1String(".prj")))
            files.prepend(args.takeAt(i));
    }
    if (!folder.isEmpty() || !files.isEmpty()) {
        const std::unique_ptr<TypeDictionaryScope> scope = installProgramDictionary();
        if (!scope)
            return 2;
        for (const QString &file : files)
            measureProject(file, file);
        if (!folder.isEmpty()) {
            for (int objects : takeSizes(args, {10000, 50000, 200000})) {
                for (ProjectShape::Kind kind : shapes) {
                    const QString path = folder
                                         + QStringLiteral("/Gen%1%2.prj")
                                               .arg(objects)
                                               .arg(QLatin1String(shapeName(kind)));
                    buildUnlessKept(objects, kind, path, true);
                    measureProject(path, QStringLiteral("%1 objects shaped as %2")
                                             .arg(objects)
                                             .arg(QLatin1String(shapeName(kind))));
                }
            }
        }
        return 0;
    }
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
