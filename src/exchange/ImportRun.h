#pragma once

#include "ExchangeLog.h"
#include "ImportCheck.h"
#include "ImportRecordRefs.h"

#include <UndoTransaction.h>

#include <QString>

#include <optional>
#include <unordered_set>
#include <vector>

class CDictObj;
class CObj;
class CObjType;
class COutputBar;
class CProjDoc;

// The frame every import runs in, whatever it reads (text files, database
// tables): a busy function of the output bar that logs to "import.log" in
// the program's temporary folder, and one undo transaction on the project in
// which each record is one step, rolled back to its marker when the record is
// rejected, so that the whole import undoes as one step. A record that names
// an object still to be read (further down, or in a later table) is kept with
// that name waiting, and the names are resolved at the end.
class ImportRun
{
public:
    explicit ImportRun(CProjDoc *doc);
    ~ImportRun(); // ends what is still open, as finish() would
    ImportRun(const ImportRun &) = delete;
    ImportRun &operator=(const ImportRun &) = delete;

    // The log file's name in the temporary folder.
    static QString logPath();

    // Starts the busy function (caption and "<title> is started!") and opens
    // the transaction. False when another busy function runs or the project
    // takes no transaction now; nothing is then left open.
    bool begin(const QString &title);

    // A new record: sets a marker and makes the object the record fills: a
    // new object of an object type, a new relation of a relation type, or for
    // a type that stands for a relation the intermediate object of a new
    // relation of its relation type. Null for a type that is none of these,
    // or whose records the import refuses (refusalOf).
    CObj *beginRecord(CObjType *type);
    // The record is kept: a relation is shown again with its ends, whose
    // modification dates are stamped; references of it that wait (waiting())
    // are kept for resolveWaiting().
    void acceptRecord(CObj *target, int recordNr);
    // The record is rejected: everything done since its marker is undone.
    void rejectRecord();

    void addLine(const QString &line);
    ExchangeLog log();
    // Asks the output bar whether the user wants to stop; events run now and
    // then, not at every record.
    bool stopRequested();

    // The closing lines (stopped or finished), then the busy function ends and
    // the transaction closes as one undo step.
    void finish();
    // The import ended on a failure: "<title> is finished with an error!",
    // the busy function ends and everything the import did is undone, so
    // that the project is as it was before.
    void fail();

    // The types whose records the import is still to read, from the current
    // table or file on: a record's reference to an object of one of them that
    // finds nothing yet waits for the end instead of failing the record.
    void setTypesToCome(std::vector<const CObjType *> types);
    // The current record's waiting references (emptied by beginRecord).
    WaitingRefs *waiting() { return &m_waiting; }
    // Resolves the references that waited, once everything is read
    // (ImportWaitingRefs); answers how many records that rejected.
    int resolveWaiting();

    // The relation type that a type standing for a relation is imported as;
    // null when it has none.
    static CObjType *linkedRelationType(const CObjType *type);
    // Why the import makes no object of a record of the type: one that stands
    // for a relation the dictionary gives none, or a diagram or matrix, which
    // is more than its row (a bare object of its type no view opens, without
    // the values of its own attributes). Empty when records are made.
    static QString refusalOf(const CObjType *type);

    // The keys of the project's objects, for the duplicate check of records.
    ImportKeyIndex &keys() { return m_keys; }
    CProjDoc *document() const { return m_doc; }
    const QString &title() const { return m_title; }
    bool stopped() const { return m_stopped; }

private:
    CProjDoc *m_doc;
    ImportKeyIndex m_keys;
    COutputBar *m_bar = nullptr;
    QString m_title;
    std::optional<UndoTransaction> m_trx; // open from begin() to finish() or fail()
    bool m_stopped = false;
    bool m_finished = false;
    std::vector<const CObjType *> m_typesToCome;
    WaitingRefs m_waiting;
    std::vector<WaitingRecord> m_waitingRecords;
    std::unordered_set<const CDictObj *> m_waitingObjects;
};
