/*
 * Generates SQL scripts for tables and views from a database definition file and the program's
 * exchange types, and can cut the table script into single commands. DataDefRun::run reads the
 * definition, then writes one pass per script, going from types down to columns, while CTemplFile
 * fills the keywords in the definition's texts. The keyword list is shared state: a type and a
 * column add their keywords before writing and remove them afterwards. TableCommands runs the same
 * generator quietly in a temporary folder and splits its result by the definition's own marks.
 */
#include "DataDefScript.h"

#include "CTemplFile.h"
#include "CancelLine.h"
#include "DbDefinition.h"
#include "ExchangeColumn.h"

#include <CAtrType.h>
#include <CObjType.h>
#include <ExchangeLookups.h>

#include <COutputBar.h>
#include <PathUtil.h>

#include <BoundedFileRead.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {
// The most a database definition or its generated script may hold.
constexpr qint64 MaxDefinitionBytes = qint64(64) * 1024 * 1024;

// The exchange's command: the walks of types and columns carry it.
constexpr int ExportCommand = 33159;

const QString KwPathScript = QStringLiteral("zun:pathscript");
const QString KwCmdStart = QStringLiteral("zun:cmdstart");
// The order must match the values array in writeColumn, which pairs names and values by index.
const QString KwColumnKeywords[] = {
    QStringLiteral("zun:columnname"), QStringLiteral("zun:datatype"), QStringLiteral("zun:length"),
    QStringLiteral("zun:precision"),  QStringLiteral("zun:notnull"),  QStringLiteral("zun:colno"),
    QStringLiteral("zun:comma"),
};

// Holds what differs between the table script and the view script, so that the same write methods
// serve both.
struct Pass
{
    QString kind;                       // "table" or "view"
    QString scriptKey;                  // keyword of the script's name
    QString nameKey;                    // keyword of the table's or view's name
    QString pref, cmd, col, post, drop; // definition keys
};

const Pass TablePass = {QStringLiteral("table"),          QStringLiteral("zun:cretabscript"),
                        QStringLiteral("zun:tablename"),  QStringLiteral("CmdCreTabPref="),
                        QStringLiteral("CmdCreTab="),     QStringLiteral("CmdCreTabCol="),
                        QStringLiteral("CmdCreTabPost="), QStringLiteral("CmdDelTab=")};
const Pass ViewPass = {QStringLiteral("view"),          QStringLiteral("zun:crevwscript"),
                       QStringLiteral("zun:viewname"),  QStringLiteral("CmdCreVwPref="),
                       QStringLiteral("CmdCreVw="),     QStringLiteral("CmdCreVwCol="),
                       QStringLiteral("CmdCreVwPost="), QStringLiteral("CmdDelVw=")};

class DataDefRun
{
public:
    DataDefRun(const DataDefRequest &request) : m_request(request) {}
    DataDefResult run(QString *errorMessage);

private:
    bool write(const QString &text);
    bool writePass(const Pass &pass, const QString &scriptName);
    bool writeType(const Pass &pass, const CObjType *type,
                   const std::vector<ExchangeColumn> &columns);
    bool writeColumn(const Pass &pass, const ExchangeColumn &column, const QString &comma,
                     int number);
    // Why the type cannot be written to the target; empty when it can.
    QString nameFault(const QString &kind, const CObjType *type,
                      const std::vector<ExchangeColumn> &columns) const;
    QString scriptPath(const QString &name) const
    {
        return JoinPath(m_request.folder, name, QStringLiteral("/"));
    }
    void addLines(const QString &text);
    // Lines go to the bar of the run; a quiet run has none.
    void addLine(const QString &line);
    void endBusy()
    {
        if (m_bar)
            m_bar->EndBusy();
    }

    // Held by reference, so the request must outlive the run.
    const DataDefRequest &m_request;
    DbDefinition m_def;
    CTemplFile m_templ;
    COutputBar *m_bar = nullptr;
    // Filled by write and by the file calls in run, then shown and handed to the caller when the
    // run fails.
    QString m_error;
};

void DataDefRun::addLines(const QString &text)
{
    // The bar gets one entry per line, empty lines included.
    for (const QString &line : text.split(QRegularExpression(QStringLiteral("\r\n|\n"))))
        addLine(line);
}

void DataDefRun::addLine(const QString &line)
{
    if (m_bar)
        m_bar->AddLine(line, 0);
}

bool DataDefRun::write(const QString &text)
{
    QString message;
    m_templ.ProcessLine(text, &message, true);
    // The message decides and not the returned text, because an empty result is valid for an empty
    // definition value.
    if (message.isEmpty())
        return true;
    m_error = message;
    return false;
}

