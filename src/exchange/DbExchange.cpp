/*
 * Moves a project's objects and relations between the model and database tables, one table per
 * type. The export sorts the scope's objects into tables, asks about rows already there, then
 * writes each table in its own transaction; the import feeds rows to an ImportRun, and names that
 * wait for other rows are resolved after the last table. Both use the connection that
 * ExchangeState holds and discard it when the database fails in mid-run. Once the busy function
 * has begun, every way out must end it: EndBusy in the export, finish or fail in the import.
 */
#include "DbExchange.h"

#include "CDlgDataSource.h"
#include "CDlgExp.h"
#include "CRecSetFlex.h"
#include "ExchangeState.h"
#include "ExportScope.h"
#include "ImportRun.h"

#include <CDictObj.h>
#include <CDictRel.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ExchangeLookups.h>

#include <CDiagObj.h>
#include <CMatObj.h>

#include <COutputBar.h>
#include <DlgItem.h>
#include <NumberedMessages.h>

#include <OdbcDatabase.h>
#include <Prompt.h>
#include <Variant.h>

#include <QHash>

#include <algorithm>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace {
const QString CancelledLine =
    QStringLiteral("The processing is cancelled by a request of the user!");

// The open connection: the current one (opened again when it was closed),
// or a new one chosen by the user. Null when there is none; a connection
// that does not open again is reported and discarded.
OdbcDatabase *openConnection(QWidget *parent)
{
    OdbcDatabase *db = ExchangeState::currentDatabase();
    if (!db) {
        ExchangeState::setCurrentDatabase(CDlgDataSource::Choose(parent));
        return ExchangeState::currentDatabase();
    }
    if (!db->isOpen()) {
        try {
            db->open(db->connectString());
        } catch (const DbException &) {
            Prompt::current().messageBox(QStringLiteral("Failed to open database!"),
                                         MsgBox::IconError, 0);
            // Without this the next export would try the same connection again instead of asking
            // the user for another.
            ExchangeState::discardDatabase();
            return nullptr;
        }
    }
    return db;
}

bool isElement(const CObj *obj)
{
    // Diagrams and matrices are turned down first, so one that is also a CDictObj or CDictRel
    // cannot pass the test below.
    if (!obj || dynamic_cast<const CDiagObj *>(obj) || dynamic_cast<const CMatObj *>(obj))
        return false;
    return dynamic_cast<const CDictObj *>(obj) || dynamic_cast<const CDictRel *>(obj);
}

// Whether objects are elements, asked once for each class: a project holds
// a few classes and hundreds of thousands of objects, most of them symbols.
class ElementClasses
{
public:
    bool holds(const CObj *obj)
    {
        if (!obj)
            return false;
        // typeid looks at the object's real class and throws on a null pointer, hence the test
        // before it. Keeping the answer per class is right only as long as isElement asks about
        // nothing but the class.
        const std::type_index cls(typeid(*obj));
        // A plain search through the list will do, because it holds one entry per class and not
        // per object.
        for (const auto &[known, element] : m_known) {
            if (known == cls)
                return element;
        }
        return m_known.emplace_back(cls, isElement(obj)).second;
    }

private:
    std::vector<std::pair<std::type_index, bool>> m_known;
};

QString scopeNote(int scope)
{
    switch (scope) {
    case ScopeListView:
        return QStringLiteral("Note: all ListView-objects");
    case ScopeSelected:
        return QStringLiteral("Note: the selected object");
    default:
        return QStringLiteral("Note: all project-objects");
    }
}

// A table to write: the type and its rows, in the scope's order.
struct TableRows
{
    CObjType *type = nullptr;
    std::vector<CObj *> rows;
};

// The scope's elements by their type's table, in one pass: the tables in the
// order the scope first meets their types, those the exchange offers for
// export only.
std::vector<TableRows> tablesOf(const std::vector<CObj *> &objects)
{
    std::vector<TableRows> tables;
    // Holds positions in tables, not pointers: the vector moves its entries when it grows.
    QHash<const CObjType *, size_t> tableOfType;
    ElementClasses elements;
    for (CObj *obj : objects) {
        if (!elements.holds(obj))
            continue;
        auto at = tableOfType.constFind(obj->type());
        if (at == tableOfType.constEnd()) {
            // The size is taken before the push, so it is the index the new table is about to get.
            at = tableOfType.insert(obj->type(), tables.size());
            tables.push_back({obj->type(), {}});
        }
        tables[*at].rows.push_back(obj);
    }
    std::vector<CObjType *> offered;
    for (CObjType *type = FindNextExchangeType(nullptr, CDlgExp::CmdExport, true, false); type;
         type = FindNextExchangeType(type, CDlgExp::CmdExport, true, false))
        offered.push_back(type);
    // Types that are not offered drop out here together with their rows. So does a null type,
    // since the loop above ends on null and never adds it.
    std::erase_if(tables, [&](const TableRows &table) {
        return std::find(offered.begin(), offered.end(), table.type) == offered.end();
    });
    return tables;
}

