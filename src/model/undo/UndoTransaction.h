#pragma once

#include <cstdint>
#include <functional>

class CAtrType;
class CObj;
class CProjDoc;
class Variant;

// One undo transaction held for a scope: the constructor opens it, the
// destructor closes it. Inside a transaction of the caller's it joins that
// one and closes nothing; on a busy document it is refused (make no change);
// without a document it is inert, and changes go unrecorded.
//
// Exceptions: the destructor closes the transaction also when one passes
// through, so that a failed change never leaves the document with a
// transaction that nothing will close.
class UndoTransaction
{
public:
    // obj and atr name the change for merging consecutive name edits.
    explicit UndoTransaction(CProjDoc *doc, const CObj *obj = nullptr,
                             const CAtrType *atr = nullptr);
    ~UndoTransaction();
    UndoTransaction(const UndoTransaction &) = delete;
    UndoTransaction &operator=(const UndoTransaction &) = delete;

    // The document is busy: the caller must change nothing.
    bool refused() const;
    // Records are to be added to the document's open transaction.
    bool recording() const { return m_doc && !refused(); }
    // This scope opened the transaction (it is not the caller's).
    bool ownsTrx() const;
    CProjDoc *doc() const { return m_doc; }
    // BeginUndoTrx's answer: the id, or 1 (joined), 2 (busy).
    int32_t id() const { return m_id; }

    // Closes the transaction now (only one this scope opened).
    void end();
    // Undoes what the transaction recorded: one this scope opened is undone
    // whole and closed; in a caller's transaction, the records back to its
    // newest marker are rolled back.
    void rollBack();
    // Undoes the transaction when this scope opened it; a caller's is the
    // caller's to undo. True when it was undone (an undo that fails has shown
    // message 41).
    bool undoOwn();

private:
    CProjDoc *m_doc = nullptr;
    int32_t m_id = 0;
    bool m_open = false;
};

// The one recorded change of an attribute of obj (null: of the document):
// nothing when the old value equals the new one; else, with mode 1 (SetUndo)
// and a document, inside a transaction (refused while the document is busy)
// `store` keeps the value, the change is recorded and `recorded` runs before
// the transaction closes. Without undo, `store` alone runs. Out of memory,
// a transaction of its own is undone and message 41 shown. 1 when stored.
int SetWithUndo(CProjDoc *doc, CObj *obj, int mode, const CAtrType *atr, const Variant &oldValue,
                const Variant &newValue, const std::function<void()> &store,
                const std::function<void()> &recorded = {});