// The first check that fails gives the answer: missing columns, the type's name, then each column
// in turn. A fault in one column therefore leaves out the whole table or view.
QString DataDefRun::nameFault(const QString &kind, const CObjType *type,
                              const std::vector<ExchangeColumn> &columns) const
{
    const QString illegal = m_def.value(QStringLiteral("IllegalChar="));
    // The definition's value is a set of single characters: with "-." a name is refused if it
    // holds either of them.
    auto hasIllegal = [&](const QString &name) {
        for (QChar c : illegal) {
            if (name.contains(c))
                return true;
        }
        return false;
    };
    // A missing limit is no limit.
    const int32_t maxTable = m_def.number(QStringLiteral("MaxTabNameLen="));
    const int32_t maxColumn = m_def.number(QStringLiteral("MaxColNameLen="));
    const QString &code = type->m_code;
    // A table or a view without columns is no valid command of any target.
    if (columns.empty())
        return QStringLiteral("The %1 %2 is left out: its type has no exchange columns.")
            .arg(kind, code);
    // The limit itself is still allowed: with a maximum of 18, a name of 18 characters passes and
    // one of 19 is refused.
    if (maxTable > 0 && code.size() > maxTable)
        return QStringLiteral("Name of %1 %2 is too long: maximum is %3!")
            .arg(kind, code)
            .arg(maxTable);
    if (hasIllegal(code))
        return QStringLiteral("Name of %1 %2 contains one of the illegal characters (%3)!")
            .arg(kind, code, illegal);
    for (const ExchangeColumn &column : columns) {
        if (maxColumn > 0 && column.name.size() > maxColumn)
            return QStringLiteral("Name of column %1 of %2 %3 is too long: maximum is %4!")
                .arg(column.name, kind, code)
                .arg(maxColumn);
        if (hasIllegal(column.name))
            return QStringLiteral(
                       "Name of column %1 of %2 %3 contains one of the illegal characters (%4)!")
                .arg(column.name, kind, code, illegal);
    }
    return QString();
}

bool DataDefRun::writeColumn(const Pass &pass, const ExchangeColumn &column, const QString &comma,
                             int number)
{
    const CAtrType *atr = column.attr;
    // A column without an attribute gets length and precision 0 and an empty text for the
    // mandatory mark.
    const int32_t length = atr ? atr->m_length : 0;
    const int32_t precision = atr ? atr->m_prec : 0;
    const QString values[] = {
        column.name,
        ChooseSqlType(m_def.typeMap(), ExchangeDataType(atr), length, precision),
        QString::number(length),
        QString::number(precision),
        atr && atr->isMandatory() ? m_def.value(QStringLiteral("StrMandatory=")) : QString(),
        QString::number(number),
        comma,
    };
    for (int i = 0; i < 7; ++i)
        m_templ.AddKeyword(KwColumnKeywords[i], values[i], false);
    if (!write(m_def.value(pass.col)))
        return false;
    // Lookups take the first entry of a name, so without this removal the next column would be
    // written with this column's values.
    for (const QString &keyword : KwColumnKeywords)
        m_templ.RemoveKeyword(keyword);
    return true;
}

bool DataDefRun::writeType(const Pass &pass, const CObjType *type,
                           const std::vector<ExchangeColumn> &columns)
{
    const QString endOfCommand = m_def.value(QStringLiteral("EndOfCommandChar="));
    m_templ.AddKeyword(pass.nameKey, type->m_code, false);
    // The empty first entry makes the text begin with a blank line. TableCommands cuts the script
    // at these blank lines when the definition names no end of command.
    QStringList head{QString()};
    if (m_request.dropCommands)
        head.append(m_def.value(pass.drop) + endOfCommand);
    head.append(m_def.value(pass.pref));
    head.append(m_def.value(pass.cmd));
    if (!write(head.join(QLatin1Char('\n'))))
        return false;
    // The first column gets a blank and each later one the separator: with "," the columns a, b
    // and c get " ", "," and ",". The separator thus belongs to the column it introduces, and the
    // last column needs no special case.
    QString comma = QStringLiteral(" ");
    int number = 0;
    for (const ExchangeColumn &column : columns) {
        if (!writeColumn(pass, column, comma, ++number))
            return false;
        comma = m_def.value(QStringLiteral("FieldSepChar="));
    }
    if (!write(m_def.value(pass.post) + endOfCommand))
        return false;
    // Removed for the same reason as the column keywords: the next type's name would otherwise be
    // hidden behind this one.
    m_templ.RemoveKeyword(pass.nameKey);
    return true;
}

