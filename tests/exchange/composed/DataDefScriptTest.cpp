// The data-definition scripts from "Data definitions..." of the running
// program: the shipped SQLite definition's scripts run under `sqlite3 -bail`
// and make one table and one view per exchangeable type with its exchange
// columns; definitions of the tests' own show the name checks, the drop
// commands and a template error.
#include "ExchangeTestSupport.h"
#include "PostgresServer.h"

#include <CDlgDataDef.h>
#include <DataDefScript.h>
#include <DbDefinition.h>
#include <ExchangeColumn.h>

#include <ExchangeLookups.h>
#include <ExchangeState.h>

#include <ProgramFolders.h>

#include <OdbcDatabase.h>

#include <QCheckBox>
#include <QRegularExpression>
#include <QProcess>

namespace {
// Generates data-definition scripts, through the dialog or by calling GenerateDataDefScripts
// directly, and judges most of them by running them. A ScriptEngine, for sqlite3 or psql, runs a
// script file and counts the tables and views made, so one run-twice check serves both databases.
// For the shipped SQLite and PostgreSQL definitions the created columns are compared with those
// worked out from ExchangeColumns and the type map; small definitions of the tests' own are
// checked by script text and pane messages. The tables' script has to run before the views'
// script, as the views select from the tables.
const QString Caption = QStringLiteral("Generate create-script for ");

// The dialog and the direct call both write to folder(), where filePath() and script() look for
// the results; a test that chose another folder would read nothing back.
class DataDefScriptTest : public ExchangeTestBase
{
protected:
    // The exchangeable types in the order the scripts take them.
    static std::vector<const CObjType *> exchangeTypes()
    {
        std::vector<const CObjType *> types;
        // The walk starts from null and passes in the last type found until null comes back. Both
        // calls need the same filter arguments, or the selection would change after the first
        // type.
        for (const CObjType *t = FindNextExchangeType(nullptr, 33159, true, false); t;
             t = FindNextExchangeType(t, 33159, true, false))
            types.push_back(t);
        return types;
    }

