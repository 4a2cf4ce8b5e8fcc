// Handing closed transactions to the project's journal.

#include "CProjDoc.h"

#include "CObj.h"
#include "CUndoInfo.h"

#include "Archive.h"
#include "CProjLogFile.h"

#include <QIODevice>

bool CProjDoc::WriteTrxToJournal(QString *errorMessage)
{
    if (!m_journal || m_undo.empty() || m_undo.back()->m_journalled)
        return true;
    const int32_t trx = m_undo.back()->m_trxId;
    size_t first = m_undo.size();
    while (first > 0 && m_undo[first - 1]->m_trxId == trx)
        --first;
    const bool ok = m_journal->AppendRecord(
        [this, first](QIODevice *device) {
            for (size_t i = first; i < m_undo.size(); ++i) {
                Archive ar(device, Archive::Store);
                m_undo[i]->SerializeRec(ar, this);
                ar.flush();
            }
        },
        errorMessage);
    // The mark remembers where in the journal the transaction went (from 1),
    // so that undoing it can take it out of the journal again.
    if (ok)
        m_undo.back()->m_journalled = int32_t(m_journal->transactionOffsets().size());
    return ok;
}