// Adds where the failure happened: the column being handled if there is one, otherwise the SQL
// text. "Overflow\n" in column NR becomes "Overflow (column 'NR')". It reads the state of the set,
// so the callers ask before they close it.
QString failureText(const DbException &e, const CRecSetFlex &set)
{
    QString text = e.errorText();
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (!set.currentColumn().isEmpty())
        return text + QStringLiteral(" (column '") + set.currentColumn() + QStringLiteral("')");
    if (!set.sql().isEmpty())
        return text + QStringLiteral(" (sql: '") + set.sql() + QStringLiteral("')");
    return text;
}

// Asks once whether tables that hold rows are emptied first. Answers the
// tables to empty (none when the user keeps the rows).
std::vector<CObjType *> tablesToEmpty(OdbcDatabase &db, CProjDoc *doc,
                                      const std::vector<TableRows> &tables)
{
    std::vector<CObjType *> filled;
    QStringList names;
    CRecSetFlex set(db);
    for (const TableRows &table : tables) {
        CObjType *type = table.type;
        // The one record set is pointed at each type's table in turn.
        set.SetColumns(doc, type, CRecSetFlex::ExportCommand);
        try {
            if (set.HasRows()) {
                filled.push_back(type);
                names.append(type->m_code);
            }
        } catch (const DbException &) {
            // A table that cannot be read is reported when it is opened.
        }
    }
    // No question is asked when every table is empty or could not be read.
    if (filled.empty())
        return filled;
    const int answer = Prompt::current().messageBox(
        QStringLiteral(
            "The tables %1 already hold rows.\nEmpty them before the export? (No adds the "
            "rows to those already there.)")
            .arg(names.join(QStringLiteral(", "))),
        MsgBox::YesNo | MsgBox::IconQuestion, 0);
    // An empty list means that all rows are kept: the export deletes only from the types it finds
    // here.
    if (answer != MsgBox::IdYes)
        filled.clear();
    return filled;
}
} // namespace

int ExportToDbTables(const DbExportRequest &request)
{
    if (!request.doc)
        return 0;
    OdbcDatabase *db = openConnection(request.dialog);
    if (!db)
        return 0;
    BusyOptions options;
    options.document = request.doc;
    COutputBar *bar = BeginBusyFunction(QStringLiteral("Export"), options);
    // No busy function began, so there is none to end on this way out; the connection stays open
    // for later use.
    if (!bar)
        return 0;
    const QString title = QStringLiteral("Export from ") + db->databaseName();
    bar->SetCaption(title);
    bar->AddLine(title + QStringLiteral(" is started!"), 0);
    const std::vector<CObj *> objects =
        ObjectsInScope(request.doc, request.scope, request.listRows, request.selected);
    const std::vector<TableRows> tables = tablesOf(objects);
    bar->AddLine(scopeNote(request.scope) + QStringLiteral(" will be exported (except diagrams)!"),
                 0);
    bar->SetRunning();

    // Asked for all tables together and before the first begin(), so no transaction stays open
    // while the question waits for the user.
    const std::vector<CObjType *> toEmpty = tablesToEmpty(*db, request.doc, tables);
    CRecSetFlex set(*db);
    bool stopped = false;
    bool failedTable = false;
    try {
        for (const TableRows &table : tables) {
            CObjType *type = table.type;
            if (bar->StopRequested()) {
                stopped = true;
                break;
            }
            bar->AddLine(QStringLiteral("Start of export of table ") + type->m_code, 0);
            set.SetColumns(request.doc, type, CRecSetFlex::ExportCommand);
            QString error;
            // A table that does not open does not end the run: the others are still written, and
            // failedTable turns the final answer to 0.
            if (!set.Open(&error)) {
                bar->AddLine(QStringLiteral("Error opening table ") + type->m_code
                                 + QStringLiteral("; continue to next!"),
                             0);
                if (!error.isEmpty())
                    bar->AddLine(error, 0);
                failedTable = true;
                continue;
            }
            // One transaction a table: the rows reach the file in one write.
            db->begin();
            // Emptying lies in the same transaction as the new rows, so a failure while writing
            // brings the old rows back as well.
            if (std::find(toEmpty.begin(), toEmpty.end(), type) != toEmpty.end())
                set.DeleteAllRows();
            int rows = 0;
            for (CObj *obj : table.rows) {
                // Asked now and then, not for every row: asking pumps the
                // program's events.
                if (bar->PollStop()) {
                    // This leaves only the row loop. The table is still flushed, committed and
                    // closed below, and the test after that leaves the table loop.
                    stopped = true;
                    break;
                }
                set.FillFromObj(obj);
                ++rows;
                // Reports every 25th row: a table of 60 rows logs 25 and 50, and the closing line
                // gives the 60.
                if (rows % 25 == 0)
                    bar->AddLine(QStringLiteral("Exported %1 rows in table %2...")
                                     .arg(rows)
                                     .arg(type->m_code),
                                 0);
                set.Update();
            }
            // Must come before the commit, so that rows the set still holds back belong to this
            // table's transaction.
            set.Flush();
            db->commit(); // a stop keeps the rows written before it
            set.Close();
            bar->AddLine(QStringLiteral("End of export of table %1. Exported %2 rows")
                             .arg(type->m_code)
                             .arg(rows),
                         0);
            if (stopped)
                break;
        }
    } catch (const DbException &e) {
        // The order matters: the text is read from the set before it closes, and the set closes
        // while its connection still exists. The rollback takes back the current table only;
        // tables committed earlier keep their new rows.
        bar->AddLine(failureText(e, set), 0);
        set.Close();
        db->rollback();
        ExchangeState::discardDatabase();
        bar->AddLine(title + QStringLiteral(" is finished with an error!"), 0);
        bar->EndBusy();
        return 0;
    }
    // A stop outweighs a table that did not open: when both happened, the log says cancelled and
    // the answer is 1.
    if (stopped)
        bar->AddLine(CancelledLine, 0);
    else if (failedTable)
        bar->AddLine(title + QStringLiteral(" is finished with an error!"), 0);
    else
        bar->AddLine(title + QStringLiteral(" is finished!"), 0);
    bar->EndBusy();
    return failedTable && !stopped ? 0 : 1;
}

