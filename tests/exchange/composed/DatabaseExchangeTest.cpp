// Database tables through the export/import dialog of the running program,
// on SQLite files through unixODBC: the connection chosen in the dialog, the
// tables a new database file gets, the export's log, values that come back
// as they went, a missing table, a second export, and imports that resolve,
// reject and undo as one step.
#include "ExchangeTestSupport.h"
#include "ObjectListSupport.h"
#include "PostgresServer.h"

#include <CDlgDataSource.h>
#include <ExchangeTables.h>
#include <ImportRun.h>

#include <CDictRel.h>
#include <CDictRelType.h>

#include <CCheckListBoxNot.h>
#include <CommandId.h>
#include <CScrREdit.h>
#include <VarConv.h>

#include <OdbcDatabase.h>
#include <OleDate.h>

#include <QComboBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <utility>
#include <vector>

namespace {
// These ids go to FindObjTypeById. Position, Unit and Person make objects; UnitHierarchy,
// Management and Staffing name relation types, which relate() casts to CDictRelType.
constexpr int32_t Position = 1;
constexpr int32_t Unit = 3;
constexpr int32_t Person = 4;
constexpr int32_t UnitHierarchy = 5;
constexpr int32_t Management = 6;
constexpr int32_t Staffing = 8;
// Created and Updated are attribute ids, looked up with FindAtrTypeById, and must not be mixed
// with the type ids above.
constexpr int32_t Created = 56;
constexpr int32_t Updated = 57;

// The dates an object holds are its creation and last-update dates. The
// shipped dictionary leaves them out of the exchange; a dictionary that
// marks them for export (flag 0x4) gives every table their columns. Marked
// while this lives.
class ExportedDates
{
public:
    // The whole flag word is saved before bit 0x4 is set, so the destructor can put back exactly
    // what was there, even if the bit was already on. Both attributes must exist in the loaded
    // dictionary, because the pointers are used directly.
    ExportedDates()
    {
        for (int32_t id : {Created, Updated}) {
            CAtrType *atr = FindAtrTypeById(id, nullptr);
            m_saved.emplace_back(atr, atr->m_bin);
            atr->m_bin |= 0x4;
        }
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT. The
    // attribute types belong to the dictionary, not to a project, so a flag left on would change
    // the tables of whatever is exchanged next in the same process.
    ~ExportedDates()
    {
        for (auto [atr, bin] : m_saved)
            atr->m_bin = bin;
    }

private:
    // The pointers are borrowed from the dictionary, which must outlive this object; the number
    // beside each is its flag word before the change.
    std::vector<std::pair<CAtrType *, uint32_t>> m_saved;
};

// A test builds a project, hands exchange() a runner that answers the dialogs, and then judges the
// run twice: by the log text from pane() and by what a separate command-line tool reads in the
// database. An import goes into a fresh project in most cases, so that what is found there came
// from the tables.
class DatabaseExchangeTest : public ExchangeTestBase
{
protected:
    // The current connection is held by ExchangeState's static state and not by the fixture, so it
    // would outlive the test. It is dropped before the base class cleans up.
    void TearDown() override
    {
        ExchangeState::discardDatabase();
        ExchangeTestBase::TearDown();
    }

    QString dbFile() const { return filePath(QStringLiteral("exchange.sqlite")); }

    QString sqlite3(const QString &sql) const { return sqlite3On(dbFile(), sql); }
    // Reads the file with the sqlite3 tool instead of the program's own ODBC code, so an error
    // shared by export and import can't hide itself. Columns come back separated by '|', rows by
    // line breaks and NULL as nothing. Only standard output is returned: a failed statement or a
    // missing tool gives an empty string, which is why checks compare with a definite text such as
    // "0" or "25".
    static QString sqlite3On(const QString &file, const QString &sql)
    {
        QProcess process;
        process.start(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file, sql});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // m_connect is read at the moment of this call, so a test sets it before it builds the runner.
    // Callers pass a file name to connect to that file, an empty name when an earlier step has
    // already connected, and "-" when the connection comes from m_connect or a data source.
    ScriptedPrompt::DialogAnswer databaseRunner(const QString &file, DialogStep step = {})
    {
        return odbcRunner(file, m_connect, std::move(step));
    }

    // The relation is made inside an undo transaction of its own. relTypeId must name a relation
    // type, or the cast gives null. The order of the ends matters: Management runs from position
    // to unit, UnitHierarchy from the upper unit to the lower one.
    static CDictRel *relate(CProjDoc *doc, int32_t relTypeId, CDictObj *source, CDictObj *target)
    {
        const int32_t trx = doc->BeginUndoTrx();
        auto *rel = new CDictRel(doc, dynamic_cast<CDictRelType *>(FindObjTypeById(relTypeId)),
                                 nullptr, source, target);
        doc->EndUndoTrx(trx);
        return rel;
    }
    static QString typeName(int32_t typeId) { return FindObjTypeById(typeId)->GetTypeName(1); }

    // Exports a dated and an undated position and checks the rows through
    // `query` (the engine's command-line tool); then imports them, with a row
    // of the old empty-date moment beside them, into a new project.
    void exportAndImportDates(const std::function<QString(const QString &)> &query,
                              const QString &file)
    {
        CProjDoc *doc = newProject(QStringLiteral("Dates"));
        ASSERT_NE(doc, nullptr);
        CDictObj *dated = addObject(doc, Position, 1, QStringLiteral("Dated"));
        set(doc, dated, Created, Variant::fromDate(OleDate(2001, 2, 3, 4, 5, 6)));
        // An empty Variant clears the creation date, while the update date of this object stays as
        // the program set it. The row therefore has one empty and one filled date.
        CDictObj *undated = addObject(doc, Position, 2, QStringLiteral("Undated"));
        set(doc, undated, Created, Variant());
        Variant undatedValue;
        // The test never sets the update dates itself, so the expected text is built from what the
        // objects hold.
        undated->GetAtrValue(FindAtrTypeById(Updated, undated->type()), undatedValue);
        const OleDate undatedUpdated = VarToDateTime(undatedValue);
        ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(file)),
                  int(QDialog::Accepted))
            << qPrintable(pane());
        // Both engines give the moment in their own text: its first 19
        // characters are the same.
        Variant updated;
        dated->GetAtrValue(FindAtrTypeById(Updated, dated->type()), updated);
        // The expected text is one line for each position. In the second line nothing stands
        // between the two bars, because a NULL prints as empty text. The 19 characters are those
        // of "2001-02-03 04:05:06"; cutting there drops fractions or a zone that an engine may
        // append.
        EXPECT_EQ(
            query(QStringLiteral("SELECT \"NUMBER\", substr(CAST(\"CREATED\" AS TEXT), 1, 19), "
                                 "substr(CAST(\"UPDATED\" AS TEXT), 1, 19) FROM \"POSITION\" "
                                 "ORDER BY \"NUMBER\"")),
            QStringLiteral("1|2001-02-03 04:05:06|%1\n2||%2")
                .arg(VarToDateTime(updated).format(QStringLiteral("%Y-%m-%d %H:%M:%S")),
                     undatedUpdated.format(QStringLiteral("%Y-%m-%d %H:%M:%S"))));
        // An empty string would print just like NULL in the query above, so the two are told apart
        // here.
        EXPECT_EQ(
            query(QStringLiteral("SELECT \"NUMBER\" FROM \"POSITION\" WHERE \"CREATED\" IS NULL")),
            QStringLiteral("2"));

