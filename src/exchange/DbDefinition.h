#pragma once

#include "SqlTypeMap.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

// A database-definition file: what the data-definition scripts need to know of
// one target database. Key lines ("Key=value") start a value; lines that start
// with no key continue it ("ScriptExecute=" with "\r\n", the others with
// "\n"); a key given again appends to its value; "#" starts a comment line,
// which also ends the value being collected. The lines of the block that
// "DTTableZUNtoTarget=" opens are the type mapping.
class DbDefinition
{
public:
    // The first line of a definition file begins so.
    static QString signature() { return QStringLiteral("#ZUNDEF"); }

    // Reads the lines of a whole file.
    void parse(const QStringList &lines);
    void addLine(const QString &line);

    // The value of a key (the key text with its "=", "ScriptExt" without);
    // empty when the file does not give it.
    QString value(const QString &key) const { return m_values.value(key); }
    // A value read as a number of the format (0 when missing).
    int32_t number(const QString &key) const { return DefinitionNumber(value(key)); }
    const std::vector<SqlTypeMapEntry> &typeMap() const { return m_typeMap; }

    // The key a line begins with; empty when none.
    static QString keyOf(const QString &line);

private:
    QHash<QString, QString> m_values;
    std::vector<SqlTypeMapEntry> m_typeMap;
    QString m_current; // the key being collected; empty after a comment
};

// The entry of a definition file in the target list: its database name and
// sequence number, read from the lines after the first until both are seen.
struct DbDefinitionEntry
{
    QString path;
    QString databaseName;
    int32_t sequenceNr = 0;
};

// The definition files of a folder ("*.zun" whose first line begins with the
// signature and that give both a database name and a sequence number), in
// the order they are found. A file that cannot be read adds the reason to
// *errors and the list goes on.
std::vector<DbDefinitionEntry> ListDbDefinitions(const QString &folder, QStringList *errors);