bool DataDefRun::writePass(const Pass &pass, const QString &scriptName)
{
    const QString comment = m_def.value(QStringLiteral("CommentPref="));
    const QStringList header = {
        comment + QStringLiteral(" This file is generated with Kalvenorium by Quillbrae."),
        comment + QStringLiteral(" File: ") + scriptPath(scriptName),
        comment + QStringLiteral(" Purpose: create userobjects (") + pass.kind
            + QStringLiteral(") in a SQL-database."),
        comment,
    };
    // The header is written as one text and passes through the keyword substitution like
    // everything else.
    if (!write(header.join(QLatin1Char('\n'))))
        return false;
    const QString prefix = m_def.value(QStringLiteral("ScriptPref="));
    // An empty prefix is skipped, because write would still put out a line feed for it. The
    // postfix below is treated alike.
    if (!prefix.isEmpty() && !write(prefix))
        return false;
    // Each pass walks the types from the start. A type with a fault is reported and left out while
    // the pass goes on; a failed write ends the whole run.
    for (const CObjType *type = FindNextExchangeType(nullptr, ExportCommand, true, false); type;
         type = FindNextExchangeType(type, ExportCommand, true, false)) {
        const std::vector<ExchangeColumn> columns = ExchangeColumns(type);
        const QString fault = nameFault(pass.kind, type, columns);
        if (!fault.isEmpty()) {
            addLine(fault);
            continue;
        }
        if (!writeType(pass, type, columns))
            return false;
    }
    const QString postfix = m_def.value(QStringLiteral("ScriptPost="));
    return postfix.isEmpty() || write(postfix);
}

DataDefResult DataDefRun::run(QString *errorMessage)
{
    const QString tablePath = scriptPath(m_request.tableScript);
    // This error goes straight to the caller; errors after the start are gathered in m_error.
    if (!m_templ.OpenFiles(m_request.definitionPath, tablePath, errorMessage))
        return DataDefResult::NotStarted;
    // A keyword's block, tags and all, becomes its value.
    m_templ.m_stripTags = true;
    QString line;
    // The template serves as a plain reader here: the lines are stored with their keyword blocks,
    // which are filled only when write puts a value out.
    while (m_templ.ReadString(line))
        m_def.addLine(line);

    const QString caption = QStringLiteral("Generate create-script for ")
                            + m_def.value(QStringLiteral("DatabaseName="));
    if (!m_request.quiet) {
        // The bar comes after the reading of the definition because the caption needs its
        // DatabaseName= value.
        m_bar = BeginBusyFunction(caption, BusyOptions());
        if (!m_bar)
            return DataDefResult::NotStarted; // the output of the template file is discarded
        m_bar->SetCaption(caption);
        m_bar->AddLine(caption + QStringLiteral(" is started!"), 0);
        m_bar->SetRunning();
    }

    m_templ.ClearKeywords();
    m_templ.AddKeyword(KwPathScript, m_request.folder, false);
    m_templ.AddKeyword(KwCmdStart, m_def.value(QStringLiteral("StartCommand=")), false);
    bool stopped = false;
    bool ok = true;
    // The table pass has to come first, since OpenFiles has already opened the table script. The
    // view pass changes the output through ReopenOutput, which commits the table script.
    for (const Pass *pass : {&TablePass, &ViewPass}) {
        // A stop is looked for only before a script, so it does not cut one off in the middle of a
        // type.
        if (m_bar && m_bar->StopRequested()) {
            stopped = true;
            break;
        }
        const bool table = pass == &TablePass;
        const QString name = table ? m_request.tableScript : m_request.viewScript;
        addLine((table ? QStringLiteral("Start of generation of create-table script: ")
                       : QStringLiteral("Start of generation of create-view script: "))
                + name);
        // The script names stay in the list after their pass, so that the ScriptExecute= text
        // below can use both.
        m_templ.AddKeyword(pass->scriptKey, name, false);
        if (!table && !m_templ.ReopenOutput(scriptPath(name), &m_error)) {
            ok = false;
            break;
        }
        if (!writePass(*pass, name)) {
            ok = false;
            break;
        }
    }
    // Commits the last script, and a failure here fails the run. After an earlier failure the
    // close is skipped, since it would put the half-written script in its target's place.
    if (ok && !m_templ.CloseFiles(&m_error))
        ok = false;
    if (!ok) {
        // The script being written is dropped; its target stays as it was.
        addLines(m_error);
        addLine(caption + QStringLiteral(" is finished with an error!"));
        endBusy();
        if (errorMessage)
            *errorMessage = m_error;
        return DataDefResult::Failed;
    }
    if (stopped) {
        addLine(UserCancelLine());
    } else {
        QString ignored;
        // ProcessLine only substitutes here, as the files are already closed. The text goes to the
        // bar as a hint on running the scripts, and a failed substitution does not change the
        // result.
        addLines(
            m_templ.ProcessLine(m_def.value(QStringLiteral("ScriptExecute=")), &ignored, false));
        addLine(QString());
        addLine(caption + QStringLiteral(" is finished!"));
    }
    endBusy();
    return stopped ? DataDefResult::Stopped : DataDefResult::Done;
}
} // namespace

