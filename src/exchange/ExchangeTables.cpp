/*
 * Turns exchange types into CREATE TABLE commands and runs them on a database inside one
 * transaction. The commands come either from a definition file's script or from the types
 * themselves, whose columns get their SQL type from their record set binding. Both ways commit
 * only after the last command and roll back before passing a DbException on.
 */
#include "ExchangeTables.h"

#include "CDlgExp.h"
#include "CRecSetFlex.h"
#include "DataDefScript.h"

#include <CObjType.h>
#include <ExchangeLookups.h>

#include <OdbcDatabase.h>

#include <QStringList>

namespace {
QString sqlType(CRecSetFlex::Binding binding)
{
    switch (binding) {
    case CRecSetFlex::Binding::Text:
        return QStringLiteral("TEXT");
    case CRecSetFlex::Binding::Long:
        return QStringLiteral("INTEGER");
    case CRecSetFlex::Binding::Double:
        return QStringLiteral("DOUBLE PRECISION");
    case CRecSetFlex::Binding::Date:
        return QStringLiteral("TIMESTAMP");
    case CRecSetFlex::Binding::None:
        break;
    }
    return QString();
}
} // namespace

QString CreateTableStatement(const OdbcDatabase &db, const CObjType *type)
{
    QStringList columns;
    QStringList seen;
    for (const ExchangeColumn &column : ExchangeColumns(type)) {
        const CRecSetFlex::Binding binding = CRecSetFlex::bindingOf(column.attr);
        // The first column of a name wins, without regard to case: after "Name", a column "NAME"
        // is skipped and the table gets one column for the two.
        if (binding == CRecSetFlex::Binding::None
            || seen.contains(column.name, Qt::CaseInsensitive))
            continue;
        seen.append(column.name);
        columns.append(db.quoted(column.name) + QLatin1Char(' ') + sqlType(binding));
    }
    if (columns.isEmpty())
        return QString();
    // Both texts go into one arg() call, so a %2 inside the type's code is not taken for a
    // placeholder.
    return QStringLiteral("CREATE TABLE %1 (%2)")
        .arg(db.quoted(type->m_code), columns.join(QStringLiteral(", ")));
}

void CreateExchangeTables(OdbcDatabase &db, const QString &definitionPath)
{
    QString error;
    // The script is made before the transaction begins, so a definition that yields no commands
    // leaves nothing to roll back.
    const std::vector<QString> commands = TableCommands(definitionPath, &error);
    if (commands.empty())
        throw DbException(
            error.isEmpty()
                ? QStringLiteral("The definition %1 makes no tables!").arg(definitionPath)
                : error);
    db.begin();
    try {
        for (const QString &command : commands)
            db.execute(command);
        db.commit();
    } catch (const DbException &) {
        db.rollback();
        throw;
    }
}

void CreateExchangeTables(OdbcDatabase &db)
{
    db.begin();
    try {
        for (CObjType *type = FindNextExchangeType(nullptr, CDlgExp::CmdExport, true, false); type;
             type = FindNextExchangeType(type, CDlgExp::CmdExport, true, false)) {
            const QString statement = CreateTableStatement(db, type);
            if (!statement.isEmpty())
                db.execute(statement);
        }
        db.commit();
    } catch (const DbException &) {
        db.rollback();
        throw;
    }
}