        // Earlier exports wrote this moment for an empty date.
        query(QStringLiteral("INSERT INTO \"POSITION\" (\"NAME\", \"NUMBER\", \"CREATED\") "
                             "VALUES ('Old', 3, '1970-01-01 01:01:01')"));
        CProjDoc *copy = newProject(QStringLiteral("DatesCopy"));
        ASSERT_NE(copy, nullptr);
        // Must be a named variable: it has to stay alive until the import below has run, since it
        // undoes its change when it goes out of scope.
        const auto importable = ImportableWhileInScope(Created, Position);
        ASSERT_EQ(exchange(copy, CDlgExp::CmdImport, nullptr,
                           databaseRunner(QString(), importTypes({typeName(Position)}))),
                  int(QDialog::Accepted))
            << qPrintable(pane());
        // Three records are the two exported positions and the 'Old' row inserted by hand. That
        // none is rejected shows that both the NULL and the 1970 moment are accepted as input.
        EXPECT_TRUE(pane().contains(QStringLiteral(
            "End of import of table POSITION. 3 records were read; 0 were rejected.")))
            << qPrintable(pane());
        // The program keeps its own dates, even where the dictionary lets a
        // table set them: the copies are dated by the import.
        CDictObj *back = byNumber(copy, Position, 1);
        ASSERT_NE(back, nullptr);
        Variant created;
        back->GetAtrValue(FindAtrTypeById(Created, back->type()), created);
        // The table says 2001 for this position, so a later year can come only from the import
        // itself. The check relies on the machine's clock standing at 2025 or later.
        EXPECT_GT(VarToDateTime(created).year(), 2024);
    }

    // The connection string chosen as "ODBC connection string"; empty for
    // the SQLite file.
    QString m_connect;

    // 25 positions and 25 units: unit 1 heads the others, position i manages
    // unit i; five persons staff positions 1 and 2 (many-to-many).
    void fillOrganisation(CProjDoc *doc)
    {
        // Keeps the units in order of creation, so that front() is unit 1 once the first pass is
        // done.
        std::vector<CDictObj *> units;
        for (int i = 1; i <= 25; ++i) {
            CDictObj *position = addObject(doc, Position, i, QStringLiteral("Position %1").arg(i));
            CDictObj *unit = addObject(doc, Unit, i, QStringLiteral("Unit %1").arg(i),
                                       QStringLiteral("U%1").arg(i));
            relate(doc, Management, position, unit);
            // Unit 1 is skipped because it would be its own head. Units 2 to 25 give 24 hierarchy
            // relations, the number the import test counts again.
            if (i > 1)
                relate(doc, UnitHierarchy, units.front(), unit);
            units.push_back(unit);
        }
        // Persons come last because byNumber must find the positions. 1 + i % 2 puts persons 1, 3
        // and 5 on position 2 and persons 2 and 4 on position 1, so one position has several
        // persons.
        for (int i = 1; i <= 5; ++i) {
            CDictObj *person = addObject(doc, Person, i, QStringLiteral("Person %1").arg(i));
            relate(doc, Staffing, person, byNumber(doc, Position, 1 + i % 2));
        }
    }
};

TEST_F(DatabaseExchangeTest, ExportFillsANewDatabaseFileAndImportReadsItBack)
{
    CProjDoc *source = newProject(QStringLiteral("Source"));
    ASSERT_NE(source, nullptr);
    fillOrganisation(source);
    ASSERT_EQ(exchange(source, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile())),
              int(QDialog::Accepted))
        << qPrintable(m_prompt.boxTexts()) << qPrintable(pane());
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("25"));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"ORG_UNIT\"")), QStringLiteral("25"));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"PERSON\"")), QStringLiteral("5"));
    // Staffing is many-to-many and so has a table with one row for each relation. Management, in
    // contrast, travels as a reference column of ORG_UNIT.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"STAFFING\"")), QStringLiteral("5"));
    // The new file's tables are those of the shipped SQLite definition's
    // script, with its mapped types.
    EXPECT_TRUE(
        sqlite3(QStringLiteral("SELECT group_concat(type, ' ') FROM pragma_table_info('POSITION')"))
            .contains(QStringLiteral("VARCHAR(")));
    const QString log = pane();
    const QString title = QStringLiteral("Export from ");
    EXPECT_TRUE(log.contains(
        QStringLiteral("Note: all project-objects will be exported (except diagrams)!")));
    EXPECT_TRUE(log.contains(QStringLiteral("Start of export of table POSITION")));
    EXPECT_TRUE(log.contains(QStringLiteral("Exported 25 rows in table POSITION...")));
    EXPECT_TRUE(log.contains(QStringLiteral("End of export of table POSITION. Exported 25 rows")));
    // A run with errors ends in " is finished with an error!", which doesn't contain this text, so
    // the exclamation mark right after "finished" is part of the check.
    EXPECT_TRUE(log.contains(QStringLiteral(" is finished!")));
    EXPECT_FALSE(log.contains(QStringLiteral("with an error")));

    // Into an empty project: the same objects and relations.
    CProjDoc *copy = newProject(QStringLiteral("Copy"));
    ASSERT_NE(copy, nullptr);
    // Staffing is named beside the three object types because its rows stand in a table of their
    // own. The hierarchy is not named, yet its relations are expected back, as they come with the
    // units.
    const QStringList types = {typeName(Position), typeName(Unit), typeName(Person),
                               FindObjTypeById(Staffing)->GetTypeName(1)};
    // The empty file name makes the import use the connection that the export left in
    // ExchangeState.
    ASSERT_EQ(
        exchange(copy, CDlgExp::CmdImport, nullptr, databaseRunner(QString(), importTypes(types))),
        int(QDialog::Accepted))
        << qPrintable(pane());
    EXPECT_EQ(count(copy, Position), 25);
    EXPECT_EQ(count(copy, Unit), 25);
    EXPECT_EQ(count(copy, Person), 5);
    // Objects of the two projects are matched by number, since the pointers of the source project
    // mean nothing in the copy.
    CDictObj *head = byNumber(copy, Unit, 1);
    ASSERT_NE(head, nullptr);
    int children = 0;
    int staffed = 0;
    for (const auto &obj : copy->GetObjList()) {
        if (auto *rel = dynamic_cast<CDictRel *>(obj.get())) {
            // Comparing the source end with the head checks the direction too: a relation imported
            // the wrong way round would have unit 1 as its target and not be counted.
            children += rel->typeId() == UnitHierarchy && rel->m_source == head ? 1 : 0;
            staffed += rel->typeId() == Staffing && rel->m_source && rel->m_target ? 1 : 0;
        }
    }
    EXPECT_EQ(children, 24);
    EXPECT_EQ(staffed, 5); // each many-to-many row set both ends
    EXPECT_TRUE(pane().contains(
        QStringLiteral("End of import of table ORG_UNIT. 25 records were read; 0 were rejected.")));

    // The whole import is one undo step.
    EXPECT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    // Were each table an undo step of its own, a single command would take back just one of them,
    // and at least one of these two counts would still be 25.
    EXPECT_EQ(count(copy, Position), 0);
    EXPECT_EQ(count(copy, Unit), 0);
}