    // sqlite3 -bail on the database with the command; its output, or a
    // failure of the test with its errors.
    static QString sqlite(const QString &db, const QString &command, QString *errors = nullptr)
    {
        QProcess shell;
        // With -bail the shell stops at the first failing statement, so a script cannot fail in
        // the middle and still be carried on to its end.
        shell.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), db, command});
        const bool finished = shell.waitForFinished(30000);
        // The exit code means something only after a normal exit, so a timeout and a crash are
        // ruled out first.
        const bool good =
            finished && shell.exitStatus() == QProcess::NormalExit && shell.exitCode() == 0;
        const QString failure =
            good ? QString()
                 : QStringLiteral("sqlite3 %1: %2")
                       .arg(command, QString::fromLocal8Bit(shell.readAllStandardError()));
        // A caller that passes errors judges the outcome itself and finds an empty string on
        // success; without it a failure is reported here.
        if (errors)
            *errors = failure;
        else if (!good)
            ADD_FAILURE() << failure.toStdString();
        // The output is returned after a failure too, so it may be partial or empty.
        return QString::fromUtf8(shell.readAllStandardOutput());
    }

    // A database's own tool, running scripts as a user runs them with it.
    struct ScriptEngine
    {
        const char *name;
        // Runs the script file; the tool's errors when it refused it.
        std::function<QString(const QString &script)> run;
        // How many tables the database holds, and views named "V_...".
        std::function<std::pair<int, int>()> made;
    };
    // sqlite3 on the database file, each script as prepare makes it of the
    // written one (the tool reads a copy).
    ScriptEngine sqliteEngine(const QString &db,
                              std::function<QString(const QString &)> prepare = {})
    {
        // The path and prepare are captured by value because both functions outlive this call. The
        // first also holds this, so the engine must not outlive the fixture.
        return {"sqlite3",
                [this, db, prepare](const QString &script) {
                    // With a prepare step the tool reads run.sql, which is overwritten for each
                    // script; the generated file stays as the program wrote it and can still be
                    // checked or run again.
                    QString file = script;
                    if (prepare) {
                        file = filePath(QStringLiteral("run.sql"));
                        writeFile(file, prepare(contents(script)).toUtf8());
                    }
                    QString errors;
                    // Passing errors hands a refused script back to the caller instead of failing
                    // the test here.
                    sqlite(db, QStringLiteral(".read ") + file, &errors);
                    return errors;
                },
                [db] {
                    // The answer is one line, the two counts with a blank between them. An
                    // underscore matches any character in LIKE, so it is escaped to count only
                    // names that really begin with V_.
                    const QString counts = sqlite(
                        db, QStringLiteral("SELECT (SELECT count(*) FROM sqlite_master WHERE type "
                                           "= 'table') || ' ' || (SELECT count(*) FROM "
                                           "sqlite_master WHERE type = 'view' AND name LIKE "
                                           "'V\\_%' ESCAPE '\\');"));
                    // The second part still carries the shell's line end, which trimmed takes off.
                    // Empty output gives 0 and 0.
                    return std::make_pair(counts.section(QLatin1Char(' '), 0, 0).toInt(),
                                          counts.section(QLatin1Char(' '), 1).trimmed().toInt());
                }};
    }
    // psql on a database of the server.
    static ScriptEngine psqlEngine(const PostgresServer &server, const QString &database)
    {
        // The server is captured by reference and must outlive the engine; the database name is
        // copied.
        return {"psql",
                [&server, database](const QString &script) {
                    bool ok = false;
                    server.psql(database, {QStringLiteral("-f"), script}, &ok);
                    return ok ? QString() : QStringLiteral("psql: ") + server.lastError();
                },
                [&server, database] {
                    // The column's first letter picks the pattern: viewname takes V\_%, tablename
                    // takes %, which matches any name. PostgreSQL has the backslash as LIKE's
                    // default escape, so the ESCAPE clause needed for SQLite is absent. The schema
                    // condition keeps the system catalogues out of the count.
                    const auto count = [&](const char *catalogue, const char *column) {
                        return server
                            .query(database,
                                   QStringLiteral("SELECT count(*) FROM %1 WHERE schemaname = "
                                                  "current_schema() AND %2 LIKE '%3'")
                                       .arg(QLatin1String(catalogue), QLatin1String(column),
                                            QLatin1String(column[0] == 'v' ? "V\\_%" : "%")))
                            .toInt();
                    };
                    return std::make_pair(count("pg_tables", "tablename"),
                                          count("pg_views", "viewname"));
                }};
    }
    // The tables' script, then the views' script, through the engine on an
    // empty database, and once more on the full one: the drop commands make
    // way for them. After each run there is a view for every table, and more
    // than minTables tables.
    void runScriptsTwice(const ScriptEngine &engine, const QString &tables, const QString &views,
                         int minTables = 40)
    {
        SCOPED_TRACE(engine.name);
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "empty database" : "full database");
            for (const QString &script : {tables, views}) {
                const QString errors = engine.run(script);
                // A failed ASSERT ends only this helper. A caller that goes on to use the tables
                // has to test HasFatalFailure itself.
                ASSERT_TRUE(errors.isEmpty()) << qPrintable(script) << ": " << qPrintable(errors);
            }
            // The minimum is exclusive: with 40, a count of 40 fails and 41 passes. Equal counts
            // stand for a view per table, so a table left without its view fails the run.
            const auto [tableCount, viewCount] = engine.made();
            EXPECT_GT(tableCount, minTables);
            EXPECT_EQ(viewCount, tableCount);
        }
    }

    // A definition of the test's own in the work folder: a minimal one whose
    // lines the test extends.
    QString definition(const QString &name, const QString &extraLines)
    {
        const QString path = filePath(name + QStringLiteral(".zun"));
        // The extra lines come after the fixed ones, so a test can also give a key a second time,
        // as the one with the unclosed tag does for CmdCreTabCol.
        writeFile(path,
                  (QStringLiteral(
                       "#ZUNDEF test\nDatabaseName=Test\nSequenceNr=1\n"
                       "EndOfCommandChar=;\nFieldSepChar=,\nCommentPref=--\n"
                       "CmdCreTab=CREATE TABLE \"<zun:tablename></zun:tablename>\" (\n"
                       "CmdCreTabCol=<zun:comma></zun:comma>\"<zun:columnname></zun:columnname>\"\n"
                       "CmdCreTabPost=)\n"
                       "CmdDelTab=DROP TABLE \"<zun:tablename></zun:tablename>\"\n"
                       "CmdCreVw=CREATE VIEW \"V_<zun:viewname></zun:viewname>\" AS SELECT\n"
                       "CmdCreVwCol=<zun:comma></zun:comma>\"<zun:columnname></zun:columnname>\"\n"
                       "CmdCreVwPost=FROM \"<zun:viewname></zun:viewname>\"\n")
                   + extraLines)
                      .toUtf8());
        return path;
    }
    // Runs the generator without the dialog and with the same two script names each time. A later
    // successful call replaces the scripts of an earlier one, so a test has to read them in
    // between.
    DataDefResult generate(const QString &definitionPath, bool drop = false,
                           QString *error = nullptr)
    {
        DataDefRequest request;
        request.definitionPath = definitionPath;
        request.folder = folder();
        request.tableScript = QStringLiteral("CreTab.sql");
        request.viewScript = QStringLiteral("CreView.sql");
        request.dropCommands = drop;
        QString message;
        const DataDefResult result = GenerateDataDefScripts(request, &message);
        // Stored on success as well, so a string the caller uses again does not keep an older
        // message.
        if (error)
            *error = message;
        return result;
    }
    QString script(const char *name) { return contents(filePath(QLatin1String(name))); }
    // A file that cannot be opened reads as empty, which would satisfy a check that some text is
    // absent. Such a check needs another one that shows the script was written.
    static QString contents(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The quotes mark both ends of a name, so a search for one code does not hit a longer code
    // that contains it, as ORG would in ORG_UNIT.
    static QString quoted(const QString &code)
    {
        return QLatin1Char('"') + code + QLatin1Char('"');
    }

    // Answers "Data definitions..." with the target, the test's folder and
    // the step; then OK.
    ScriptedPrompt::DialogAnswer dataDefRunner(const QString &target,
                                               std::function<void(CDlgDataDef &)> step = {})
    {
        // The answer runs later, when the menu command has opened the dialog, so target and step
        // are copied into it.
        return [this, target, step](QDialog &dialog) -> int {
            auto *dataDef = qobject_cast<CDlgDataDef *>(&dialog);
            if (!dataDef)
                return int(QDialog::Rejected);
            const int index = dataDef->targetList()->findText(target);
            if (index < 0)
                return int(QDialog::Rejected);
            dataDef->targetList()->setCurrentIndex(index);
            // setCurrentIndex does not send the signal Qt gives for a user's choice, so the
            // handler is called by hand. The folder and the step follow it, so that nothing it
            // fills in replaces the test's settings.
            dataDef->OnTargetSelEndOk(index);
            edit(*dataDef, CDlgDataDef::IdFolder)->setText(folder());
            if (step)
                step(*dataDef);
            dataDef->OnGenerate();
            // The result stays 0, the same as Rejected, when OnGenerate did not close the dialog.
            return dataDef->result();
        };
    }
    // The id must be that of a line edit: the cast gives null for any other widget, and the
    // callers use the pointer at once.
    static QLineEdit *edit(CDlgDataDef &dialog, int id)
    {
        return qobject_cast<QLineEdit *>(GetDlgItem(&dialog, id));
    }
};
} // namespace

