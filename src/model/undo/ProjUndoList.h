#pragma once

#include "OleDate.h"
#include "Variant.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class CAtrType;
class CObj;
class CProjDoc;
class CUndoInfo;

// The undo list of one project document and its transactions: opening and
// closing them, the records of one change each, undoing the newest
// transaction and rolling an open one back to its newest marker.
//
// Owned by its document, which forwards its public undo methods here; it
// asks the document for the object list, the journal and the views.
class ProjUndoList
{
public:
    using UndoList = std::vector<std::unique_ptr<CUndoInfo>>;

    // Answers of Begin below the first transaction id.
    enum : int32_t {
        TrxAlreadyOpen = 1,
        TrxBusy = 2,
        FirstTrxId = 101
    };

    explicit ProjUndoList(CProjDoc &doc);
    ~ProjUndoList();
    ProjUndoList(const ProjUndoList &) = delete;
    ProjUndoList &operator=(const ProjUndoList &) = delete;

    // The contracts are those of CProjDoc's methods of the same names.
    int32_t Begin(const CObj *obj, const CAtrType *atr);
    void AddRec(CObj *obj, int kind, const CAtrType *atr, const Variant &oldValue,
                const Variant &newValue);
    int32_t AddMarker();
    void MoveRecsToEnd(const CObj *obj);
    int32_t End(int32_t id);
    int Undo(int32_t id, bool rollback);
    bool CanUndo() const;
    // Removes every record; deleted objects kept for undo are destroyed.
    void Clear();
    // Clear, and transaction numbering starts again (an emptied or saved project).
    void Reset();

    bool isOpen() const { return m_trxOpen; }
    bool isUndoing() const { return m_undoing; }
    // Journal replay applies records as undo does: without recording them.
    void setUndoing(bool on) { m_undoing = on; }
    int32_t trxId() const { return m_trxId; }
    int32_t trxCount() const { return m_trxCount; }
    const OleDate &trxTime() const { return m_trxTime; }
    const UndoList &records() const { return m_undo; }
    // Whether a record of a change (not only a closing record) is kept.
    bool HoldsChanges() const;

    // The object entered or left the document's list: its pending records
    // now name it by id.
    void SettlePending(CObj *obj);

    // Closed transactions kept; 0 (the default) keeps all. Program-wide.
    static int limit();
    static void setLimit(int limit);

private:
    void forgetPending(const CUndoInfo &rec);
    void settleOpenTrx();
    void releaseRecord(std::unique_ptr<CUndoInfo> rec, bool destroy);
    void mergeIntoPrevious();
    void enforceLimit();
    void stepTrxIdBack();
    void applyOldValue(CUndoInfo &rec);
    void forgetLastEdit();

    CProjDoc &m_doc;
    UndoList m_undo;
    int32_t m_trxId = 0;
    int32_t m_trxCount = 0;
    bool m_trxOpen = false;
    bool m_undoing = false;
    int32_t m_markerCounter = 0;
    OleDate m_trxTime;
    // The object and attribute of the last transaction: a rename of the same
    // object right after merges into it.
    int32_t m_lastObjId = 0;
    const CObj *m_lastObj = nullptr; // compared only, never followed
    int32_t m_lastAtrId = 0;
    bool m_merge = false;
    // The records that still point at their object, by object: an object
    // entering or leaving the list settles its own without a walk of the
    // transaction, which may hold a whole import.
    std::unordered_multimap<const CObj *, CUndoInfo *> m_pendingRecs;
};