TEST_F(DatabaseExchangeTest, SelectAllFromAFileTheProgramWroteFindsEveryTable)
{
    CProjDoc *source = newProject(QStringLiteral("Written"));
    ASSERT_NE(source, nullptr);
    addObject(source, Position, 1, QStringLiteral("Position 1"));
    ASSERT_EQ(exchange(source, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile())),
              int(QDialog::Accepted))
        << qPrintable(pane());

    // "Select All" ticks only types with columns: the project and the
    // system have none, and no table.
    CProjDoc *copy = newProject(QStringLiteral("ReadBack"));
    ASSERT_NE(copy, nullptr);
    // Filled by the step below while the dialog is open, and read after it has closed; it is
    // captured by reference, so it must be declared outside the exchange call.
    QStringList offered;
    ASSERT_EQ(
        exchange(
            copy, CDlgExp::CmdImport, nullptr,
            databaseRunner(
                QString(),
                [&offered](CDlgExp &dialog) {
                    auto *list =
                        qobject_cast<CCheckListBoxNot *>(GetDlgItem(&dialog, CDlgExp::IdTypes));
                    // The button is clicked first and the check marks are read afterwards, so the
                    // list holds what "Select All" chose and not the dialog's initial state.
                    // Returning true lets the import go on with that choice.
                    qobject_cast<QPushButton *>(GetDlgItem(&dialog, CDlgExp::IdSelectAll))->click();
                    for (int row = 0; row < list->count(); ++row)
                        if (list->GetCheck(row))
                            offered.append(list->item(row)->text());
                    return true;
                })),
        int(QDialog::Accepted))
        << qPrintable(pane());
    EXPECT_TRUE(offered.contains(typeName(Position)));
    // Types 9 and 10 have no table to read. Had they been ticked, the import would have tried to
    // open one, and the two log checks below would find the message.
    EXPECT_FALSE(offered.contains(typeName(9)));
    EXPECT_FALSE(offered.contains(typeName(10)));
    EXPECT_FALSE(pane().contains(QStringLiteral("Error opening table"))) << qPrintable(pane());
    EXPECT_FALSE(pane().contains(QStringLiteral("no such table"))) << qPrintable(pane());
    EXPECT_EQ(count(copy, Position), 1);
}

TEST_F(DatabaseExchangeTest, TheListScopeExportsTheListedObjectsAlone)
{
    CProjDoc *doc = newProject(QStringLiteral("Listed"));
    ASSERT_NE(doc, nullptr);
    fillOrganisation(doc);
    CListVw *list = ListObjects(m_app, doc, QStringLiteral("Position 1*"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 11); // 1 and 10 to 19
    // The command is given through the menu with the list window just made, and the step switches
    // to the list scope before the dialog is accepted. The project itself holds 25 positions, so a
    // wrong scope shows at once in the count.
    ASSERT_TRUE(menuCommand(CDlgExp::CmdExport,
                            databaseRunner(dbFile(),
                                           [](CDlgExp &dialog) {
                                               qobject_cast<QRadioButton *>(
                                                   GetDlgItem(&dialog, CDlgExp::IdScopeList))
                                                   ->setChecked(true);
                                               return true;
                                           })))
        << qPrintable(m_prompt.boxTexts());
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("11"));
    // "0" means that the table exists and is empty. A missing table would make the tool print
    // nothing, and the comparison would fail.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"ORG_UNIT\"")), QStringLiteral("0"));
    EXPECT_TRUE(pane().contains(QStringLiteral("Note: all ListView-objects")));
}

TEST_F(DatabaseExchangeTest, ValuesComeBackAsTheyWent)
{
    CProjDoc *doc = newProject(QStringLiteral("Values"));
    ASSERT_NE(doc, nullptr);
    // A long text with quotes and a semicolon, a key with a quote, a number
    // with decimals and a list value (written as its text).
    const QString longName =
        QString(300, QLatin1Char('n')) + QStringLiteral("'quoted\"; DROP TABLE x;--");
    // The quotes and the semicolon would end a literal early if values were pasted into the SQL
    // text, so these two texts fail the test unless they are carried as data.
    CDictObj *position = addObject(doc, Position, 1, longName, QStringLiteral("K'1"));
    set(doc, position, 1056, Variant::fromDouble(2.5));
    CDictObj *unit = addObject(doc, Unit, 7, QStringLiteral("Staff unit"));
    set(doc, unit, 1081, Variant::fromLong(2));
    // The database column holds the text of list entry 2, not the number. The assertion that
    // follows matters because a failed query also gives an empty string, which would otherwise
    // match an empty text.
    const QString kindText = FindAtrTypeById(1081, unit->type())->FindValByNum(2)->valueText();
    ASSERT_FALSE(kindText.isEmpty());
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile())),
              int(QDialog::Accepted))
        << qPrintable(pane());
    // The length is 300 + 25 = 325. It shows that the name was not cut on the way; all characters
    // are ASCII, so QString's size and SQLite's length() count the same.
    EXPECT_EQ(
        sqlite3(QStringLiteral("SELECT length(\"NAME\") FROM \"POSITION\" WHERE \"NUMBER\" = 1")),
        QString::number(longName.size()));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT \"KEY\", \"FTE_REQUIRED\" FROM \"POSITION\"")),
              QStringLiteral("K'1|2.5"));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT \"UNIT_KIND\" FROM \"ORG_UNIT\"")), kindText);

    CProjDoc *copy = newProject(QStringLiteral("ValuesCopy"));
    ASSERT_EQ(
        exchange(copy, CDlgExp::CmdImport, nullptr,
                 databaseRunner(QString(), importTypes({typeName(Position), typeName(Unit)}))),
        int(QDialog::Accepted))
        << qPrintable(pane());
    CDictObj *back = byNumber(copy, Position, 1);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetAtrValueText(1001), longName);
    EXPECT_EQ(back->GetAtrValueText(63), QStringLiteral("K'1"));
    Variant fte;
    back->GetAtrValue(FindAtrTypeById(1056, back->type()), fte);
    double number = 0;
    VarToDouble(fte, number);
    // 2.5 has an exact binary form, so a difference here would come from the conversion to and
    // from the column and not from rounding.
    EXPECT_DOUBLE_EQ(number, 2.5);
    CDictObj *unitBack = byNumber(copy, Unit, 7);
    ASSERT_NE(unitBack, nullptr);
    Variant kind;
    unitBack->GetAtrValue(FindAtrTypeById(1081, unitBack->type()), kind);
    int32_t kindNumber = 0;
    VarToLong(kind, kindNumber);
    // The table held the entry's text, so getting 2 back means that the import looked the text up
    // in the list of values again.
    EXPECT_EQ(kindNumber, 2);
}