DataDefResult GenerateDataDefScripts(const DataDefRequest &request, QString *errorMessage)
{
    // Cleared first, so that a text left from an earlier call is not taken for an error of this
    // one.
    if (errorMessage)
        errorMessage->clear();
    DataDefRun run(request);
    return run.run(errorMessage);
}

// Generates both scripts into a temporary folder and cuts the table script into commands, without
// comment lines, end marks or the script's prefix and postfix. A run that does not end as Done, or
// a file that cannot be read whole, gives an empty list.
std::vector<QString> TableCommands(const QString &definitionPath, QString *errorMessage)
{
    if (errorMessage)
        errorMessage->clear();
    // The folder is removed with its scripts when this object goes out of scope, so the script is
    // read into memory before the return.
    QTemporaryDir folder;
    DataDefRequest request;
    request.definitionPath = definitionPath;
    request.folder = folder.path();
    request.tableScript = QStringLiteral("CreTab.sql");
    request.viewScript = QStringLiteral("CreView.sql");
    request.quiet = true;
    if (!folder.isValid() || GenerateDataDefScripts(request, errorMessage) != DataDefResult::Done)
        return {};
    QByteArray definitionBytes;
    QByteArray scriptBytes;
    QString error;
    // The definition is read a second time because the run keeps its parsed copy to itself. If
    // this fails, the script is not read and the error is the definition's.
    if (ReadFileBounded(definitionPath, MaxDefinitionBytes, &definitionBytes, &error)
            != BoundedRead::Whole
        || ReadFileBounded(JoinPath(folder.path(), request.tableScript, QStringLiteral("/")),
                           MaxDefinitionBytes, &scriptBytes, &error)
               != BoundedRead::Whole) {
        if (errorMessage)
            *errorMessage = error;
        return {};
    }
    DbDefinition def;
    def.parse(QString::fromUtf8(definitionBytes)
                  .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                  .split(QLatin1Char('\n')));
    const QString comment = def.value(QStringLiteral("CommentPref="));
    const QString end = def.value(QStringLiteral("EndOfCommandChar="));
    // The script's own transaction is the caller's to open and close.
    const auto bare = [&end](QString text) {
        // Trimmed before the test so that trailing blanks don't hide the end mark, and once more
        // for blanks in front of it: with ";" the text " x ; " becomes "x".
        text = text.trimmed();
        if (!end.isEmpty() && text.endsWith(end))
            text.chop(end.size());
        return text.trimmed();
    };
    // Brought into the same form as the commands, so that finish can compare them directly.
    const QString prefix = bare(def.value(QStringLiteral("ScriptPref=")));
    const QString postfix = bare(def.value(QStringLiteral("ScriptPost=")));
    std::vector<QString> commands;
    QStringList command;
    const auto finish = [&] {
        const QString text = bare(command.join(QLatin1Char('\n')));
        // Cleared before the test, so that a text left out does not run into the next command.
        command.clear();
        if (!text.isEmpty() && text != prefix && text != postfix)
            commands.push_back(text);
    };
    for (const QString &line : QString::fromUtf8(scriptBytes)
                                   .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                   .split(QLatin1Char('\n'))) {
        // The test is off without a comment mark, because each line starts with an empty text and
        // the whole script would be skipped.
        if (!comment.isEmpty() && line.startsWith(comment))
            continue;
        command.append(line);
        // With ";" the lines "CREATE TABLE a (", "x INT" and ");" are gathered into one command
        // that ends at ")". Without an end mark a blank line ends the command, because endsWith is
        // true for an empty text and would cut after each line.
        if (end.isEmpty() ? line.trimmed().isEmpty() : line.trimmed().endsWith(end))
            finish();
    }
    // Takes up a last command that no end mark or blank line has closed; with nothing gathered it
    // adds nothing.
    finish();
    return commands;
}
