#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A failing call of the ODBC driver manager or a driver: the driver's own
// diagnostic text, which is what the user is shown, and its SQL state.
class DbException : public std::exception
{
public:
    DbException(const QString &errorText, const QString &sqlState = QString());
    const QString &errorText() const { return m_errorText; }
    const QString &sqlState() const { return m_sqlState; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_errorText;
    QString m_sqlState;
    QByteArray m_what;
};

// One connection to a database through unixODBC, opened from a connection
// string (driver and database file or server; no data source needs to be set
// up). Statements run in transactions the caller brackets with begin() and
// commit(), so that a run of inserts is one write to the database.
class OdbcDatabase
{
public:
    OdbcDatabase();
    ~OdbcDatabase(); // closes
    OdbcDatabase(const OdbcDatabase &) = delete;
    OdbcDatabase &operator=(const OdbcDatabase &) = delete;

    // A connection string for a database file of the SQLite driver; the file
    // is made when it does not exist.
    static QString sqliteConnectString(const QString &file);
    // Whether the driver can name the file: it cuts a value at ";".
    static bool isUsableSqlitePath(const QString &file);

    // The data sources set up on this machine (the user's and the system's),
    // each with the description of its driver, in the driver manager's order.
    struct DataSource
    {
        QString name;
        QString driver;
    };
    static std::vector<DataSource> dataSources();
    // The connection string of a data source by its name.
    static QString dataSourceConnectString(const QString &name);

    // Throws DbException when the driver refuses.
    void open(const QString &connectString);
    void close();
    bool isOpen() const { return m_dbc != nullptr; }

    const QString &connectString() const { return m_connect; }
    // The database's name as the driver gives it, or the file or database of
    // the connection string when the driver gives none.
    QString databaseName() const;
    // The driver's name, such as "sqlite3odbc.so" or "psqlodbcw.so".
    QString driverName() const;
    // The text to prepare for a statement that is to run many times: the
    // statement itself, or a form of it that does the same and that this
    // connection's driver keeps compiled from one execution to the next.
    QString preparedForm(const QString &sql) const;
    // Whether texts go to the driver as UTF-8: SQLite's takes them so as
    // they are, and converts every wide text it is given.
    bool takesUtf8Text() const { return m_sqliteDriver; }

    // An identifier quoted for this database, so that reserved words and
    // mixed case stay as they are: "ORDER" becomes "\"ORDER\"".
    QString quoted(const QString &identifier) const;

    void execute(const QString &sql);
    void begin();
    void commit();
    void rollback(); // never throws: it is called on the way out of a failure

    void *handle() const { return m_dbc; }

private:
    void *m_env = nullptr;
    void *m_dbc = nullptr;
    QString m_connect;
    QString m_quote = QStringLiteral("\"");
    // SQLite's driver, sqlite3odbc.
    bool m_sqliteDriver = false;
};

// A field of a fetched row as the driver types its column, numbered as the
// messages of the conversions report them. Integer columns carry their
// number; every other kind its value as text (a NULL has none).
struct DbVariant
{
    enum Type : int {
        Null = 0,
        Bool = 1,
        UChar = 2,
        Short = 3,
        Long = 4,
        Single = 5,
        Double = 6,
        Date = 7,
        String = 8,
        Binary = 9,
    };
    Type type = Null;
    int32_t number = 0; // Short and Long
    QString text;       // the value as the driver gives it as text
};

// One statement on an open connection: prepared with "?" parameters and run
// once per row, or run directly and its rows fetched.
class OdbcStatement
{
public:
    explicit OdbcStatement(OdbcDatabase &db);
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement &) = delete;
    OdbcStatement &operator=(const OdbcStatement &) = delete;

    // Every call below throws DbException when the driver refuses.
    void prepare(const QString &sql);
    // Prepares another text on the statement while the parameters stay bound
    // to their buffers, so that a shorter form of an insertion runs on the
    // values already filled.
    void prepareKeepingParameters(const QString &sql);
    void execDirect(const QString &sql);
    const QString &sql() const { return m_sql; }

    // Parameters of the prepared statement (1-based), kept until the next
    // execute(); an empty optional is SQL NULL. Texts are bound whole.
    void bindText(int index, const std::optional<QString> &value);
    void bindLong(int index, const std::optional<int32_t> &value);
    void bindDouble(int index, const std::optional<double> &value);
    void bindDateTime(int index, const std::optional<QDateTime> &value);
    void execute();

    // The result's columns and rows.
    int columnCount();
    QString columnName(int column); // 1-based
    bool fetch();                   // false after the last row
    std::optional<QString> text(int column);
    std::optional<int32_t> longValue(int column);
    std::optional<double> doubleValue(int column);
    std::optional<QDateTime> dateTime(int column);
    // The field by the type the driver gives its column. A loosely typed
    // database (SQLite) may hold a text in an integer column: such a field
    // is a String.
    DbVariant field(int column);

    void closeCursor();

private:
    struct Param;
    Param &param(int index);
    void bindUtf8(Param &p, int index, const std::optional<QString> &value);
    // The column's name and its SQL type code, as the driver describes it.
    std::pair<QString, int> describeColumn(int column);

    OdbcDatabase &m_db;
    void *m_stmt = nullptr;
    QString m_sql;
    std::vector<std::unique_ptr<Param>> m_params;
};