TEST_F(DatabaseExchangeTest, DatesGoAsTimestampsAndAnEmptyDateAsNull)
{
    // Must live through the export and the import: the flags decide which columns the new file's
    // tables get, and they are needed again when the rows are read.
    ExportedDates dates;
    exportAndImportDates([this](const QString &sql) { return sqlite3(sql); }, dbFile());
}

TEST_F(DatabaseExchangeTest, ManyRowsArriveEachWithItsOwnValues)
{
    // More rows than one statement carries, and a remainder: every row keeps
    // its own values and none is written twice.
    CProjDoc *doc = newProject(QStringLiteral("Many"));
    ASSERT_NE(doc, nullptr);
    // With 50 rows in a statement, 137 makes two full statements and a remainder of 37, so both
    // the full and the shorter form are used.
    constexpr int Rows = 137;
    for (int i = 1; i <= Rows; ++i)
        addObject(doc, Position, i, QStringLiteral("Position %1").arg(i),
                  QStringLiteral("K%1").arg(i));
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile())),
              int(QDialog::Accepted))
        << qPrintable(pane());
    // A row written twice would raise the first number but not the second, and a lost row would
    // lower both; both must be 137.
    EXPECT_EQ(
        sqlite3(QStringLiteral("SELECT count(*), count(DISTINCT \"NUMBER\") FROM \"POSITION\"")),
        QStringLiteral("%1|%1").arg(Rows));
    // Name and key are both derived from the number, so the database can check each row by itself.
    // A batch that mixed the values of neighbouring rows would keep the counts above right but
    // fail here.
    EXPECT_EQ(sqlite3(QStringLiteral(
                  "SELECT count(*) FROM \"POSITION\" WHERE \"NAME\" = 'Position ' || \"NUMBER\" "
                  "AND \"KEY\" = 'K' || \"NUMBER\"")),
              QString::number(Rows));
    EXPECT_TRUE(pane().contains(
        QStringLiteral("End of export of table POSITION. Exported %1 rows").arg(Rows)));
}

// SQLite's driver compiles a prepared insertion again at every execution
// unless it reads as a query, which cost more than writing the rows: a
// table's insertion is compiled once for all its rows (the driver's trace
// names every compilation), and the rows arrive as before.
TEST_F(DatabaseExchangeTest, ATablesInsertionIsCompiledOnceForAllItsRows)
{
    {
        // The tables are made beforehand through a connection of its own, and the block closes it
        // before the export opens the file with the tracing connection string.
        OdbcDatabase db;
        db.open(OdbcDatabase::sqliteConnectString(dbFile()));
        CreateExchangeTables(db);
    }
    const QString trace = filePath(QStringLiteral("driver-trace.txt"));
    // The trace is requested in the connection string, so m_connect has to be set before
    // databaseRunner is called below. Both paths are filled in by one arg() call, so a percent
    // sign in the first is not taken for a placeholder.
    m_connect =
        QStringLiteral("Driver=SQLite3;Database=%1;StepAPI=1;Tracefile=%2;").arg(dbFile(), trace);
    CProjDoc *doc = newProject(QStringLiteral("Compiled"));
    ASSERT_NE(doc, nullptr);
    constexpr int Rows = 400; // eight statements of 50 rows
    for (int i = 1; i <= Rows; ++i)
        addObject(doc, Position, i, QStringLiteral("Position %1").arg(i));
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile())),
              int(QDialog::Accepted))
        << qPrintable(pane());
    ExchangeState::discardDatabase(); // the driver closes its trace
    QFile log(trace);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    int compiled = 0;
    for (const QByteArray &line : log.readAll().split('\n')) {
        // The trace names other statements too. A line counts when it reports a compilation and
        // its SQL inserts into POSITION.
        if (line.startsWith("-- sqlite3_prepare") && line.contains("INSERT INTO \"POSITION\""))
            ++compiled;
    }
    // Once for the batch, and at most twice more for a last, shorter batch.
    EXPECT_GE(compiled, 1);
    // Compiling at every execution would give at least eight for 400 rows in statements of 50, so
    // the limit of three separates the two behaviours clearly.
    EXPECT_LE(compiled, 3) << "compilations for " << Rows << " rows";
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\" WHERE \"NAME\" = "
                                     "'Position ' || \"NUMBER\"")),
              QString::number(Rows));
    EXPECT_TRUE(pane().contains(
        QStringLiteral("End of export of table POSITION. Exported %1 rows").arg(Rows)));
}

// Stop pressed while a table's rows go out: the rows written before it stay,
// each whole and once, the table's end line counts them, and the run says it
// was cancelled.
TEST_F(DatabaseExchangeTest, StopKeepsTheRowsWrittenBeforeIt)
{
    CProjDoc *doc = newProject(QStringLiteral("Stopped"));
    ASSERT_NE(doc, nullptr);
    constexpr int Rows = 400;
    for (int i = 1; i <= Rows; ++i)
        addObject(doc, Position, i, QStringLiteral("Position %1").arg(i));
    COutputBar &bar = m_app.frame()->outputBarDock()->bar();
    // With an interval of zero, the time between two polls doesn't decide how many rows still go
    // out after Stop. Otherwise a fast machine could write all 400 first.
    bar.setPollInterval(0);
    // The log pane changes while the export is running, so this function runs in the middle of it
    // and can press Stop at a known point. It captures local variables by reference, so it is
    // disconnected as soon as the exchange returns.
    const auto connection =
        QObject::connect(m_app.frame()->outputBarDock()->pane(), &CScrREdit::textChanged, [&] {
            // canStop() limits the press to moments when the bar accepts it. Waiting for the
            // 125-row message makes sure that some rows are out and many are still to come.
            if (bar.canStop()
                && pane().contains(QStringLiteral("Exported 125 rows in table POSITION...")))
                bar.OnStopExecution();
        });
    exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile()));
    QObject::disconnect(connection);
    const QString log = pane();
    EXPECT_TRUE(
        log.contains(QStringLiteral("The processing is cancelled by a request of the user!")))
        << qPrintable(log);
    // The number of rows is taken from the log, since it depends on when the export next asks
    // about Stop; the table is then compared with that number.
    const QRegularExpression ended(
        QStringLiteral("End of export of table POSITION. Exported (\\d+) rows"));
    const QRegularExpressionMatch match = ended.match(log);
    ASSERT_TRUE(match.hasMatch()) << qPrintable(log);
    const int written = match.captured(1).toInt();
    EXPECT_GE(written, 125);
    // A count of 400 would mean that the request came too late or had no effect, and the rest of
    // the test would prove nothing about stopping.
    EXPECT_LT(written, Rows);
    // Count, distinct count and maximum must be the same number. With numbers that start at 1,
    // that is possible only if the rows are exactly 1 to that number, with no gap and no
    // duplicate: 150 written rows must give "150|150|150".
    EXPECT_EQ(
        sqlite3(QStringLiteral("SELECT count(*), count(DISTINCT \"NUMBER\"), max(\"NUMBER\") "
                               "FROM \"POSITION\" WHERE \"NAME\" = 'Position ' || \"NUMBER\"")),
        QStringLiteral("%1|%1|%1").arg(written));
}