int ImportDatabaseTables(const ImportRequest &request)
{
    OdbcDatabase *db = ExchangeState::currentDatabase();
    // Unlike the export, the import does not ask for a connection. A missing one is reported as a
    // missing field, at the dialog's own field when there is a dialog.
    if (!db) {
        if (request.dialog) {
            ShowFieldMsg(request.dialog, CDlgExp::IdP1Edit, QStringLiteral("Database"));
        } else {
            ResetMsg();
            ShowMsg1(107, Variant::fromString(FieldMsgParam(QStringLiteral("Database"))), 0, false,
                     true);
        }
        return 0;
    }
    if (!db->isOpen()) {
        try {
            db->open(db->connectString());
        } catch (const DbException &e) {
            ExchangeState::discardDatabase();
            ShowMsg1(108, Variant::fromString(e.errorText()), 0);
            return 0;
        }
    }
    ImportRun run(request.doc);
    if (!run.begin(QStringLiteral("Import from ") + db->databaseName()))
        return 0;
    const ExchangeLog log = run.log();
    CRecSetFlex set(*db);
    try {
        // The types to come include the current one, so a row may also name a later row of its own
        // table. With three types and t = 1, the run is told of the second and the third.
        for (size_t t = 0; t < request.types.size(); ++t) {
            CObjType *type = request.types[t];
            if (run.stopRequested())
                break;
            // A row may name rows of tables still to come: their objects
            // are made before the names are resolved.
            run.setTypesToCome({request.types.begin() + std::ptrdiff_t(t), request.types.end()});
            run.addLine(QStringLiteral("Start of import of table ") + type->m_code);
            set.SetColumns(request.doc, type, CRecSetFlex::ImportCommand);
            QString error;
            if (!set.Open(&error)) {
                run.addLine(QStringLiteral("Error opening table ") + type->m_code
                            + QStringLiteral("; continue to next!"));
                // The table is only logged and skipped: the import goes on and still answers 1,
                // where the export would answer 0.
                if (!error.isEmpty())
                    run.addLine(error);
                continue;
            }
            int read = 0;
            int rejected = 0;
            const QString refusal = ImportRun::refusalOf(type);
            // The stop is tested first, so no further row is fetched after it.
            while (!run.stopRequested() && set.MoveNext()) {
                ++read;
                // The refusal is logged once, at the first row, so a table without rows gives no
                // error line.
                if (read == 1 && !refusal.isEmpty())
                    run.addLine(QStringLiteral("Error: ") + refusal);
                // Each record begun is closed by either rejectRecord or acceptRecord, also when
                // there is no target. The test for null comes first, so ImportRow never gets a
                // null target.
                CObj *target = run.beginRecord(type);
                if (!target || !set.ImportRow(target, read, log, run.keys(), run.waiting())) {
                    run.rejectRecord();
                    ++rejected;
                } else {
                    run.acceptRecord(target, read);
                }
                if (read % 25 == 0)
                    run.addLine(QStringLiteral("Imported %1 rows...").arg(read));
            }
            set.Close();
            run.addLine(
                QStringLiteral("End of import of table %1. %2 records were read; %3 were rejected.")
                    .arg(type->m_code)
                    .arg(read)
                    .arg(rejected));
        }
    } catch (const DbException &e) {
        // As in the export, the set is read and then closed before its connection is discarded.
        // fail() ends the run here, so finish() must not be called as well.
        run.addLine(failureText(e, set));
        set.Close();
        ExchangeState::discardDatabase();
        run.fail();
        return 0;
    }
    // Waiting names can be settled only now, when no more rows will come. This is reached after a
    // stop too, so records already taken in do not keep open references, and it has to happen
    // before finish() ends the run.
    if (const int late = run.resolveWaiting())
        run.addLine(QStringLiteral("%1 records were rejected at the end of the import: the rows "
                                   "they name were not found.")
                        .arg(late));
    run.finish();
    return 1;
}
