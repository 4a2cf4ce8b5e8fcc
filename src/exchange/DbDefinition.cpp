/*
 * Collects the "Key=value" lines of a definition file into values and type-mapping entries, and
 * lists the definition files of a folder. Lines go one by one through addLine, which remembers
 * between calls the key being collected, so they must come in file order. The listing does not
 * build a DbDefinition: it scans for two keys on its own and stops once it has both, so a long
 * file need not be read to its end.
 */
#include "DbDefinition.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace {
// How far the listing looks for a definition's name and number: they stand
// in its first lines.
constexpr int MaxListedLines = 10000;
// A longer line comes back from readLine in pieces, each counted as a line, so together the two
// bounds limit what is read of one file.
constexpr qint64 MaxListedLineChars = 64 * 1024;

const QString MappingKey = QStringLiteral("DTTableZUNtoTarget=");
const QString ExecuteKey = QStringLiteral("ScriptExecute=");

// The "=" belongs to the key: without it "CmdCreTab" would also match the lines of
// "CmdCreTabCol=", and keyOf takes the first match in this list.
const QStringList &keys()
{
    static const QStringList list = {
        QStringLiteral("DatabaseName="),
        QStringLiteral("SequenceNr="),
        ExecuteKey,
        QStringLiteral("ScriptPref="),
        QStringLiteral("ScriptPost="),
        QStringLiteral("EndOfCommandChar="),
        QStringLiteral("FieldSepChar="),
        QStringLiteral("IllegalChar="),
        QStringLiteral("MaxTabNameLen="),
        QStringLiteral("StrMandatory="),
        QStringLiteral("StartCommand="),
        QStringLiteral("CommentPref="),
        QStringLiteral("CmdCreTabPref="),
        QStringLiteral("CmdCreTab="),
        QStringLiteral("CmdCreTabCol="),
        QStringLiteral("CmdCreTabPost="),
        QStringLiteral("CmdCreVwPref="),
        QStringLiteral("CmdCreVw="),
        QStringLiteral("CmdCreVwCol="),
        QStringLiteral("CmdCreVwPost="),
        QStringLiteral("CmdDelTab="),
        QStringLiteral("CmdDelVw="),
        MappingKey,
        QStringLiteral("Product="),
        QStringLiteral("Version="),
        QStringLiteral("ScriptExt"),
        QStringLiteral("QuoteChar="),
        QStringLiteral("MaxColNameLen="),
        QStringLiteral("UseSQL="),
        QStringLiteral("UseNull="),
        QStringLiteral("CmdCreTabCom="),
        QStringLiteral("CmdCreVwCom="),
        QStringLiteral("CmdCreTabColCom="),
    };
    return list;
}
} // namespace

QString DbDefinition::keyOf(const QString &line)
{
    for (const QString &key : keys()) {
        if (line.startsWith(key))
            return key;
    }
    return QString();
}

void DbDefinition::parse(const QStringList &lines)
{
    for (const QString &line : lines)
        addLine(line);
}

void DbDefinition::addLine(const QString &line)
{
    if (line.startsWith(QLatin1Char('#'))) {
        m_current.clear();
        return;
    }
    const QString key = keyOf(line);
    // A line without a key leaves m_current as it was, which is what makes it a continuation.
    if (!key.isEmpty())
        m_current = key;
    if (m_current.isEmpty())
        return;
    // Nothing of this block goes into m_values, so value() stays empty for its key. Blank lines
    // are skipped but do not end the block; another key or a comment line does.
    if (m_current == MappingKey) {
        if (!line.isEmpty())
            m_typeMap.push_back(SqlTypeMapEntry::parse(line));
        return;
    }
    if (!key.isEmpty()) {
        // A repeated key is joined on without a separator: the lines "CmdCreTab=A", "B",
        // "CmdCreTab=C" give "A\nBC".
        m_values[key] += line.mid(key.size());
        return;
    }
    // The line break goes before the line, so a blank line is kept as a break, and a value whose
    // key line is bare starts with one: "ScriptPref=" followed by "X" gives "\nX".
    m_values[m_current] +=
        (m_current == ExecuteKey ? QStringLiteral("\r\n") : QStringLiteral("\n")) + line;
}

std::vector<DbDefinitionEntry> ListDbDefinitions(const QString &folder, QStringList *errors)
{
    std::vector<DbDefinitionEntry> list;
    const QDir dir(folder);
    // Sorted by file name, so the targets do not depend on the order in which the file system
    // gives them.
    const QStringList names = dir.entryList({QStringLiteral("*.zun")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            if (errors)
                errors->append(file.errorString() + QStringLiteral("(File: ") + file.fileName()
                               + QLatin1Char(')'));
            continue;
        }
        QTextStream in(&file);
        // Lines are read up to a bound: a file of the folder may never end.
        if (!in.readLine(MaxListedLineChars).startsWith(DbDefinition::signature()))
            continue;
        DbDefinitionEntry entry;
        entry.path = file.fileName();
        bool named = false;
        bool numbered = false;
        const QString nameKey = QStringLiteral("DatabaseName=");
        const QString numberKey = QStringLiteral("SequenceNr=");
        for (int lines = 0; !(named && numbered) && !in.atEnd() && lines < MaxListedLines;
             ++lines) {
            const QString line = in.readLine(MaxListedLineChars);
            if (!named && line.contains(nameKey)) {
                entry.databaseName = line.mid(nameKey.size());
                named = true;
            }
            if (!numbered && line.contains(numberKey)) {
                entry.sequenceNr = DefinitionNumber(line.mid(numberKey.size()));
                numbered = true;
            }
        }
        if (named && numbered)
            list.push_back(entry);
    }
    return list;
}