TEST_F(DatabaseExchangeTest, TheExportAsksForStopNowAndThenAndKeepsEachTablesRowsInOrder)
{
    // Asking whether the user pressed Stop pumps the program's events: asked
    // for every object of the project once for each table, it made the export
    // of a large project take minutes. Rows of several tables, interleaved.
    CProjDoc *doc = newProject(QStringLiteral("Interleaved"));
    ASSERT_NE(doc, nullptr);
    // Each pass adds three objects and one relation, which makes 1600 rows for four tables, with
    // the types alternating in the project's list.
    constexpr int Rows = 400;
    for (int i = 1; i <= Rows; ++i) {
        CDictObj *position = addObject(doc, Position, i, QStringLiteral("Position %1").arg(i));
        addObject(doc, Unit, i, QStringLiteral("Unit %1").arg(i), QStringLiteral("U%1").arg(i));
        CDictObj *person = addObject(doc, Person, i, QStringLiteral("Person %1").arg(i));
        relate(doc, Staffing, person, position);
    }
    int pumps = 0;
    const int result =
        exchangeCountingEventRuns(doc, CDlgExp::CmdExport, databaseRunner(dbFile()), &pumps);
    ASSERT_EQ(result, int(QDialog::Accepted)) << qPrintable(pane());
    // Asking once for every object and every one of the four tables would give at least 4 * 1600 =
    // 6400 runs. The limit of 400 leaves room for occasional asking and for the dialog itself.
    EXPECT_LT(pumps, Rows) << "events pumped while " << 4 * Rows << " rows were written";
    // Each table's rows in the project's order, every one once.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*), min(\"NUMBER\"), max(\"NUMBER\") FROM "
                                     "\"POSITION\" WHERE rowid = \"NUMBER\"")),
              QStringLiteral("%1|1|%1").arg(Rows));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"ORG_UNIT\" WHERE rowid = \"NUMBER\" "
                                     "AND \"KEY\" = 'U' || \"NUMBER\"")),
              QString::number(Rows));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"STAFFING\"")), QString::number(Rows));
    // Each table ended once.
    EXPECT_EQ(pane().count(QStringLiteral(". Exported %1 rows").arg(Rows)), 4)
        << qPrintable(pane());
}

TEST_F(DatabaseExchangeTest, AMissingTableIsReportedAndTheOthersAreWritten)
{
    CProjDoc *doc = newProject(QStringLiteral("Missing"));
    ASSERT_NE(doc, nullptr);
    fillOrganisation(doc);
    {
        // A connection of its own makes all the tables and then removes one. It is closed at the
        // end of the block, before the export connects to the file.
        OdbcDatabase db;
        db.open(OdbcDatabase::sqliteConnectString(dbFile()));
        CreateExchangeTables(db);
        db.execute(QStringLiteral("DROP TABLE \"PERSON\""));
    }
    // The file exists: the dialog connects without making tables.
    const int result = exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile()));
    EXPECT_NE(result, int(QDialog::Accepted)); // the dialog stays open beside its log
    const QString log = pane();
    EXPECT_TRUE(log.contains(QStringLiteral("Error opening table PERSON; continue to next!")))
        << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral(" is finished with an error!")));
    // One table that can't be opened doesn't undo or stop the others: both must hold their full 25
    // rows although the run as a whole reports an error.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("25"));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"ORG_UNIT\"")), QStringLiteral("25"));
}

TEST_F(DatabaseExchangeTest, ASecondExportEmptiesTheTablesWhenTheUserSaysSo)
{
    CProjDoc *doc = newProject(QStringLiteral("Twice"));
    ASSERT_NE(doc, nullptr);
    addObject(doc, Position, 1, QStringLiteral("One"));
    addObject(doc, Position, 2, QStringLiteral("Two"));
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(dbFile())),
              int(QDialog::Accepted));
    // Answers the question that the second export asks because the tables already hold rows. It is
    // set after the first export, which met empty tables.
    m_prompt.boxAnswers = {MsgBox::IdNo};
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(QString())),
              int(QDialog::Accepted));
    // After "No" the two new rows are added to the two old ones, 2 + 2 = 4.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("4"));
    EXPECT_TRUE(m_prompt.boxTexts().contains(QStringLiteral("already hold rows")));
    m_prompt.boxAnswers = {MsgBox::IdYes};
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(QString())),
              int(QDialog::Accepted));
    // After "Yes" the four rows are removed first and two are written. Without the emptying the
    // count would be 6.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("2"));
}

