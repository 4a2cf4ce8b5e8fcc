#include "OdbcDatabase.h"

#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>

#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's wide characters are UTF-16");

namespace {
const SQLWCHAR *wide(const QString &text)
{
    return reinterpret_cast<const SQLWCHAR *>(text.utf16());
}

QString fromWide(const SQLWCHAR *text, qsizetype length = -1)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(text), length);
}

bool succeeded(SQLRETURN rc)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO;
}

// The driver's diagnostic records of the handle, joined.
DbException diagnostics(SQLSMALLINT handleType, SQLHANDLE handle, const QString &fallback)
{
    QString text;
    QString state;
    for (SQLSMALLINT record = 1; handle; ++record) {
        SQLWCHAR sqlState[6] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRecW(handleType, handle, record, sqlState, &native, message,
                                            SQLSMALLINT(std::size(message)), &length);
        if (!succeeded(rc))
            break;
        if (state.isEmpty())
            state = fromWide(sqlState, 5);
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += fromWide(message, std::min<qsizetype>(length, qsizetype(std::size(message)) - 1));
    }
    return DbException(text.isEmpty() ? fallback : text, state);
}

void check(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle, const char *call)
{
    if (!succeeded(rc) && rc != SQL_NO_DATA)
        throw diagnostics(handleType, handle,
                          QString::fromLatin1(call) + QStringLiteral(" failed"));
}

