// The ODBC connection over the SQLite and PostgreSQL drivers: values go in and come back as
// they were (long texts whole, NULLs both ways, quoted identifiers), and a
// driver's refusal arrives as its own text.
#include <OdbcDatabase.h>

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// 307 characters in all: 300 x's, then a letter beyond ASCII and both quote characters. The quotes
// would end a literal or an identifier if the text were spliced into a statement, so it travels
// only as a bound value.
const QString LongText = QString(300, QLatin1Char('x')) + QStringLiteral("ä'\";end");
// A leap day with no fraction of a second, so the text psql prints for it ends at the seconds.
const QDateTime When(QDate(2024, 2, 29), QTime(13, 45, 10));

// Two rows into a table with a text, a long, a double and a time column: one
// with values, one of NULLs.
void insertRows(OdbcDatabase &db, const QString &table)
{
    // The table's name is put into the statement as given, so a caller whose name is a keyword
    // must pass it already quoted. "Name" is quoted because PostgreSQL folds unquoted names to
    // lower case.
    OdbcStatement insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO %1 (\"Name\", n, d, t) VALUES (?, ?, ?, ?)").arg(table));
    insert.bindText(1, LongText);
    insert.bindLong(2, -7);
    insert.bindDouble(3, 2.5);
    insert.bindDateTime(4, When);
    insert.execute();
    // The prepared statement runs a second time with all four parameters bound anew, so nothing of
    // the first row is left in the second.
    insert.bindText(1, std::nullopt);
    insert.bindLong(2, std::nullopt);
    insert.bindDouble(3, std::nullopt);
    insert.bindDateTime(4, std::nullopt);
    insert.execute();
}

// The rows read back as they went in, the values' row first.
void expectRows(OdbcDatabase &db, const QString &table)
{
    OdbcStatement select(db);
    // n IS NULL is false for the row with -7 and true for the other, and false sorts first in both
    // databases. That fixes the order without syntax only one of them knows.
    select.execDirect(
        QStringLiteral("SELECT \"Name\", n, d, t FROM %1 ORDER BY n IS NULL").arg(table));
    // A failed ASSERT returns from this helper only, so the PostgreSQL test still goes on to drop
    // its table.
    ASSERT_EQ(select.columnCount(), 4);
    EXPECT_EQ(select.columnName(1), QStringLiteral("Name"));
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.text(1), LongText);
    EXPECT_EQ(select.longValue(2), -7);
    EXPECT_EQ(select.doubleValue(3), 2.5);
    EXPECT_EQ(select.dateTime(4), When);
    ASSERT_TRUE(select.fetch());
    EXPECT_FALSE(select.text(1).has_value());
    EXPECT_FALSE(select.longValue(2).has_value());
    EXPECT_FALSE(select.doubleValue(3).has_value());
    EXPECT_FALSE(select.dateTime(4).has_value());
    EXPECT_FALSE(select.fetch());
}

// Each test gets a new fixture, hence its own directory and an empty database.
class OdbcDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The space in the name checks that the connect string carries such a path whole.
        m_file = m_dir.filePath(QStringLiteral("test db.sqlite"));
        m_db.open(OdbcDatabase::sqliteConnectString(m_file));
    }
    // Asks the sqlite3 command line tool, a process of its own, so a fault that the ODBC side
    // makes alike in writing and reading still shows. It sees only what has been committed. If the
    // tool cannot start, the result is empty and the comparisons fail.
    QString sqlite3(const QString &sql)
    {
        QProcess process;
        process.start(QStringLiteral("sqlite3"), {m_file, sql});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir m_dir;
    QString m_file;
    // Declared after m_dir and so destroyed before it: the directory is still there while the
    // connection object goes.
    OdbcDatabase m_db;
};

TEST_F(OdbcDatabaseTest, ValuesGoInAndComeBackAsTheyWere)
{
    ASSERT_TRUE(m_db.isOpen());
    // ORDER is an SQL keyword, so the statements below would not parse if the quotes were lost.
    EXPECT_EQ(m_db.quoted(QStringLiteral("ORDER")), QStringLiteral("\"ORDER\""));
    const QString table = m_db.quoted(QStringLiteral("ORDER"));
    m_db.execute(
        QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(400), n INTEGER, d DOUBLE, t TIMESTAMP)")
            .arg(table, m_db.quoted(QStringLiteral("Name"))));
    m_db.begin();
    insertRows(m_db, table);
    // The commit must come before the sqlite3 calls, since another process does not see rows of an
    // open transaction.
    m_db.commit();
    EXPECT_EQ(
        sqlite3(QStringLiteral("SELECT count(*) FROM \"ORDER\" WHERE t IS NULL AND n IS NULL")),
        QStringLiteral("1"));
    // SQLite's length() counts characters, not bytes, so it matches the QString's 307 although the
    // ä takes two bytes in UTF-8.
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT length(\"Name\") FROM \"ORDER\" WHERE n = -7")),
              QString::number(LongText.size()));
    expectRows(m_db, table);
}

