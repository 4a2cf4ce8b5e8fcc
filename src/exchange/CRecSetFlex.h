#pragma once

#include "ExchangeColumn.h"
#include "ExchangeLog.h"

#include <QString>

#include <memory>
#include <vector>

class CDictRelType;
class CObj;
class CObjType;
class CProjDoc;
class ImportKeyIndex;
struct WaitingRefs;
class OdbcDatabase;
class OdbcStatement;

// The rows of the table named after an object or relation type, read into
// objects or written from them: one column per exchange column of the type
// whose attribute can be bound, chosen when the type is set. Every database
// call throws DbException; the column being exchanged names the failure.
class CRecSetFlex
{
public:
    // The directions, by the commands that start them.
    enum Direction : int {
        ImportCommand = 33158,
        ExportCommand = 33159
    };

    // How a column's value travels.
    enum class Binding {
        None,
        Text,
        Long,
        Double,
        Date
    };

    struct Column
    {
        ExchangeColumn exchange;
        Binding binding = Binding::None;
        // The relation type of a column that reads through one (20-23).
        const CDictRelType *relationType = nullptr;
        QString name() const { return exchange.name; }
    };

    explicit CRecSetFlex(OdbcDatabase &db);
    ~CRecSetFlex();
    CRecSetFlex(const CRecSetFlex &) = delete;
    CRecSetFlex &operator=(const CRecSetFlex &) = delete;

    static Binding bindingOf(const CAtrType *atr);

    // Chooses the type's columns; the direction is the import or the export
    // command. Closes what was open.
    void SetColumns(CProjDoc *doc, CObjType *type, int direction);
    const std::vector<Column> &columns() const { return m_columns; }
    // The table's name: the type's code.
    QString tableName() const;

    // Opens the table: for export an insertion of the bound columns, for
    // import a selection of them. False when the table or one of its columns
    // is missing (*error holds the driver's text).
    bool Open(QString *error);
    void Close();
    bool IsOpen() const { return m_statement != nullptr; }

    // Whether the table holds rows (export: the user is asked whether to
    // empty it first) and emptying it.
    bool HasRows();
    void DeleteAllRows();

    // Export: the object's values as the next row, and its insertion. Rows
    // go to the database in batches of one statement each: Flush() writes
    // those still waiting, before the transaction is committed.
    void FillFromObj(CObj *obj);
    void Update();
    void Flush();

    // Import: the next row (false after the last) and its values written into
    // the target inside the caller's undo transaction, its references
    // resolved and its consistency checked. 1 when the row is taken, 0 when
    // it is rejected (the reason is logged).
    bool MoveNext();
    int ImportRow(CObj *target, int recordNr, const ExchangeLog &log, ImportKeyIndex &keys,
                  WaitingRefs *waiting = nullptr);

    // The column whose value was being exchanged when a call failed, and the
    // statement's text.
    QString currentColumn() const { return m_current ? m_current->name() : QString(); }
    QString sql() const;

private:
    QString boundColumnList() const;
    int boundColumnCount() const;
    // The insertion of `rows` rows in one statement.
    QString insertSql(int rows) const;

    OdbcDatabase &m_db;
    CProjDoc *m_doc = nullptr;
    CObjType *m_type = nullptr;
    int m_direction = 0;
    std::vector<Column> m_columns;
    std::unique_ptr<OdbcStatement> m_statement;
    // The column being exchanged (of m_columns): named only when a call
    // fails, so it is not copied for every value.
    const Column *m_current = nullptr;
    // Export: the bound columns, the rows one statement inserts, the rows
    // filled and not yet written, and the text of a one-row insertion (the
    // statement failures name).
    int m_boundCount = 0;
    int m_batchRows = 1;
    int m_pendingRows = 0;
    QString m_rowSql;
};
