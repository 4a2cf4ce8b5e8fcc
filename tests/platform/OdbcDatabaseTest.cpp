// The ODBC connection over the SQLite driver: values go in and come back as
// they were (long texts whole, NULLs both ways, quoted identifiers), and a
// driver's refusal arrives as its own text.
#include <OdbcDatabase.h>

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
class OdbcDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_file = m_dir.filePath(QStringLiteral("test db.sqlite"));
        m_db.open(OdbcDatabase::sqliteConnectString(m_file));
    }
    QString sqlite3(const QString &sql)
    {
        QProcess process;
        process.start(QStringLiteral("sqlite3"), {m_file, sql});
        process.waitForFinished();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    QTemporaryDir m_dir;
    QString m_file;
    OdbcDatabase m_db;
};

TEST_F(OdbcDatabaseTest, ValuesGoInAndComeBackAsTheyWere)
{
    ASSERT_TRUE(m_db.isOpen());
    EXPECT_EQ(m_db.quoted(QStringLiteral("ORDER")), QStringLiteral("\"ORDER\""));
    m_db.execute(QStringLiteral("CREATE TABLE %1 (%2 VARCHAR(400), N INTEGER, D DOUBLE, T TIMESTAMP)")
                     .arg(m_db.quoted(QStringLiteral("ORDER")), m_db.quoted(QStringLiteral("Name"))));
    const QString longText = QString(300, QLatin1Char('x')) + QStringLiteral("ä'\";end");
    const QDateTime when(QDate(2024, 2, 29), QTime(13, 45, 10));
    {
        OdbcStatement insert(m_db);
        m_db.begin();
        insert.prepare(QStringLiteral("INSERT INTO \"ORDER\" (\"Name\", N, D, T) VALUES (?, ?, ?, ?)"));
        insert.bindText(1, longText);
        insert.bindLong(2, -7);
        insert.bindDouble(3, 2.5);
        insert.bindDateTime(4, when);
        insert.execute();
        insert.bindText(1, std::nullopt);
        insert.bindLong(2, std::nullopt);
        insert.bindDouble(3, std::nullopt);
        insert.bindDateTime(4, std::nullopt);
        insert.execute();
        m_db.commit();
    }
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM \"ORDER\" WHERE T IS NULL AND N IS NULL")),
              QStringLiteral("1"));
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT length(\"Name\") FROM \"ORDER\" WHERE N = -7")),
              QString::number(longText.size()));

    OdbcStatement select(m_db);
    select.execDirect(QStringLiteral("SELECT \"Name\", N, D, T FROM \"ORDER\" ORDER BY N DESC"));
    ASSERT_EQ(select.columnCount(), 4);
    EXPECT_EQ(select.columnName(1), QStringLiteral("Name"));
    ASSERT_TRUE(select.fetch());
    EXPECT_EQ(select.text(1), longText);
    EXPECT_EQ(select.longValue(2), -7);
    EXPECT_EQ(select.doubleValue(3), 2.5);
    EXPECT_EQ(select.dateTime(4), when);
    ASSERT_TRUE(select.fetch());
    EXPECT_FALSE(select.text(1).has_value());
    EXPECT_FALSE(select.longValue(2).has_value());
    EXPECT_FALSE(select.dateTime(4).has_value());
    EXPECT_FALSE(select.fetch());
}

TEST_F(OdbcDatabaseTest, RefusalsCarryTheDriversTextAndARollbackKeepsNothing)
{
    OdbcStatement statement(m_db);
    try {
        statement.execDirect(QStringLiteral("SELECT * FROM missing_table"));
        FAIL() << "a missing table was read";
    } catch (const DbException &e) {
        EXPECT_TRUE(e.errorText().contains(QStringLiteral("missing_table"))) << qPrintable(e.errorText());
    }
    m_db.execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
    m_db.begin();
    m_db.execute(QStringLiteral("INSERT INTO t VALUES (1)"));
    m_db.rollback();
    EXPECT_EQ(sqlite3(QStringLiteral("SELECT count(*) FROM t")), QStringLiteral("0"));

    OdbcDatabase other;
    EXPECT_THROW(other.open(QStringLiteral("Driver=NoSuchDriver;Database=x;")), DbException);
    EXPECT_FALSE(other.isOpen());
}
} // namespace