// The connection's name shows the file as it is called, letters beyond
// ASCII included.
TEST(OdbcDatabaseNameTest, AFileNameOfAnyLettersShowsAsItIs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("dä tabase Łódź.db"));
    OdbcDatabase db;
    db.open(OdbcDatabase::sqliteConnectString(file));
    EXPECT_EQ(db.databaseName(), file);
}

TEST_F(OdbcDatabaseTest, RefusalsCarryTheDriversTextAndARollbackKeepsNothing)
{
    OdbcStatement statement(m_db);
    try {
        statement.execDirect(QStringLiteral("SELECT * FROM missing_table"));
        // Reached only when nothing was thrown. FAIL() returns from the test and is not itself
        // caught below.
        FAIL() << "a missing table was read";
    } catch (const DbException &e) {
        EXPECT_TRUE(e.errorText().contains(QStringLiteral("missing_table")))
            << qPrintable(e.errorText());
    }
    // Created before begin(), because SQLite rolls back table creation too: the rollback must undo
    // the row and leave a table to count in.
    m_db.execute(QStringLiteral("CREATE TABLE t (a INTEGER NOT NULL)"));
    m_db.begin();
    m_db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    m_db.rollback();
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));

    // A prepared insertion runs for each row and a row the table refuses
    // says why, the rows before it kept.
    OdbcStatement insert(m_db);
    // No begin() here, so each execution stands by itself and the refused third row cannot take 1
    // and 2 with it.
    insert.prepare(QStringLiteral("INSERT INTO t (a) VALUES (?)"));
    for (int32_t a : {1, 2}) {
        insert.bindLong(1, a);
        insert.execute();
    }
    insert.bindLong(1, std::nullopt);
    try {
        insert.execute();
        FAIL() << "a NULL went into a NOT NULL column";
    } catch (const DbException &e) {
        EXPECT_TRUE(e.errorText().contains(QStringLiteral("NOT NULL")))
            << qPrintable(e.errorText());
    }
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT group_concat(a) FROM t")), QStringLiteral("1,2"));

    // A connection of its own, as m_db is already open: a failed open must leave isOpen() false.
    OdbcDatabase other;
    EXPECT_THROW(other.open(QStringLiteral("Driver=NoSuchDriver;Database=x;")), DbException);
    EXPECT_FALSE(other.isOpen());
}
} // namespace

namespace {
// The same values through the PostgreSQL driver, on the server tools/test
// starts (KALV_TEST_PG); checked with psql.
TEST(OdbcPostgresTest, ValuesGoInAndComeBackAsTheyWere)
{
    // Holds a whole connect string, handed to open() as it is. Unset or empty skips the test,
    // while a server that is named but does not answer fails it.
    const QString server = qEnvironmentVariable("KALV_TEST_PG");
    if (server.isEmpty())
        GTEST_SKIP() << "KALV_TEST_PG names no PostgreSQL server";
    OdbcDatabase db;
    ASSERT_NO_THROW(db.open(server)) << "the server named by KALV_TEST_PG does not answer";
    // The process id keeps runs that share a server from meeting in the same table.
    const QString table = QStringLiteral("values_%1").arg(QCoreApplication::applicationPid());
    db.execute(
        QStringLiteral("CREATE TABLE %1 (%2 TEXT, n INTEGER, d DOUBLE PRECISION, t TIMESTAMP)")
            .arg(table, db.quoted(QStringLiteral("Name"))));
    insertRows(db, table);

    QHash<QString, QString> part;
    // Takes the connect string apart for psql's options: "Port=5432" becomes port -> 5432. Keys
    // are lowered so that their case does not matter, and section() from field 1 on keeps any
    // further '=' in the value.
    for (const QString &p : server.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        part.insert(p.section(QLatin1Char('='), 0, 0).toLower(), p.section(QLatin1Char('='), 1));
    QProcess psql;
    // With -A and -t psql prints bare rows, fields joined by '|' and NULL as nothing, so the row
    // of NULLs reads "|||". NULLS LAST puts the row with -7 first, as the expected text has it.
    psql.start(QStringLiteral("psql"),
               {QStringLiteral("-h"), part.value(QStringLiteral("server")), QStringLiteral("-p"),
                part.value(QStringLiteral("port")), QStringLiteral("-U"),
                part.value(QStringLiteral("uid")), QStringLiteral("-d"),
                part.value(QStringLiteral("database")), QStringLiteral("-Atc"),
                QStringLiteral("SELECT length(\"Name\"), n, d, t FROM %1 ORDER BY n NULLS LAST")
                    .arg(table)});
    psql.waitForFinished();
    EXPECT_EQ(QString::fromUtf8(psql.readAllStandardOutput()).trimmed(),
              QStringLiteral("%1|-7|2.5|2024-02-29 13:45:10\n|||").arg(LongText.size()));

    expectRows(db, table);
    db.execute(QStringLiteral("DROP TABLE %1").arg(table));
}
} // namespace