// A value of the connection string ("KEY=value;..."), braces removed.
QString connectValue(const QString &connect, const QStringList &keys)
{
    for (const QString &part : connect.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        if (!keys.contains(part.left(eq).trimmed(), Qt::CaseInsensitive))
            continue;
        QString value = part.mid(eq + 1).trimmed();
        if (value.startsWith(QLatin1Char('{')) && value.endsWith(QLatin1Char('}')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return QString();
}

// The Debian package of a driver the driver manager could not load; empty
// when the failure is another or the driver is not one the program knows.
QString missingDriverPackage(const DbException &error, const QString &connect)
{
    // IM002: not registered; IM003 and the manager's "Can't open lib": the
    // registered or named library is not there.
    const bool notLoaded = error.sqlState() == QLatin1String("IM002")
                           || error.sqlState() == QLatin1String("IM003")
                           || error.errorText().contains(QLatin1String("Can't open lib"));
    const QString driver = connectValue(connect, {QStringLiteral("Driver")});
    if (!notLoaded || driver.isEmpty())
        return QString();
    static const struct
    {
        const char *driverStart;
        const char *package;
    } Packages[] = {{"SQLite", "libsqliteodbc"},
                    {"PostgreSQL", "odbc-postgresql"},
                    {"psqlodbc", "odbc-postgresql"},
                    {"libsqlite", "libsqliteodbc"}};
    const QString name = driver.section(QLatin1Char('/'), -1);
    for (const auto &known : Packages) {
        if (name.startsWith(QLatin1String(known.driverStart), Qt::CaseInsensitive))
            return QString::fromLatin1(known.package);
    }
    return QString();
}

QString getInfoText(SQLHDBC dbc, SQLUSMALLINT info)
{
    SQLWCHAR buffer[512] = {};
    SQLSMALLINT length = 0;
    if (!succeeded(SQLGetInfoW(dbc, info, buffer, sizeof(buffer), &length)))
        return QString();
    // The length a driver without wide calls reports through the driver
    // manager counts its UTF-8 bytes: the text ends at its terminator.
    const qsizetype units =
        std::min<qsizetype>(length / qsizetype(sizeof(SQLWCHAR)), qsizetype(std::size(buffer)) - 1);
    return fromWide(buffer, std::find(buffer, buffer + units, SQLWCHAR(0)) - buffer);
}
} // namespace

DbException::DbException(const QString &errorText, const QString &sqlState)
    : m_errorText(errorText), m_sqlState(sqlState), m_what(errorText.toUtf8())
{}

// ---- OdbcDatabase ---------------------------------------------------------------

OdbcDatabase::OdbcDatabase() = default;

OdbcDatabase::~OdbcDatabase()
{
    close();
}

QString OdbcDatabase::sqliteConnectString(const QString &file)
{
    // The driver reads the value up to the next ";" and knows no braces:
    // callers refuse such paths (see isUsableSqlitePath). Its own default
    // syncs less than SQLite's (a power failure at the wrong moment may
    // damage the file): the user's tables get SQLite's full syncs.
    return QStringLiteral("Driver=SQLite3;Database=%1;StepAPI=1;SyncPragma=FULL;").arg(file);
}

bool OdbcDatabase::isUsableSqlitePath(const QString &file)
{
    return !file.isEmpty() && !file.contains(QLatin1Char(';'));
}

std::vector<OdbcDatabase::DataSource> OdbcDatabase::dataSources()
{
    std::vector<DataSource> sources;
    SQLHENV env = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        return sources;
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // Names and descriptions come from the ini files as UTF-8.
        SQLCHAR name[SQL_MAX_DSN_LENGTH + 1] = {};
        SQLCHAR driver[512] = {};
        SQLSMALLINT nameLength = 0;
        SQLSMALLINT driverLength = 0;
        if (!succeeded(SQLDataSources(env, direction, name, SQLSMALLINT(std::size(name)),
                                      &nameLength, driver, SQLSMALLINT(std::size(driver)),
                                      &driverLength)))
            break;
        sources.push_back({QString::fromUtf8(reinterpret_cast<const char *>(name)),
                           QString::fromUtf8(reinterpret_cast<const char *>(driver))});
        direction = SQL_FETCH_NEXT;
    }
    SQLFreeHandle(SQL_HANDLE_ENV, env);
    return sources;
}

QString OdbcDatabase::dataSourceConnectString(const QString &name)
{
    // Drivers look the name up as it stands (SQLite's knows no braces).
    return QStringLiteral("DSN=%1;").arg(name);
}

void OdbcDatabase::open(const QString &connectString)
{
    close();
    SQLHENV env = SQL_NULL_HENV;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw DbException(QStringLiteral("The ODBC driver manager could not be started."));
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (!succeeded(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DbException(QStringLiteral("The ODBC driver manager could not make a connection."));
    }
    // The connection string goes as UTF-8 through the narrow call: the driver
    // manager hands a wide string to a driver without wide calls (SQLite's)
    // cut to one byte a character, before it knows the driver's encoding, so
    // a file named "dä €.db" would be made as "d\xE4 \xAC.db". A driver with
    // wide calls gets the UTF-8 widened.
    const QByteArray narrow = connectString.toUtf8();
    SQLCHAR out[1024] = {};
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(
        dbc, nullptr, reinterpret_cast<SQLCHAR *>(const_cast<char *>(narrow.constData())), SQL_NTS,
        out, SQLSMALLINT(std::size(out)), &outLength, SQL_DRIVER_NOPROMPT);
    if (!succeeded(rc)) {
        DbException error =
            diagnostics(SQL_HANDLE_DBC, dbc, QStringLiteral("The database could not be opened."));
        const QString package = missingDriverPackage(error, connectString);
        if (!package.isEmpty()) {
            error = DbException(
                QStringLiteral("%1\nThe ODBC driver \"%2\" is not installed: install the package "
                               "\"%3\".")
                    .arg(error.errorText(), connectValue(connectString, {QStringLiteral("Driver")}),
                         package),
                error.sqlState());
        }
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw error;
    }
    m_env = env;
    m_dbc = dbc;
    m_connect = connectString;
    const QString quote = getInfoText(dbc, SQL_IDENTIFIER_QUOTE_CHAR).trimmed();
    m_quote = quote.isEmpty() ? QStringLiteral("\"") : quote;
    m_sqliteDriver = getInfoText(dbc, SQL_DRIVER_NAME)
                         .startsWith(QLatin1String("sqlite3odbc"), Qt::CaseInsensitive);
}

void OdbcDatabase::close()
{
    if (m_dbc) {
        SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
}

QString OdbcDatabase::databaseName() const
{
    // The name the connection was opened with, as the user gave it: the
    // SQLite driver answers its file's UTF-8 name widened byte by byte.
    QString name = connectValue(m_connect, {QStringLiteral("Database")});
    if (name.isEmpty() && m_dbc)
        name = getInfoText(m_dbc, SQL_DATABASE_NAME);
    if (name.isEmpty())
        name = connectValue(m_connect, {QStringLiteral("DSN")});
    return name;
}

QString OdbcDatabase::driverName() const
{
    return m_dbc ? getInfoText(m_dbc, SQL_DRIVER_NAME) : QString();
}

QString OdbcDatabase::preparedForm(const QString &sql) const
{
    // SQLite's driver keeps the compiled statement only of what reads as a
    // query; an insertion it compiles again at every execution, which costs
    // more than inserting the rows. A common table expression in front
    // makes a change read as a query and changes nothing of what it does
    // (SQLite knows them since 3.8.3).
    static const QRegularExpression change(QStringLiteral("^\\s*(INSERT|UPDATE|DELETE|REPLACE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (!m_sqliteDriver || !change.match(sql).hasMatch())
        return sql;
    return QStringLiteral("WITH kept_compiled AS (SELECT 1) ") + sql;
}

QString OdbcDatabase::quoted(const QString &identifier) const
{
    QString inner = identifier;
    inner.replace(m_quote, m_quote + m_quote);
    return m_quote + inner + m_quote;
}

void OdbcDatabase::execute(const QString &sql)
{
    OdbcStatement statement(*this);
    statement.execDirect(sql);
}

void OdbcDatabase::begin()
{
    check(SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), SQL_IS_UINTEGER),
          SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr");
}

void OdbcDatabase::commit()
{
    check(SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_COMMIT), SQL_HANDLE_DBC, m_dbc, "SQLEndTran");
    check(SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT,
                             reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), SQL_IS_UINTEGER),
          SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr");
}

void OdbcDatabase::rollback()
{
    if (!m_dbc)
        return;
    SQLEndTran(SQL_HANDLE_DBC, m_dbc, SQL_ROLLBACK);
    SQLSetConnectAttrW(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                       SQL_IS_UINTEGER);
}

// ---- OdbcStatement --------------------------------------------------------------

// A bound parameter's buffer: it must live until the statement runs.
struct OdbcStatement::Param
{
    // Bound once and refilled for each row while the buffer is big enough:
    // a driver may prepare the statement again whenever a parameter is bound.
    SQLSMALLINT boundType = 0;
    std::vector<char16_t> text;
    std::vector<char> utf8; // the text, for a driver that takes UTF-8
    SQLINTEGER longValue = 0;
    double doubleValue = 0;
    SQL_TIMESTAMP_STRUCT timestamp = {};
    SQLLEN indicator = 0;
};

OdbcStatement::OdbcStatement(OdbcDatabase &db) : m_db(db)
{
    if (!db.isOpen())
        throw DbException(QStringLiteral("The database is not open."));
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    check(SQLAllocHandle(SQL_HANDLE_STMT, db.handle(), &stmt), SQL_HANDLE_DBC, db.handle(),
          "SQLAllocHandle");
    m_stmt = stmt;
}

OdbcStatement::~OdbcStatement()
{
    if (m_stmt)
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
}

void OdbcStatement::prepare(const QString &sql)
{
    SQLFreeStmt(m_stmt, SQL_RESET_PARAMS); // the buffers go next
    m_params.clear();
    prepareKeepingParameters(sql);
}

void OdbcStatement::prepareKeepingParameters(const QString &sql)
{
    m_sql = sql;
    // A form the database does not take (an SQLite older than 3.8.3) leaves
    // the statement as it was given, and a failure then names that.
    const QString prepared = m_db.preparedForm(sql);
    if (prepared != sql
        && succeeded(SQLPrepareW(m_stmt, const_cast<SQLWCHAR *>(wide(prepared)), SQL_NTS)))
        return;
    check(SQLPrepareW(m_stmt, const_cast<SQLWCHAR *>(wide(sql)), SQL_NTS), SQL_HANDLE_STMT, m_stmt,
          "SQLPrepare");
}

void OdbcStatement::execDirect(const QString &sql)
{
    m_sql = sql;
    check(SQLExecDirectW(m_stmt, const_cast<SQLWCHAR *>(wide(sql)), SQL_NTS), SQL_HANDLE_STMT,
          m_stmt, "SQLExecDirect");
}

OdbcStatement::Param &OdbcStatement::param(int index)
{
    if (size_t(index) > m_params.size())
        m_params.resize(size_t(index));
    auto &slot = m_params[size_t(index - 1)];
    if (!slot)
        slot = std::make_unique<Param>();
    return *slot;
}

void OdbcStatement::bindText(int index, const std::optional<QString> &value)
{
    Param &p = param(index);
    if (m_db.takesUtf8Text()) {
        bindUtf8(p, index, value);
        return;
    }
    const qsizetype length = value ? value->size() : 0;
    const bool rebind = p.boundType != SQL_C_WCHAR || size_t(length) > p.text.size();
    if (rebind)
        p.text.resize(std::max<size_t>({size_t(length), 2 * p.text.size(), 64}));
    if (value)
        std::copy_n(reinterpret_cast<const char16_t *>(value->utf16()), length, p.text.data());
    p.indicator = value ? SQLLEN(length * qsizetype(sizeof(char16_t))) : SQL_NULL_DATA;
    if (!rebind)
        return;
    // The column size is the buffer's: long texts go whole.
    check(SQLBindParameter(m_stmt, SQLUSMALLINT(index), SQL_PARAM_INPUT, SQL_C_WCHAR, SQL_WVARCHAR,
                           p.text.size(), 0, p.text.data(),
                           SQLLEN(p.text.size() * sizeof(char16_t)), &p.indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
    p.boundType = SQL_C_WCHAR;
}

void OdbcStatement::bindUtf8(Param &p, int index, const std::optional<QString> &value)
{
    const qsizetype length = value ? value->size() : 0;
    const size_t room = size_t(length) * 3; // at most three bytes a UTF-16 unit
    const bool rebind = p.boundType != SQL_C_CHAR || room > p.utf8.size();
    if (rebind)
        p.utf8.resize(std::max<size_t>({room, 2 * p.utf8.size(), 64}));
    qsizetype bytes = 0;
    if (value) {
        QStringEncoder toUtf8(QStringEncoder::Utf8);
        bytes = toUtf8.appendToBuffer(p.utf8.data(), *value) - p.utf8.data();
    }
    p.indicator = value ? SQLLEN(bytes) : SQL_NULL_DATA;
    if (!rebind)
        return;
    check(SQLBindParameter(m_stmt, SQLUSMALLINT(index), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                           p.utf8.size(), 0, p.utf8.data(), SQLLEN(p.utf8.size()), &p.indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
    p.boundType = SQL_C_CHAR;
}

void OdbcStatement::bindLong(int index, const std::optional<int32_t> &value)
{
    Param &p = param(index);
    p.longValue = value.value_or(0);
    p.indicator = value ? 0 : SQL_NULL_DATA;
    if (p.boundType == SQL_C_SLONG)
        return;
    p.boundType = SQL_C_SLONG;
    check(SQLBindParameter(m_stmt, SQLUSMALLINT(index), SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER,
                           0, 0, &p.longValue, 0, &p.indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
}

void OdbcStatement::bindDouble(int index, const std::optional<double> &value)
{
    Param &p = param(index);
    p.doubleValue = value.value_or(0.0);
    p.indicator = value ? 0 : SQL_NULL_DATA;
    if (p.boundType == SQL_C_DOUBLE)
        return;
    p.boundType = SQL_C_DOUBLE;
    check(SQLBindParameter(m_stmt, SQLUSMALLINT(index), SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DOUBLE,
                           0, 0, &p.doubleValue, 0, &p.indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
}

void OdbcStatement::bindDateTime(int index, const std::optional<QDateTime> &value)
{
    Param &p = param(index);
    p.timestamp = {};
    if (value && value->isValid()) {
        const QDate d = value->date();
        const QTime t = value->time();
        p.timestamp.year = SQLSMALLINT(d.year());
        p.timestamp.month = SQLUSMALLINT(d.month());
        p.timestamp.day = SQLUSMALLINT(d.day());
        p.timestamp.hour = SQLUSMALLINT(t.hour());
        p.timestamp.minute = SQLUSMALLINT(t.minute());
        p.timestamp.second = SQLUSMALLINT(t.second());
        p.indicator = 0;
    } else {
        p.indicator = SQL_NULL_DATA;
    }
    if (p.boundType == SQL_C_TYPE_TIMESTAMP)
        return;
    p.boundType = SQL_C_TYPE_TIMESTAMP;
    check(SQLBindParameter(m_stmt, SQLUSMALLINT(index), SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP,
                           SQL_TYPE_TIMESTAMP, 19, 0, &p.timestamp, 0, &p.indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
}

void OdbcStatement::execute()
{
    const SQLRETURN rc = SQLExecute(m_stmt);
    check(rc, SQL_HANDLE_STMT, m_stmt, "SQLExecute");
}

int OdbcStatement::columnCount()
{
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(m_stmt, &count), SQL_HANDLE_STMT, m_stmt, "SQLNumResultCols");
    return count;
}

std::pair<QString, int> OdbcStatement::describeColumn(int column)
{
    // Some drivers insist on a buffer for the name, even when only the type is wanted.
    SQLWCHAR name[256] = {};
    SQLSMALLINT length = 0;
    SQLSMALLINT type = 0;
    SQLULEN size = 0;
    SQLSMALLINT digits = 0;
    SQLSMALLINT nullable = 0;
    check(SQLDescribeColW(m_stmt, SQLUSMALLINT(column), name, SQLSMALLINT(std::size(name)), &length,
                          &type, &size, &digits, &nullable),
          SQL_HANDLE_STMT, m_stmt, "SQLDescribeCol");
    return {fromWide(name, std::min<qsizetype>(length, qsizetype(std::size(name)) - 1)), type};
}

QString OdbcStatement::columnName(int column)
{
    return describeColumn(column).first;
}

bool OdbcStatement::fetch()
{
    const SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA)
        return false;
    check(rc, SQL_HANDLE_STMT, m_stmt, "SQLFetch");
    return true;
}

std::optional<QString> OdbcStatement::text(int column)
{
    // Read in pieces: a text has no length limit.
    QString result;
    SQLWCHAR buffer[2048];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc = SQLGetData(m_stmt, SQLUSMALLINT(column), SQL_C_WCHAR, buffer,
                                        sizeof(buffer), &indicator);
        if (rc == SQL_NO_DATA)
            break;
        check(rc, SQL_HANDLE_STMT, m_stmt, "SQLGetData");
        if (indicator == SQL_NULL_DATA)
            return std::nullopt;
        const qsizetype capacity = qsizetype(std::size(buffer)) - 1; // less the terminator
        const qsizetype got =
            (indicator == SQL_NO_TOTAL || indicator / qsizetype(sizeof(SQLWCHAR)) > capacity)
                ? capacity
                : indicator / qsizetype(sizeof(SQLWCHAR));
        result += fromWide(buffer, got);
        if (rc == SQL_SUCCESS)
            break;
    }
    return result;
}

DbVariant OdbcStatement::field(int column)
{
    const int sqlType = describeColumn(column).second;
    DbVariant field;
    const std::optional<QString> value = text(column);
    if (!value)
        return field;
    field.text = *value;
    switch (sqlType) {
    case SQL_SMALLINT:
    case SQL_INTEGER: {
        bool ok = false;
        field.number = field.text.trimmed().toInt(&ok);
        field.type =
            ok ? (sqlType == SQL_SMALLINT ? DbVariant::Short : DbVariant::Long) : DbVariant::String;
        break;
    }
    case SQL_BIT:
        field.type = DbVariant::Bool;
        break;
    case SQL_TINYINT:
        field.type = DbVariant::UChar;
        break;
    case SQL_REAL:
        field.type = DbVariant::Single;
        break;
    case SQL_FLOAT:
    case SQL_DOUBLE:
        field.type = DbVariant::Double;
        break;
    case SQL_TYPE_DATE:
    case SQL_TYPE_TIME:
    case SQL_TYPE_TIMESTAMP:
    case SQL_DATE:
    case SQL_TIME:
    case SQL_TIMESTAMP:
        field.type = DbVariant::Date;
        break;
    case SQL_BINARY:
    case SQL_VARBINARY:
    case SQL_LONGVARBINARY:
        field.type = DbVariant::Binary;
        break;
    default:
        field.type = DbVariant::String;
        break; // decimals and big integers too
    }
    return field;
}

std::optional<int32_t> OdbcStatement::longValue(int column)
{
    SQLINTEGER value = 0;
    SQLLEN indicator = 0;
    check(SQLGetData(m_stmt, SQLUSMALLINT(column), SQL_C_SLONG, &value, 0, &indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return int32_t(value);
}

std::optional<double> OdbcStatement::doubleValue(int column)
{
    double value = 0;
    SQLLEN indicator = 0;
    check(SQLGetData(m_stmt, SQLUSMALLINT(column), SQL_C_DOUBLE, &value, 0, &indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    return value;
}

std::optional<QDateTime> OdbcStatement::dateTime(int column)
{
    SQL_TIMESTAMP_STRUCT value = {};
    SQLLEN indicator = 0;
    check(SQLGetData(m_stmt, SQLUSMALLINT(column), SQL_C_TYPE_TIMESTAMP, &value, 0, &indicator),
          SQL_HANDLE_STMT, m_stmt, "SQLGetData");
    if (indicator == SQL_NULL_DATA)
        return std::nullopt;
    const QDateTime result(QDate(value.year, value.month, value.day),
                           QTime(value.hour, value.minute, value.second));
    if (!result.isValid())
        return std::nullopt;
    return result;
}

void OdbcStatement::closeCursor()
{
    SQLFreeStmt(m_stmt, SQL_CLOSE);
}
