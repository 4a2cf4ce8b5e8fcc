#pragma once

// The PostgreSQL server that tools/test starts for the run and names in
// KALV_TEST_PG (an ODBC connection string on the database "postgres"): a
// database of a test's own on it, and psql on that database.

#include <QCoreApplication>
#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

class PostgresServer
{
public:
    // None when the variable is unset: the test then skips.
    static std::optional<PostgresServer> fromEnvironment()
    {
        const QString server = qEnvironmentVariable("KALV_TEST_PG");
        if (server.isEmpty())
            return std::nullopt;
        PostgresServer found;
        found.m_connect = server;
        for (const QString &part : server.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            found.m_parts.insert(part.section(QLatin1Char('='), 0, 0).toLower(),
                                 part.section(QLatin1Char('='), 1));
        return found;
    }

    // A new database named for the process and the serial; empty when the
    // server does not answer.
    QString createDatabase()
    {
        static int serial = 0;
        const QString name =
            QStringLiteral("kalv_%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        bool ok = false;
        psql(QStringLiteral("postgres"),
             {QStringLiteral("-c"), QStringLiteral("CREATE DATABASE %1").arg(name)}, &ok);
        return ok ? name : QString();
    }
    QString connectString(const QString &database) const
    {
        return QString(m_connect).replace(QStringLiteral("Database=postgres"),
                                          QStringLiteral("Database=") + database);
    }
    // psql -v ON_ERROR_STOP=1 -At on the database with the arguments; its
    // output, trimmed.
    QString psql(const QString &database, const QStringList &arguments, bool *ok = nullptr) const
    {
        QProcess process;
        process.start(QStringLiteral("psql"),
                      QStringList{QStringLiteral("-h"), m_parts.value(QStringLiteral("server")),
                                  QStringLiteral("-p"), m_parts.value(QStringLiteral("port")),
                                  QStringLiteral("-U"), m_parts.value(QStringLiteral("uid")),
                                  QStringLiteral("-d"), database, QStringLiteral("-v"),
                                  QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-At")}
                          + arguments);
        const bool finished = process.waitForFinished(60000);
        if (ok)
            *ok =
                finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        m_lastError = QString::fromUtf8(process.readAllStandardError());
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QString query(const QString &database, const QString &sql) const
    {
        return psql(database, {QStringLiteral("-c"), sql});
    }
    const QString &lastError() const { return m_lastError; }

private:
    QString m_connect;
    QHash<QString, QString> m_parts;
    mutable QString m_lastError;
};