TEST_F(DatabaseExchangeTest, ImportRejectsUnknownReferencesAndUndoesEverythingOnAWrongColumn)
{
    CProjDoc *doc = newProject(QStringLiteral("Rejects"));
    ASSERT_NE(doc, nullptr);
    {
        OdbcDatabase db;
        db.open(OdbcDatabase::sqliteConnectString(dbFile()));
        CreateExchangeTables(db);
    }
    // Kept as a prefix because rows are added twice: valid ones now, and a broken one after the
    // first import.
    const QString positions =
        QStringLiteral("INSERT INTO \"POSITION\" (\"NAME\", \"NUMBER\") VALUES ");
    sqlite3(positions + QStringLiteral("('P1', 1), ('P2', 2)"));
    // Unit 2 names a manager that no row gives.
    const QString units = sqlite3(QStringLiteral("PRAGMA table_info(\"ORG_UNIT\")"));
    ASSERT_FALSE(units.isEmpty());
    QString managerColumn;
    // The column's full name is not fixed here, so it is searched. A line of table_info reads
    // index|name|type|..., so field 1 is the name and field 2 the type; the reference to the
    // manager is the INTEGER column whose name begins with MGT.
    for (const QString &line : units.split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char('|'), 1, 1);
        if (name.startsWith(QStringLiteral("MGT"))
            && line.section(QLatin1Char('|'), 2, 2) == QStringLiteral("INTEGER"))
            managerColumn = name;
    }
    ASSERT_FALSE(managerColumn.isEmpty()) << qPrintable(units);
    // U1 refers to position 1, which exists. U2 refers to 99, which neither the table nor the
    // project has, so its record must be rejected.
    sqlite3(QStringLiteral("INSERT INTO \"ORG_UNIT\" (\"NAME\", \"NUMBER\", \"%1\") VALUES ('U1', "
                           "1, 1), ('U2', 2, 99)")
                .arg(managerColumn));
    // No export has run in this test, so there is no connection yet for the import to use. The
    // data source dialog is called directly, answered by the script, and its result becomes the
    // current connection; the script is then cleared so that exchange() can bring its own.
    // TearDown discards the connection.
    m_prompt.dialogs = databaseRunner(dbFile());
    ExchangeState::setCurrentDatabase(CDlgDataSource::Choose(nullptr));
    m_prompt.dialogs = {};
    ASSERT_NE(ExchangeState::currentDatabase(), nullptr);
    ASSERT_EQ(
        exchange(doc, CDlgExp::CmdImport, nullptr,
                 databaseRunner(QString(), importTypes({typeName(Position), typeName(Unit)}))),
        int(QDialog::Accepted));
    // A rejected record is reported in the log but doesn't make the run fail: the dialog was
    // accepted, and U1 is kept while U2 is missing.
    EXPECT_TRUE(pane().contains(
        QStringLiteral("End of import of table ORG_UNIT. 2 records were read; 1 were rejected.")))
        << qPrintable(pane());
    EXPECT_NE(byNumber(doc, Unit, 1), nullptr);
    EXPECT_EQ(byNumber(doc, Unit, 2), nullptr);
    // Taken after the first import, so that the second one is measured against a project that
    // already has objects and not against an empty one.
    const int positionsBefore = count(doc, Position);

    // A number column holding a text in the middle of the table: the log
    // names the column and the project is as it was.
    sqlite3(positions + QStringLiteral("('P3', 3), ('P4', 'four'), ('P5', 5)"));
    // SQLite stores the text 'four' in an INTEGER column as it is, so the error first appears when
    // the import reads the row. P3 stands before it and P5 after it, which puts the failure in the
    // middle of the work.
    const int result = exchange(doc, CDlgExp::CmdImport, nullptr,
                                databaseRunner(QString(), importTypes({typeName(Position)})));
    EXPECT_NE(result, int(QDialog::Accepted));
    EXPECT_TRUE(pane().contains(QStringLiteral("(column 'NUMBER')"))) << qPrintable(pane());
    EXPECT_TRUE(pane().contains(QStringLiteral(" is finished with an error!")));
    EXPECT_EQ(count(doc, Position), positionsBefore);
    // P3 is valid and was read before the failing row. Its absence shows that records already
    // taken in are undone along with the rest.
    EXPECT_EQ(byNumber(doc, Position, 3), nullptr);
}

TEST_F(DatabaseExchangeTest, NumbersBeyondThirtyTwoBitsRejectTheirRecordWithFieldAndValue)
{
    CProjDoc *doc = newProject(QStringLiteral("Wide"));
    ASSERT_NE(doc, nullptr);
    {
        OdbcDatabase db;
        db.open(OdbcDatabase::sqliteConnectString(dbFile()));
        CreateExchangeTables(db);
    }
    // Wrapped to 32 bits these read as 100, -2147483648, 1410065408 and 1:
    // none of those may come in, nor a unit that a wrapped reference would
    // give position 1 as its manager.
    sqlite3(QStringLiteral("INSERT INTO \"POSITION\" (\"NAME\", \"NUMBER\") VALUES ('P1', 1), "
                           "('A', 4294967396), ('B', 2147483648), ('C', 10000000000), "
                           "('D', -2147483649), ('E', 2.5), ('Max', 2147483647)"));
    // The same search as in the test before: field 1 of a table_info line is the column's name,
    // field 2 its type.
    QString managerColumn;
    for (const QString &line :
         sqlite3(QStringLiteral("PRAGMA table_info(\"ORG_UNIT\")")).split(QLatin1Char('\n'))) {
        const QString name = line.section(QLatin1Char('|'), 1, 1);
        if (name.startsWith(QStringLiteral("MGT"))
            && line.section(QLatin1Char('|'), 2, 2) == QStringLiteral("INTEGER"))
            managerColumn = name;
    }
    ASSERT_FALSE(managerColumn.isEmpty());
    sqlite3(QStringLiteral("INSERT INTO \"ORG_UNIT\" (\"NAME\", \"NUMBER\", \"%1\") VALUES "
                           "('U1', 1, 4294967297)")
                .arg(managerColumn));
    // Connects through the data source dialog before the import, as there was no export to leave a
    // connection behind.
    m_prompt.dialogs = databaseRunner(dbFile());
    ExchangeState::setCurrentDatabase(CDlgDataSource::Choose(nullptr));
    m_prompt.dialogs = {};
    ASSERT_EQ(
        exchange(doc, CDlgExp::CmdImport, nullptr,
                 databaseRunner(QString(), importTypes({typeName(Position), typeName(Unit)}))),
        int(QDialog::Accepted));
    // Of the seven rows, A to E are rejected: four lie outside the 32-bit range and 2.5 is not a
    // whole number. P1 and 'Max' remain, the latter lying exactly on the upper limit.
    EXPECT_TRUE(pane().contains(
        QStringLiteral("End of import of table POSITION. 7 records were read; 5 were rejected.")))
        << qPrintable(pane());
    EXPECT_TRUE(pane().contains(
        QStringLiteral("End of import of table ORG_UNIT. 1 records were read; 1 were rejected.")))
        << qPrintable(pane());
    // Each rejected value must appear in the log as the table holds it, together with its column,
    // so that the user can find the record. A wrapped or rounded number in the message would not
    // match.
    for (const char *value : {"4294967396", "2147483648", "10000000000", "-2147483649", "2.5"})
        EXPECT_TRUE(pane().contains(QStringLiteral("Column NUMBER: value '%1' does not fit the "
                                                   "attribute (a whole number from -2147483648 "
                                                   "to 2147483647)!")
                                        .arg(QLatin1String(value))))
            << value << qPrintable(pane());
    EXPECT_TRUE(pane().contains(QStringLiteral("Column %1: value '4294967297'").arg(managerColumn)))
        << qPrintable(pane());
    // This count also covers D: -2147483649 wrapped to 32 bits would read 2147483647, the very
    // number of 'Max', so the lookup by number below could not tell the two apart.
    EXPECT_EQ(count(doc, Position), 2);
    EXPECT_NE(byNumber(doc, Position, 2147483647), nullptr);
    EXPECT_EQ(byNumber(doc, Position, 100), nullptr);
    // U1 has a valid number of its own; it is left out because its manager value 4294967297
    // doesn't fit, although a wrapped 1 would have found P1.
    EXPECT_EQ(count(doc, Unit), 0);
}