TEST_F(DataDefScriptTest, TheShippedSqliteScriptsRunAndMakeTheExchangeTables)
{
    ASSERT_TRUE(menuCommand(
        CDlgDataDef::Command, dataDefRunner(QStringLiteral("SQLite 3"), [](CDlgDataDef &d) {
            // The scripts are run twice below, and without drop commands the second run would meet
            // tables that already exist.
            qobject_cast<QCheckBox *>(GetDlgItem(&d, CDlgDataDef::IdDrop))->setChecked(true);
        })));
    const QString tables = filePath(QStringLiteral("CreTab.sql"));
    const QString views = filePath(QStringLiteral("CreView.sql"));
    ASSERT_TRUE(QFileInfo::exists(tables)) << qPrintable(pane()) << qPrintable(m_prompt.boxTexts());
    ASSERT_TRUE(QFileInfo::exists(views));
    EXPECT_TRUE(
        script("CreTab.sql")
            .startsWith(QStringLiteral(
                            "-- This file is generated with Kalvenorium by Quillbrae.\n-- File: ")
                        + tables
                        + QStringLiteral(
                            "\n-- Purpose: create userobjects (table) in a SQL-database.\n--\n")));

    const QString db = filePath(QStringLiteral("exchange.db"));
    runScriptsTwice(sqliteEngine(db), tables, views);

    // One table and one view per exchangeable type with columns, each with
    // the type's exchange columns in their order and their SQL types;
    // mandatory attributes are NOT NULL.
    QHash<QString, QStringList> made;
    // sqlite_master lists the views too, so their columns come back under their V_ names. Ordering
    // by cid keeps the columns as they were defined, which the list comparison below depends on.
    const QString listing = sqlite(
        db, QStringLiteral(
                "SELECT m.name || '|' || p.name || '|' || p.type || '|' || p.\"notnull\" "
                "FROM sqlite_master m JOIN pragma_table_info(m.name) p ORDER BY m.name, p.cid;"));
    // The part before the first bar is the key; column name, type and NOT NULL flag stay together
    // as one string, the form in which the expected list is built.
    for (const QString &line : listing.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        made[line.section(QLatin1Char('|'), 0, 0)].append(line.section(QLatin1Char('|'), 1));
    // The expected types are worked out from the shipped definition and not written out here, so
    // the test follows a change to its type map.
    const DbDefinition shipped = [] {
        QFile file(ProgramFolders::folder(ProgramFolders::Templates)
                   + QStringLiteral("/sqlite.zun"));
        DbDefinition def;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            def.parse(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
        return def;
    }();
    int withColumns = 0;
    for (const CObjType *type : exchangeTypes()) {
        SCOPED_TRACE(type->m_code.toStdString());
        QStringList expected;
        for (const ExchangeColumn &column : ExchangeColumns(type)) {
            // A column may have no attribute. It is then mapped with length and precision 0 and
            // expected without NOT NULL.
            const CAtrType *atr = column.attr;
            const int32_t dataType = ExchangeDataType(atr);
            expected.append(
                QStringList{column.name,
                            ChooseSqlType(shipped.typeMap(), dataType, atr ? atr->m_length : 0,
                                          atr ? atr->m_prec : 0),
                            atr && atr->isMandatory() ? QStringLiteral("1") : QStringLiteral("0")}
                    .join(QLatin1Char('|')));
        }
        // For a type without columns the expected list is empty, and value() also gives an empty
        // list for a table that does not exist, so this line covers those types as well.
        EXPECT_EQ(made.value(type->m_code), expected);
        // Only the number of columns is compared for a view, since SQLite does not carry NOT NULL
        // over to a view's columns.
        EXPECT_EQ(made.value(QStringLiteral("V_") + type->m_code).size(), expected.size());
        withColumns += expected.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(withColumns, 50);
    // A table and a view for each type with columns; anything else with columns in the database
    // would raise the count.
    EXPECT_EQ(made.size(), 2 * withColumns);
    // The expected lists were themselves made with ChooseSqlType. This checks one table against
    // fixed text, so a mapping that loses VARCHAR on both sides still shows.
    EXPECT_FALSE(
        made.value(QStringLiteral("POSITION")).filter(QStringLiteral("|VARCHAR(")).isEmpty());

    const QString text = pane();
    EXPECT_TRUE(text.contains(Caption + QStringLiteral("SQLite 3 is started!")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("Start of generation of create-table script: CreTab.sql\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("    sqlite3 -bail exchange.db \".read CreView.sql\"\n\n")
                      + Caption + QStringLiteral("SQLite 3 is finished!")))
        << qPrintable(text);
}

// The SQL of an Access module: each command as the module builds it up in
// its string before it executes it.
QString sqlOfBasicModule(const QString &module)
{
    // A line sql = "..." starts a command afresh and sql = sql & "..." extends it. The patterns
    // are anchored at both ends, so a line can match only one of them.
    static const QRegularExpression start(QStringLiteral(R"re(^\s*sql = "(.*)"$)re"));
    static const QRegularExpression more(QStringLiteral(R"re(^\s*sql = sql & "(.*)"$)re"));
    // The second group is filled only by CreateQueryDef, which names a query and holds just its
    // select. The name therefore goes into a CREATE VIEW, in square brackets, a form of quoting
    // that SQLite accepts.
    static const QRegularExpression run(
        QStringLiteral(R"re(^\s*db\.(Execute sql|CreateQueryDef "([^"]+)", sql)$)re"));
    QString sql;
    QString command;
    // Lines that match none of the patterns, such as the Sub and End Sub around the commands, are
    // passed over.
    for (const QString &line : module.split(QLatin1Char('\n'))) {
        QRegularExpressionMatch m;
        if ((m = start.match(line)).hasMatch()) {
            command = m.captured(1);
        } else if ((m = more.match(line)).hasMatch()) {
            // Nothing is put between the pieces, just as & joins them in Basic; any blank needed
            // there has to be in the module's own strings.
            command += m.captured(1);
        } else if ((m = run.match(line)).hasMatch()) {
            // A query is the view's select.
            sql += m.captured(2).isEmpty()
                       ? command + QStringLiteral(";\n")
                       : QStringLiteral("CREATE VIEW [%1] AS %2;\n").arg(m.captured(2), command);
        }
    }
    return sql;
}

// Every shipped target writes scripts for the demo's dictionary whose
// statements a database takes: sqlite3 reads the ANSI and Oracle scripts as
// they stand (apart from the transaction end of the one and the SQL*Plus
// exit of the other) and the commands the Access modules build.
TEST_F(DataDefScriptTest, TheAnsiOracleAndAccessTargetsWriteScriptsADatabaseTakes)
{
    ASSERT_NE(m_app.openDemo(), nullptr);
    const struct
    {
        const char *target;
        const char *extension;
        int nameLimit;
        const char *textType; // the type of a short text column
        // Turns a written script into one sqlite3 can run and checks its form on the way. The
        // engine calls it for the tables' and the views' script alike, so its checks must hold for
        // both.
        std::function<QString(const QString &)> sql;
    } cases[] = {
        {"ANSI SQL-92", "sql", 128, "VARCHAR(",
         [](const QString &script) {
             EXPECT_TRUE(script.endsWith(QStringLiteral("\nCOMMIT;\n")))
                 << qPrintable(script.right(80));
             // sqlite3 refuses a COMMIT when no transaction is open, so one is begun in front of
             // the script.
             return QStringLiteral("BEGIN;\n") + script;
         }},
        {"Oracle 7", "sql", 30, "VARCHAR2(",
         [](const QString &script) {
             EXPECT_TRUE(script.endsWith(QStringLiteral("\nEXIT\n")))
                 << qPrintable(script.right(80));
             // Five characters are EXIT and its line end; the line end before them stays.
             return script.chopped(5);
         }},
        {"Microsoft Access 97", "bas", 64, "TEXT(",
         [](const QString &module) {
             EXPECT_TRUE(
                 module.contains(QStringLiteral("\nOption Compare Database\nOption Explicit\n\n"
                                                "Public Sub CreateExchangeObjects()\n")));
             EXPECT_TRUE(module.endsWith(QStringLiteral("\nEnd Sub\n")))
                 << qPrintable(module.right(80));
             // A command that is built up but not executed would drop out of the extracted SQL
             // unnoticed; equal counts rule that out for the tables. Views are made through
             // CreateQueryDef.
             EXPECT_EQ(module.count(QStringLiteral("CREATE TABLE")),
                       module.count(QStringLiteral("db.Execute sql")));
             return sqlOfBasicModule(module);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target);
        const QString ext = QString::fromLatin1(c.extension);
        QString offeredName;
        ASSERT_TRUE(menuCommand(CDlgDataDef::Command,
                                dataDefRunner(QString::fromLatin1(c.target), [&](CDlgDataDef &d) {
                                    // Read after the target was chosen and before generating, so
                                    // it is the name the dialog offers for that target.
                                    offeredName = edit(d, CDlgDataDef::IdCreTab)->text();
                                })));
        EXPECT_EQ(offeredName, QStringLiteral("CreTab.") + ext);
        const QString tables = script(qPrintable(QStringLiteral("CreTab.") + ext));
        ASSERT_FALSE(tables.isEmpty()) << qPrintable(pane()) << qPrintable(m_prompt.boxTexts());
        EXPECT_TRUE(
            pane().contains(Caption + QLatin1String(c.target) + QStringLiteral(" is finished!")));

        // The first three letters give each target a database of its own, ANS.db, Ora.db and
        // Mic.db, so the tables of one case do not stand in the way of the next.
        const QString db = filePath(QString::fromLatin1(c.target).left(3) + QStringLiteral(".db"));
        const ScriptEngine sqlite3 = sqliteEngine(db, c.sql);
        for (const char *name : {"CreTab.", "CreView."})
            EXPECT_EQ(sqlite3.run(filePath(QLatin1String(name) + ext)), QString());
        const auto [tableCount, viewCount] = sqlite3.made();
        EXPECT_GT(tableCount, 40);
        EXPECT_EQ(viewCount, tableCount);
        const QStringList made =
            sqlite(db, QStringLiteral("SELECT type || ' ' || name FROM sqlite_master;"))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The entry is the kind, a blank and the name, so the name is what follows the first
        // blank. The two characters on top of the limit leave room for a view's V_: a limit of 30
        // lets 32 pass.
        for (const QString &entry : made)
            EXPECT_LE(entry.section(QLatin1Char(' '), 1).size(), c.nameLimit + 2)
                << qPrintable(entry);
        // SQLite keeps a declared type as it was written, so even VARCHAR2 can be read back. The
        // text searched for ends at the bracket, which leaves the length open.
        EXPECT_TRUE(sqlite(db, QStringLiteral("SELECT type FROM pragma_table_info('POSITION');"))
                        .contains(QLatin1String(c.textType)));
    }
}

// The ANSI scripts with drop commands run on an empty database and once more
// on the full one, under sqlite3 and under psql: the tables' script takes
// each table's view away first, and the views' script its own views.
TEST_F(DataDefScriptTest, AnsiDropCommandsRunOnAnEmptyAndOnAFullDatabase)
{
    ASSERT_NE(m_app.openDemo(), nullptr);
    ASSERT_TRUE(menuCommand(
        CDlgDataDef::Command, dataDefRunner(QStringLiteral("ANSI SQL-92"), [](CDlgDataDef &d) {
            qobject_cast<QCheckBox *>(GetDlgItem(&d, CDlgDataDef::IdDrop))->setChecked(true);
        })));
    const QString tables = script("CreTab.sql");
    const QString views = script("CreView.sql");
    // Checked before any run, so that missing drop commands show up here and not as a database
    // error on the second run.
    ASSERT_TRUE(tables.contains(QStringLiteral("DROP TABLE "))) << qPrintable(pane());
    ASSERT_TRUE(views.contains(QStringLiteral("DROP VIEW ")));

    // The script ends its transaction, which sqlite3 wants begun.
    const auto begun = [](const QString &script) { return QStringLiteral("BEGIN;\n") + script; };
    runScriptsTwice(sqliteEngine(filePath(QStringLiteral("ansi-drop.db")), begun),
                    filePath(QStringLiteral("CreTab.sql")),
                    filePath(QStringLiteral("CreView.sql")));

    // The sqlite3 half is done by now, so it counts even where no server is named and the rest is
    // skipped.
    std::optional<PostgresServer> server = PostgresServer::fromEnvironment();
    if (!server)
        GTEST_SKIP() << "KALV_TEST_PG names no PostgreSQL server";
    const QString database = server->createDatabase();
    ASSERT_FALSE(database.isEmpty())
        << "the server named by KALV_TEST_PG does not answer: " << qPrintable(server->lastError());
    // The files go to psql without a BEGIN in front: PostgreSQL only warns about a COMMIT outside
    // a transaction.
    runScriptsTwice(psqlEngine(*server, database), filePath(QStringLiteral("CreTab.sql")),
                    filePath(QStringLiteral("CreView.sql")));
}

TEST_F(DataDefScriptTest, NamesBeyondTheTargetsLimitsOrWithItsIllegalCharactersAreLeftOut)
{
    // Two codes, one character apart in length.
    const std::vector<const CObjType *> types = exchangeTypes();
    const CObjType *atLimit = nullptr;
    const CObjType *beyond = nullptr;
    for (const CObjType *a : types) {
        for (const CObjType *b : types) {
            // The first pair found is kept, because the condition stays false once atLimit is set.
            // Both pointers are set together, so checking one of them is enough.
            if (!atLimit && b->m_code.size() == a->m_code.size() + 1) {
                atLimit = a;
                beyond = b;
            }
        }
    }
    ASSERT_NE(atLimit, nullptr);
    // The limit is the length of the shorter code, which must still be written since the maximum
    // itself is allowed. If that code has 6 characters, the limit is 6 and the other code, with 7,
    // is left out.
    const qsizetype limit = atLimit->m_code.size();
    ASSERT_EQ(generate(definition(QStringLiteral("limit"),
                                  QStringLiteral("MaxTabNameLen=%1\n").arg(limit))),
              DataDefResult::Done);
    EXPECT_TRUE(script("CreTab.sql")
                    .contains(QStringLiteral("CREATE TABLE ") + quoted(atLimit->m_code)
                              + QStringLiteral(" (")));
    EXPECT_FALSE(script("CreTab.sql").contains(quoted(beyond->m_code)));
    // The view itself is called "V_..." in this definition, so the quoted code alone would stand
    // in its FROM part; its absence shows that the view is gone too.
    EXPECT_FALSE(script("CreView.sql").contains(quoted(beyond->m_code)));
    for (const char *kind : {"table", "view"})
        EXPECT_TRUE(pane().contains(QStringLiteral("Name of %1 %2 is too long: maximum is %3!\n")
                                        .arg(QLatin1String(kind), beyond->m_code)
                                        .arg(limit)));

    // Without a limit every type is written; without drop commands there are none.
    qsizetype withColumns = 0;
    // A type without exchange columns gets no table, so it must not count towards the expected
    // commands.
    for (const CObjType *type : types)
        withColumns += ExchangeColumns(type).empty() ? 0 : 1;
    ASSERT_EQ(generate(definition(QStringLiteral("open"), QString())), DataDefResult::Done);
    EXPECT_EQ(script("CreTab.sql").count(QStringLiteral("CREATE TABLE ")), withColumns);
    EXPECT_EQ(script("CreTab.sql").count(QStringLiteral("DROP TABLE ")), 0);
    ASSERT_EQ(generate(definition(QStringLiteral("open"), QString()), true), DataDefResult::Done);
    EXPECT_EQ(script("CreTab.sql").count(QStringLiteral("DROP TABLE ")), withColumns);
    EXPECT_TRUE(pane().contains(
        QStringLiteral("The table PROJECT is left out: its type has no exchange columns.")));
    // Each type's head begins with an empty line; the first column gets a blank.
    EXPECT_TRUE(script("CreTab.sql").contains(QStringLiteral(";\n\nDROP TABLE ")));
    EXPECT_TRUE(script("CreTab.sql").contains(QStringLiteral(" (\n \"")));

    // Illegal characters in a table name, and a column name beyond its limit.
    ASSERT_EQ(generate(definition(QStringLiteral("illegal"), QStringLiteral("IllegalChar=_\n"))),
              DataDefResult::Done);
    EXPECT_TRUE(pane().contains(
        QStringLiteral("Name of table ORG_UNIT contains one of the illegal characters (_)!")));
    EXPECT_FALSE(script("CreTab.sql").contains(QStringLiteral("\"ORG_UNIT\"")));
    ASSERT_EQ(generate(definition(QStringLiteral("columns"), QStringLiteral("MaxColNameLen=4\n"))),
              DataDefResult::Done);
    EXPECT_TRUE(pane().contains(QStringLiteral("Name of column ")));
    EXPECT_TRUE(pane().contains(QStringLiteral(" of table POSITION is too long: maximum is 4!")));
    // One column name beyond the limit takes out its whole table; POSITION is not written with
    // that column missing.
    EXPECT_FALSE(script("CreTab.sql").contains(QStringLiteral("\"POSITION\"")));
}

TEST_F(DataDefScriptTest, AnUnclosedTagFailsTheRunAndLeavesTheScriptAsItWas)
{
    // An old script has to be there beforehand, or the check at the end could not tell a file left
    // alone from one that was cut or replaced.
    writeFile(filePath(QStringLiteral("CreTab.sql")), "old script\n");
    // This gives CmdCreTabCol a second time, now with a columnname tag that has no closing tag.
    const QString path = definition(QStringLiteral("broken"),
                                    QStringLiteral("CmdCreTabCol=<zun:columnname> unclosed\n"));
    QString error;
    EXPECT_EQ(generate(path, false, &error), DataDefResult::Failed);
    EXPECT_TRUE(error.contains(QStringLiteral("missing in block of file"))) << qPrintable(error);
    EXPECT_TRUE(error.contains(path)) << qPrintable(error);
    EXPECT_EQ(script("CreTab.sql"), QStringLiteral("old script\n"));
    const QString text = pane();
    EXPECT_TRUE(text.contains(error));
    // "Test" is the DatabaseName of the small definition.
    EXPECT_TRUE(text.contains(Caption + QStringLiteral("Test is finished with an error!")));
    // The exclamation mark right after "finished" keeps this from matching the line that reports
    // the error.
    EXPECT_FALSE(text.contains(Caption + QStringLiteral("Test is finished!")));
}

TEST_F(DataDefScriptTest, TheDialogRefusesEqualScriptNamesAndKeepsTheTargetsDefaults)
{
    // Starts as false, so the test also fails if the dialog does not open.
    bool stayedOpen = false;
    QString viewName;
    menuCommand(CDlgDataDef::Command, [&](QDialog &dialog) -> int {
        auto &dataDef = static_cast<CDlgDataDef &>(dialog);
        // No target has been chosen here, so this is the name the dialog opens with.
        viewName = edit(dataDef, CDlgDataDef::IdCreView)->text();
        edit(dataDef, CDlgDataDef::IdFolder)->setText(folder());
        edit(dataDef, CDlgDataDef::IdCreView)
            ->setText(edit(dataDef, CDlgDataDef::IdCreTab)->text());
        dataDef.OnGenerate();
        // Accepting the dialog would have set its result to 1. While it is still 0 the answer can
        // end the dialog itself by returning Rejected.
        stayedOpen = dataDef.result() == 0;
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(viewName, QStringLiteral("CreView.sql"));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(m_prompt.boxTexts().contains(
        QStringLiteral("The scripts 'create table' and 'create view' need different names!")))
        << qPrintable(m_prompt.boxTexts());
    // The names must be compared before anything is written, so not even the first script may
    // exist.
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("CreTab.sql"))));
}

namespace {
// The mapped type as PostgreSQL names it back (format_type).
QString postgresName(const QString &mapped)
{
    // PostgreSQL gives types back by their long names: VARCHAR(50) has to be compared as character
    // varying(50), and NUMERIC(10,2) as numeric(10,2). The patterns cover the whole text, so a
    // form they do not know falls through to the last line.
    static const QRegularExpression varchar(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    static const QRegularExpression numeric(QStringLiteral("^NUMERIC\\((\\d+),(\\d+)\\)$"));
    if (const auto m = varchar.match(mapped); m.hasMatch())
        return QStringLiteral("character varying(%1)").arg(m.captured(1));
    if (const auto m = numeric.match(mapped); m.hasMatch())
        return QStringLiteral("numeric(%1,%2)").arg(m.captured(1), m.captured(2));
    if (mapped == QLatin1String("TIMESTAMP"))
        return QStringLiteral("timestamp without time zone");
    // The remaining names are taken to differ in case only, as INTEGER and integer do.
    return mapped.toLower();
}
} // namespace

TEST_F(DataDefScriptTest, TheShippedPostgresScriptsRunOnTheServerAndTheExchangeFillsTheirTables)
{
    std::optional<PostgresServer> server = PostgresServer::fromEnvironment();
    if (!server)
        GTEST_SKIP() << "KALV_TEST_PG names no PostgreSQL server";
    const QString database = server->createDatabase();
    ASSERT_FALSE(database.isEmpty())
        << "the server named by KALV_TEST_PG does not answer: " << qPrintable(server->lastError());
    ASSERT_TRUE(menuCommand(
        CDlgDataDef::Command, dataDefRunner(QStringLiteral("PostgreSQL"), [](CDlgDataDef &d) {
            qobject_cast<QCheckBox *>(GetDlgItem(&d, CDlgDataDef::IdDrop))->setChecked(true);
        })));
    runScriptsTwice(psqlEngine(*server, database), filePath(QStringLiteral("CreTab.sql")),
                    filePath(QStringLiteral("CreView.sql")), 50);
    // A failed ASSERT in runScriptsTwice ends only that function; without this line the test would
    // go on to query tables that may not exist.
    ASSERT_FALSE(HasFatalFailure());

    // Each table has the type's exchange columns with the mapped types and
    // NOT NULL where the attribute is mandatory.
    const DbDefinition shipped = [] {
        QFile file(ProgramFolders::folder(ProgramFolders::Templates)
                   + QStringLiteral("/postgresql.zun"));
        DbDefinition def;
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            def.parse(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')));
        return def;
    }();
    int checked = 0;
    for (const CObjType *type : exchangeTypes()) {
        SCOPED_TRACE(type->m_code.toStdString());
        QStringList expected;
        for (const ExchangeColumn &column : ExchangeColumns(type)) {
            const CAtrType *atr = column.attr;
            // A boolean joined to text with || reads "true" or "false" in PostgreSQL, not the t or
            // f psql shows for a plain column, hence these words.
            expected.append(QStringList{
                column.name,
                postgresName(ChooseSqlType(shipped.typeMap(), ExchangeDataType(atr),
                                           atr ? atr->m_length : 0, atr ? atr->m_prec : 0)),
                atr && atr->isMandatory() ? QStringLiteral("true") : QStringLiteral("false")}
                                .join(QLatin1Char('|')));
        }
        // These types have no table, and the cast to regclass below raises an error for a name
        // that does not exist.
        if (expected.isEmpty())
            continue;
        // The double quotes inside the literal keep regclass from folding the name to lower case.
        // Numbers above 0 leave out PostgreSQL's system columns, and ordering by attnum gives the
        // columns as they were defined.
        const QString made = server->query(
            database,
            QStringLiteral(
                "SELECT a.attname || '|' || format_type(a.atttypid, a.atttypmod) || '|' || "
                "a.attnotnull FROM pg_attribute a WHERE a.attrelid = '\"%1\"'::regclass "
                "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum")
                .arg(type->m_code));
        EXPECT_EQ(made.split(QLatin1Char('\n')), expected);
        ++checked;
    }
    EXPECT_GT(checked, 50);

    // The database exchange writes into the tables the scripts made.
    CProjDoc *doc = newProject(QStringLiteral("Scripted"));
    ASSERT_NE(doc, nullptr);
    addObject(doc, 1, 1, QStringLiteral("First position"));
    addObject(doc, 1, 2, QStringLiteral("Second position"));
    auto db = std::make_unique<OdbcDatabase>();
    ASSERT_NO_THROW(db->open(server->connectString(database)));
    // Ownership moves to the exchange state, so db is empty from here on. It has to be set before
    // the exchange starts, as the answer below picks only the format and gives no connection.
    ExchangeState::setCurrentDatabase(std::move(db));
    const int result = exchange(doc, CDlgExp::CmdExport, nullptr, [](QDialog &dialog) -> int {
        auto *exchange = qobject_cast<CDlgExp *>(&dialog);
        if (!exchange)
            return int(QDialog::Rejected);
        exchange->OnFormatChange(exchange->formatBox()->findText(QStringLiteral("ODBC")));
        exchange->OnOK();
        return exchange->result();
    });
    // Given up before the checks, so that the open connection does not stay behind for later
    // tests.
    ExchangeState::discardDatabase();
    EXPECT_EQ(result, int(QDialog::Accepted)) << qPrintable(pane());
    // Ordering by number makes the joined text independent of how the rows are stored. Comparing
    // the whole text also shows that no position besides these two was written.
    EXPECT_EQ(server->query(
                  database,
                  QStringLiteral(
                      "SELECT string_agg(\"NAME\", ',' ORDER BY \"NUMBER\") FROM \"POSITION\"")),
              QStringLiteral("First position,Second position"));
}
