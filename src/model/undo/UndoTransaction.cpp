/*
 * Holds an undo transaction for a scope and records a single value change in it. The id from
 * BeginUndoTrx steers the rest: from FirstTrxId up, this scope has to close or undo the
 * transaction, while lower answers leave that to others.
 */
#include "UndoTransaction.h"

#include "CObj.h"
#include "CProjDoc.h"
#include "CUndoInfo.h"

#include "NumberedMessages.h"

#include "Variant.h"

#include <new>

UndoTransaction::UndoTransaction(CProjDoc *doc, const CObj *obj, const CAtrType *atr) : m_doc(doc)
{
    if (m_doc) {
        m_id = m_doc->BeginUndoTrx(obj, atr);
        m_open = m_id >= CProjDoc::FirstTrxId;
    }
}

UndoTransaction::~UndoTransaction()
{
    end();
}

bool UndoTransaction::refused() const
{
    return m_doc && m_id == CProjDoc::TrxBusy;
}

bool UndoTransaction::ownsTrx() const
{
    // Goes by the id, so it stays true after the transaction has closed; a rollBack then takes
    // neither branch.
    return m_doc && m_id >= CProjDoc::FirstTrxId;
}

void UndoTransaction::end()
{
    if (!m_open)
        return;
    // Cleared before the call, so that the destructor does not close the transaction again.
    m_open = false;
    m_doc->EndUndoTrx(m_id);
}

void UndoTransaction::rollBack()
{
    if (!recording())
        return;
    if (m_open) {
        m_open = false;
        m_doc->UndoTrx(m_id, false);
    } else if (!ownsTrx()) {
        m_doc->UndoTrx(m_id, true);
    }
}

bool UndoTransaction::undoOwn()
{
    if (!m_open)
        return false;
    m_open = false;
    return m_doc->UndoTrx(m_id, false) != 0;
}

int SetWithUndo(CProjDoc *doc, CObj *obj, int mode, const CAtrType *atr, const Variant &oldValue,
                const Variant &newValue, const std::function<void()> &store,
                const std::function<void()> &recorded)
{
    if (oldValue == newValue)
        return 0;
    UndoTransaction trx(mode == CObj::SetUndo ? doc : nullptr, obj, atr);
    if (trx.refused())
        return 0;
    try {
        store();
        if (trx.recording()) {
            doc->AddUndoRec(obj, CUndoInfo::KindChanged, atr, oldValue, newValue);
            if (recorded)
                recorded();
        }
    } catch (const std::bad_alloc &) {
        // A joined transaction is not this function's to undo, so the caller gets the exception.
        if (!trx.ownsTrx())
            throw;
        trx.undoOwn();
        ShowMsg(41);
        return 0;
    }
    return 1;
}