TEST_F(DatabaseExchangeTest, ADatabaseFileWithANonAsciiNameIsMadeUnderThatName)
{
    CProjDoc *doc = newProject(QStringLiteral("Named"));
    ASSERT_NE(doc, nullptr);
    fillOrganisation(doc);
    // The space, the accented letter, the euro sign and the Japanese characters don't fit together
    // in one Western single-byte code page, so a step that narrows the name to such a page would
    // make a file with another name.
    const QString file = filePath(QStringLiteral("dä tabase € 日本.sqlite"));
    QString shown;
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr,
                       databaseRunner(file,
                                      [&](CDlgExp &dialog) {
                                          // The field is read while the dialog is open, since its
                                          // widgets can't be relied on after exchange() returns.
                                          shown = edit(dialog, CDlgExp::IdP1Edit)->text();
                                          return true;
                                      })),
              int(QDialog::Accepted))
        << qPrintable(m_prompt.boxTexts()) << qPrintable(pane());
    // Checked before the query, because the sqlite3 tool may itself make a file that doesn't
    // exist. On failure the folder's listing shows the name that was used instead.
    EXPECT_TRUE(QFileInfo(file).isFile()) << qPrintable(QDir(folder()).entryList().join(u' '));
    EXPECT_EQ(sqlite3On(file, QStringLiteral("SELECT count(*) FROM \"POSITION\"")),
              QStringLiteral("25"));
    EXPECT_EQ(shown, file) << qPrintable(shown); // the dialog names the connection by its file
}

// The driver manager finds no drivers where ODBCSYSINI points (as on a
// machine without the driver's package); each test runs in a process of its
// own, so no connection was made before.
TEST_F(DatabaseExchangeTest, AMissingDriverIsNamedWithItsPackage)
{
    QTemporaryDir noDrivers;
    ASSERT_TRUE(noDrivers.isValid());
    // Set before any connection, as the driver manager looks up its settings in the environment.
    // The directory is empty and must exist until the loop is done.
    qputenv("ODBCSYSINI", QFile::encodeName(noDrivers.path()));
    CProjDoc *doc = newProject(QStringLiteral("NoDriver"));
    ASSERT_NE(doc, nullptr);
    const struct
    {
        QString connect; // empty: the SQLite file
        const char *package;
    } cases[] = {
        {QString(), "libsqliteodbc"},
        {QStringLiteral("Driver=PostgreSQL Unicode;Server=127.0.0.1;Database=x;"),
         "odbc-postgresql"},
    };
    for (const auto &c : cases) {
        m_connect = c.connect;
        // The message boxes of the previous case are removed, so that a package name found below
        // belongs to this case.
        m_prompt.boxes.clear();
        // The step returns false and the result of exchange() is not looked at: what counts here
        // is the message box raised when the connection fails.
        exchange(doc, CDlgExp::CmdExport, nullptr,
                 databaseRunner(dbFile(), [](CDlgExp &) { return false; }));
        EXPECT_TRUE(m_prompt.boxTexts().contains(
            QStringLiteral("install the package \"%1\"").arg(QLatin1String(c.package))))
            << qPrintable(m_prompt.boxTexts());
    }
    // Takes the setting back, so that nothing later in the process is pointed at the empty
    // directory.
    qunsetenv("ODBCSYSINI");
}

// A data source set up in the user's odbc.ini (ODBCINI points to it before
// the process's first connection) is offered by its name and used.
TEST_F(DatabaseExchangeTest, DataSourcesSetUpOnTheMachineAreOffered)
{
    const QString ini = filePath(QStringLiteral("odbc.ini"));
    // The section heading is the name of the data source, and the entries under it give the driver
    // and the file. The same file is filled with tables below and queried at the end.
    writeFile(ini,
              "[Kalv Exchange]\nDriver=SQLite3\nDatabase=" + QFile::encodeName(dbFile()) + "\n");
    qputenv("ODBCINI", QFile::encodeName(ini));
    {
        OdbcDatabase db;
        db.open(OdbcDatabase::sqliteConnectString(dbFile()));
        CreateExchangeTables(db);
    }
    CProjDoc *doc = newProject(QStringLiteral("Sourced"));
    ASSERT_NE(doc, nullptr);
    fillOrganisation(doc);
    QStringList offered;
    // Answers the data source dialog itself, in order to see and choose its entries, and passes
    // every other dialog on to the usual runner. "-" stands in place of a file there, because the
    // connection comes from the data source.
    const auto runner = [&](QDialog &dialog) -> int {
        if (auto *source = qobject_cast<CDlgDataSource *>(&dialog)) {
            auto *sources = source->findChild<QComboBox *>(QStringLiteral("sources"));
            for (int i = 0; i < sources->count(); ++i)
                offered << sources->itemText(i);
            // The entry is found by its stored data, which is the bare name; the visible text also
            // has the driver in brackets, as the check on the offered texts shows.
            sources->setCurrentIndex(sources->findData(QStringLiteral("Kalv Exchange")));
            source->findChild<QRadioButton *>(QStringLiteral("dsn"))->setChecked(true);
            return int(QDialog::Accepted);
        }
        return databaseRunner(QStringLiteral("-"))(dialog);
    };
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, runner), int(QDialog::Accepted))
        << qPrintable(m_prompt.boxTexts()) << qPrintable(pane());
    qunsetenv("ODBCINI");
    EXPECT_TRUE(offered.contains(QStringLiteral("Kalv Exchange (SQLite3)")))
        << qPrintable(offered.join(u'|'));
    // The query opens the file directly, so the rows prove that the named data source really led
    // to this database.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("25"));
}

// The same dialogs against a PostgreSQL server (tools/test starts one and
// names it in KALV_TEST_PG). Each test works in a database of its own.
class PostgresExchangeTest : public DatabaseExchangeTest
{
protected:
    // A skip or a failed assertion in SetUp keeps the test body from running, so the tests may
    // rely on a reachable server and an empty database. An unset server is a skip, but a server
    // that is named and doesn't answer is a failure. Setting m_connect here makes every
    // databaseRunner call use the server.
    void SetUp() override
    {
        DatabaseExchangeTest::SetUp();
        std::optional<PostgresServer> server = PostgresServer::fromEnvironment();
        if (!server)
            GTEST_SKIP() << "KALV_TEST_PG names no PostgreSQL server";
        m_server = *server;
        m_database = m_server.createDatabase();
        ASSERT_FALSE(m_database.isEmpty()) << "the server named by KALV_TEST_PG does not answer: "
                                           << qPrintable(m_server.lastError());
        m_connect = m_server.connectString(m_database);
    }
    // Uses the value of m_database at the time of the call, so a test that moves to another
    // database must change that member along with m_connect.
    QString psql(const QString &sql) const { return m_server.query(m_database, sql); }

    PostgresServer m_server;
    QString m_database;
};

