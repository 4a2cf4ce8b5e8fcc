#pragma once

#include "ProjUndoList.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class CProjDoc;
class CProjLogFile;
class CUndoInfo;

// The journal of one project document: each closed transaction is appended
// to a file beside the project as it closes, so that a crash loses no closed
// change; a journal left behind is replayed when the project opens again.
//
// Owned by its document, which forwards its public journal methods here.
class ProjJournal
{
public:
    explicit ProjJournal(CProjDoc &doc);
    ~ProjJournal();
    ProjJournal(const ProjJournal &) = delete;
    ProjJournal &operator=(const ProjJournal &) = delete;

    // The journal written to (not owned; none switches journalling off).
    void attach(CProjLogFile *journal) { m_journal = journal; }
    CProjLogFile *journal() const { return m_journal; }
    // Whether the document has its own journal open (Start, Renew).
    bool ownsJournal() const { return m_ownJournal != nullptr; }
    bool isReplayed() const { return m_replayed; }
    void setReplayed(bool replayed) { m_replayed = replayed; }

    // The contracts are those of CProjDoc's methods of the same names.
    bool WriteTrx(QString *errorMessage);
    bool Start(const QString &projectPath, QString *errorMessage);
    void FinishRecovery(const QString &projectPath, bool saved);
    void Close();
    // After a save: the journal holds only what changed since, so a new one
    // replaces the old. Failing to make it does not undo the save.
    void Renew(const QString &projectPath);

    bool replayedOnStart() const { return m_journalReplayed; }
    const QString &damage() const { return m_journalDamage; }
    // Replayed changes that are not in the project file yet.
    bool hasUnsavedReplay() const { return m_unsavedReplay; }
    void markSaved() { m_unsavedReplay = false; }

    // Redoes the records of whole transactions on the project as read.
    void Apply(ProjUndoList::UndoList &records);

private:
    // One transaction read back: its records, oldest first, and where its
    // bytes lie.
    struct JournalTrx
    {
        ProjUndoList::UndoList records;
        qint64 begin = 0;
        qint64 end = 0;
    };

    std::unique_ptr<CUndoInfo> readRecord(Archive &ar);
    bool replay(CProjLogFile &journal, uint32_t count, QString *errorMessage);
    // The whole transactions of a journal of either form, up to the first that
    // is not (m_journalDamage says why); ArchiveException and the like pass on.
    void readCounted(CProjLogFile &journal, uint32_t count, std::vector<JournalTrx> &read);
    void readFramed(CProjLogFile &journal, std::vector<JournalTrx> &read);
    void adopt(std::unique_ptr<CProjLogFile> journal);

    CProjDoc &m_doc;
    CProjLogFile *m_journal = nullptr;
    std::unique_ptr<CProjLogFile> m_ownJournal; // Start's
    // Set while a journal left by a crash is being replayed: nothing merges.
    bool m_replayed = false;
    uint32_t m_recoveredCount = 0; // whole transactions of the journal replayed
    qint64 m_recoveredEnd = 0;     // where the last of them ends
    bool m_journalReplayed = false;
    bool m_unsavedReplay = false; // replayed changes not yet written
    QString m_journalDamage;
};