TEST_F(PostgresExchangeTest, ExportAndImportRoundTripWithLongTextsAndListValues)
{
    CProjDoc *doc = newProject(QStringLiteral("Server"));
    ASSERT_NE(doc, nullptr);
    fillOrganisation(doc);
    const QString longName = QString(300, QLatin1Char('p')) + QStringLiteral("'x\"; y");
    set(doc, byNumber(doc, Position, 3), 1001, Variant::fromString(longName));
    set(doc, byNumber(doc, Position, 3), 1056, Variant::fromDouble(0.75));
    set(doc, byNumber(doc, Unit, 4), 1081, Variant::fromLong(2));
    const QString kindText =
        FindAtrTypeById(1081, FindObjTypeById(Unit))->FindValByNum(2)->valueText();
    // The new database has no tables yet: the program makes them.
    {
        // The tables are made directly here, before the dialog connects. The connection closes
        // with the block.
        OdbcDatabase db;
        db.open(m_connect);
        CreateExchangeTables(db);
    }
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(QStringLiteral("-"))),
              int(QDialog::Accepted))
        << qPrintable(m_prompt.boxTexts()) << qPrintable(pane());
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("25"));
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM \"ORG_UNIT\"")), QStringLiteral("25"));
    // The name has 300 + 6 = 306 characters, so the expected text is "306|0.75". 0.75 has an exact
    // binary form and prints without rounding.
    EXPECT_EQ(
        psql(QStringLiteral(
            "SELECT length(\"NAME\"), \"FTE_REQUIRED\" FROM \"POSITION\" WHERE \"NUMBER\" = 3")),
        QStringLiteral("%1|0.75").arg(longName.size()));
    // The list value travels as its text.
    EXPECT_EQ(psql(QStringLiteral("SELECT \"UNIT_KIND\" FROM \"ORG_UNIT\" WHERE \"NUMBER\" = 4")),
              kindText);

    CProjDoc *copy = newProject(QStringLiteral("ServerCopy"));
    ASSERT_EQ(
        exchange(copy, CDlgExp::CmdImport, nullptr,
                 databaseRunner(QString(),
                                importTypes({typeName(Position), typeName(Unit), typeName(Person),
                                             FindObjTypeById(Staffing)->GetTypeName(1)}))),
        int(QDialog::Accepted))
        << qPrintable(pane());
    EXPECT_EQ(count(copy, Position), 25);
    EXPECT_EQ(count(copy, Unit), 25);
    // The complete text is compared, so a name cut to some column width, or changed at the quotes
    // or the semicolon, would fail here.
    EXPECT_EQ(byNumber(copy, Position, 3)->GetAtrValueText(1001), longName);
    Variant kind;
    byNumber(copy, Unit, 4)->GetAtrValue(FindAtrTypeById(1081, FindObjTypeById(Unit)), kind);
    int32_t kindNumber = 0;
    VarToLong(kind, kindNumber);
    EXPECT_EQ(kindNumber, 2);
}

TEST_F(PostgresExchangeTest, ReservedWordsAndMixedCaseNameTables)
{
    CObjType *position = FindObjTypeById(Position);
    CObjType *unit = FindObjTypeById(Unit);
    // Copies of both codes are taken before they are changed, because the types belong to the
    // dictionary and other exchanges use them.
    const QString positionCode = position->m_code;
    const QString unitCode = unit->m_code;
    // The code becomes the table's name. ORDER is a reserved word in SQL, and PostgreSQL folds
    // unquoted names to lower case, so "OrgUnit" would be looked for as orgunit. Both work only if
    // every statement quotes the name.
    position->m_code = QStringLiteral("ORDER");
    unit->m_code = QStringLiteral("OrgUnit");
    struct Restore
    {
        CObjType *a, *b;
        QString ca, cb;
        // Puts the codes back when the test ends, also after an ASSERT has left it early.
        ~Restore()
        {
            a->m_code = ca;
            b->m_code = cb;
        }
    } restore{position, unit, positionCode, unitCode};

    CProjDoc *doc = newProject(QStringLiteral("Words"));
    ASSERT_NE(doc, nullptr);
    addObject(doc, Position, 1, QStringLiteral("P"));
    addObject(doc, Unit, 1, QStringLiteral("U"));
    {
        // The tables must be made after the codes are changed, or they would carry the old names
        // and the export would not find them.
        OdbcDatabase db;
        db.open(m_connect);
        CreateExchangeTables(db);
    }
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(QStringLiteral("-"))),
              int(QDialog::Accepted))
        << qPrintable(pane());
    EXPECT_EQ(psql(QStringLiteral("SELECT \"NAME\" FROM \"ORDER\"")), QStringLiteral("P"));
    EXPECT_EQ(psql(QStringLiteral("SELECT \"NAME\" FROM \"OrgUnit\"")), QStringLiteral("U"));
    CProjDoc *copy = newProject(QStringLiteral("WordsCopy"));
    ASSERT_EQ(
        exchange(copy, CDlgExp::CmdImport, nullptr,
                 databaseRunner(QString(), importTypes({typeName(Position), typeName(Unit)}))),
        int(QDialog::Accepted))
        << qPrintable(pane());
    EXPECT_EQ(count(copy, Position), 1);
    EXPECT_EQ(count(copy, Unit), 1);
}
TEST_F(PostgresExchangeTest, DatesGoAsTimestampsAndAnEmptyDateAsNull)
{
    // Declared before the tables are made: the date columns exist only if the flags are set at
    // that moment.
    ExportedDates dates;
    {
        OdbcDatabase db;
        db.open(m_connect);
        CreateExchangeTables(db);
    }
    // The same checks as for SQLite, with the queries going to the server. The expected texts can
    // be shared because the helper compares just the part of a timestamp that both engines write
    // alike.
    exportAndImportDates([this](const QString &sql) { return psql(sql); }, QStringLiteral("-"));
}
TEST_F(PostgresExchangeTest, ADatabaseWithANonAsciiNameIsReached)
{
    // Built on the name of the database that SetUp made for this test, so the new name doesn't
    // clash with those of other tests.
    const QString name = m_database + QStringLiteral(" dä € 日本");
    bool created = false;
    // CREATE DATABASE needs a connection to a database that already exists, hence "postgres". The
    // name is quoted because of its spaces and its non-ASCII characters.
    m_server.psql(QStringLiteral("postgres"),
                  {QStringLiteral("-c"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name)},
                  &created);
    ASSERT_TRUE(created) << qPrintable(m_server.lastError());
    // Both members must change together: the export follows m_connect, while psql() follows
    // m_database. With just one of them changed, the count at the end would look in the wrong
    // database.
    m_database = name;
    m_connect = m_server.connectString(name);
    {
        OdbcDatabase db;
        db.open(m_connect);
        CreateExchangeTables(db);
    }
    CProjDoc *doc = newProject(QStringLiteral("Server"));
    ASSERT_NE(doc, nullptr);
    fillOrganisation(doc);
    ASSERT_EQ(exchange(doc, CDlgExp::CmdExport, nullptr, databaseRunner(QStringLiteral("-"))),
              int(QDialog::Accepted))
        << qPrintable(m_prompt.boxTexts()) << qPrintable(pane());
    EXPECT_EQ(psql(QStringLiteral("SELECT count(*) FROM \"POSITION\"")), QStringLiteral("25"));
}
} // namespace
