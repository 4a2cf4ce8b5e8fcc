#include "ProjUndoList.h"

#include "CProjDoc.h"

#include "CAtrType.h"
#include "CObj.h"
#include "ViewHint.h"
#include "CUndoInfo.h"

#include "CProjLogFile.h"
#include "NumberedMessages.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcUndo, "kalv.undo")

namespace {
int g_undoLimit = 0;

bool isNameAtr(const CAtrType *atr)
{
    return atr && (atr->m_code == QLatin1String("NAME") || atr->m_id == 61);
}

// The record names obj: by pointer while it is pending or owned, else by id.
bool namesObject(const CUndoInfo &rec, const CObj *obj)
{
    if (!obj || rec.isOnDocument())
        return false;
    if (rec.ownedObject() == obj)
        return true;
    const int32_t id = obj->id();
    return id != 0 && rec.objectId() == id;
}
} // namespace

ProjUndoList::ProjUndoList(CProjDoc &doc) : m_doc(doc) {}

// The document empties the list while it still has its objects (DeleteContents).
ProjUndoList::~ProjUndoList() = default;

int ProjUndoList::limit()
{
    return g_undoLimit;
}
void ProjUndoList::setLimit(int limit)
{
    g_undoLimit = limit < 0 ? 0 : limit;
}

int32_t ProjUndoList::Begin(const CObj *obj, const CAtrType *atr)
{
    if (m_trxOpen)
        return TrxAlreadyOpen;
    if (m_doc.IsBusy())
        return TrxBusy;

    m_merge = false;
    const int32_t objId = obj ? obj->id() : 0;
    if (!m_doc.isReplayed() && obj && atr && obj == m_lastObj && objId == m_lastObjId
        && atr->m_id == m_lastAtrId && isNameAtr(atr) && m_trxCount > 0)
        m_merge = true;
    m_lastObj = obj;
    m_lastObjId = objId;
    m_lastAtrId = atr ? atr->m_id : 0;

    // Transactions are journalled as they close; this only catches up on one
    // that closed while no journal was attached.
    if (m_trxCount > 0 && m_doc.journal() && !m_doc.isReplayed() && !m_merge)
        m_doc.WriteTrxToJournal();

    m_trxId = m_trxId + 1 < FirstTrxId ? FirstTrxId : m_trxId + 1;
    m_trxTime = OleDate::now();
    m_trxOpen = true;
    m_markerCounter = 0;
    m_doc.UpdateAllViews(nullptr, HintTrxBegin);
    return m_trxId;
}

void ProjUndoList::AddRec(CObj *obj, int kind, const CAtrType *atr, const Variant &oldValue,
                          const Variant &newValue)
{
    if (m_undoing) {
        // Undoing writes no records; an object deleted for undo meanwhile has
        // nothing to come back to.
        if (kind == CUndoInfo::KindDeleted && obj && !m_doc.ContainsObj(obj))
            delete obj;
        return;
    }

    auto rec = std::make_unique<CUndoInfo>();
    rec->m_kind = int16_t(kind);
    rec->m_trxId = m_trxId;
    rec->m_time = m_trxTime;
    rec->m_atrId = atr ? atr->m_id : 0;
    rec->m_oldValue = oldValue;
    rec->m_newValue = newValue;
    rec->m_onDocument = obj == nullptr;

    if (kind == CUndoInfo::KindChanged && obj) {
        rec->m_oldDate = obj->GetModifiedDate();
        if (rec->m_atrId != 55) {
            rec->m_oldStamp = int32_t(obj->m_status);
            obj->m_status = 0;
            rec->m_newStamp = 0;
            if (m_doc.StampsDates())
                obj->setModifiedDate(m_trxTime);
        } else {
            rec->m_newStamp = int32_t(obj->m_status);
            rec->m_oldStamp = oldValue.longValue();
        }
    } else if (kind == CUndoInfo::KindChanged) {
        rec->m_oldDate = m_doc.documentDate();
        m_doc.setDocumentDate(m_trxTime);
    } else {
        rec->m_oldDate = m_trxTime;
    }

    if (obj) {
        if (kind == CUndoInfo::KindDeleted) {
            if (obj == m_doc.m_lastRemoved)
                rec->m_listIndex = m_doc.m_lastRemovedIndex;
            rec->own(obj);
        } else if (obj->id() != 0 && m_doc.FindObjInListById(obj->id()) == obj)
            rec->m_objId = obj->id();
        else {
            rec->setPending(obj);
            m_pendingRecs.emplace(obj, rec.get());
        }
    }
    m_undo.push_back(std::move(rec));
}

int32_t ProjUndoList::AddMarker()
{
    ++m_markerCounter;
    auto rec = std::make_unique<CUndoInfo>();
    rec->m_kind = CUndoInfo::KindMarker;
    rec->m_trxId = m_trxId;
    rec->m_time = m_trxTime;
    rec->m_oldDate = m_trxTime;
    rec->m_onDocument = true;
    rec->m_oldValue = Variant::fromLong(m_markerCounter);
    m_undo.push_back(std::move(rec));
    return m_markerCounter;
}

void ProjUndoList::MoveRecsToEnd(const CObj *obj)
{
    if (!obj || !m_trxOpen)
        return;
    std::vector<std::unique_ptr<CUndoInfo>> kept; // newest first
    std::unique_ptr<CUndoInfo> created;
    for (size_t i = m_undo.size(); i-- > 0;) {
        CUndoInfo &rec = *m_undo[i];
        if (rec.m_trxId != m_trxId)
            break;
        if (!namesObject(rec, obj) && rec.pending() != obj)
            continue;
        if (rec.m_kind == CUndoInfo::KindChanged) {
            kept.push_back(std::move(m_undo[i]));
            m_undo.erase(m_undo.begin() + ptrdiff_t(i));
        } else if (rec.m_kind == CUndoInfo::KindCreated) {
            created = std::move(m_undo[i]);
            m_undo.erase(m_undo.begin() + ptrdiff_t(i));
            break;
        }
    }
    if (created)
        m_undo.push_back(std::move(created));
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        m_undo.push_back(std::move(*it));
}

int32_t ProjUndoList::End(int32_t id)
{
    if (id < FirstTrxId)
        return id;
    if (!m_trxOpen) {
        qCWarning(lcUndo) << "EndUndoTrx without an open transaction" << id;
        return id;
    }
    settleOpenTrx();

    auto closing = std::make_unique<CUndoInfo>();
    closing->m_kind = CUndoInfo::KindChanged;
    closing->m_trxId = m_trxId;
    closing->m_onDocument = true;
    closing->m_oldDate = m_doc.documentDate();
    closing->m_time = m_trxTime;
    m_undo.push_back(std::move(closing));
    m_doc.setDocumentDate(m_trxTime);
    ++m_trxCount;

    // Journalled as soon as it closes, so that a crash loses no closed change;
    // a merge below changes only memory, and replaying both the merged
    // transaction and this one ends with the same values.
    if (m_doc.journal() && !m_doc.isReplayed())
        m_doc.WriteTrxToJournal();

    if (m_merge)
        mergeIntoPrevious();
    enforceLimit();

    m_trxOpen = false;
    m_doc.SetTitle(QString()); // the change mark follows the undo list
    m_doc.UpdateAllViews(nullptr, HintTrxEnd);
    return id;
}

void ProjUndoList::mergeIntoPrevious()
{
    const int32_t mergedId = m_trxId;
    bool haveValue = false;
    Variant lastValue;
    while (!m_undo.empty() && m_undo.back()->m_trxId == mergedId) {
        std::unique_ptr<CUndoInfo> rec = std::move(m_undo.back());
        m_undo.pop_back();
        if (!rec->isOnDocument() && rec->objectId() == m_lastObjId && rec->m_atrId == m_lastAtrId
            && rec->m_kind == CUndoInfo::KindChanged) {
            lastValue = rec->m_newValue; // walking back: the first made wins
            haveValue = true;
        }
        releaseRecord(std::move(rec), true);
    }
    --m_trxCount;
    stepTrxIdBack();

    if (m_undo.empty())
        return;
    const int32_t previousId = m_undo.back()->m_trxId;
    for (size_t i = m_undo.size(); i-- > 0;) {
        CUndoInfo &rec = *m_undo[i];
        if (rec.m_trxId != previousId)
            break;
        if (!rec.isOnDocument() && rec.objectId() == m_lastObjId && rec.m_atrId == m_lastAtrId
            && rec.m_kind == CUndoInfo::KindChanged) {
            if (haveValue)
                rec.m_newValue = lastValue;
        } else if (rec.m_atrId == 57) {
            rec.m_newValue = Variant::fromDate(m_trxTime);
        }
        rec.m_time = m_trxTime;
    }
}

void ProjUndoList::enforceLimit()
{
    if (g_undoLimit <= 0)
        return;
    while (m_trxCount > g_undoLimit && !m_undo.empty()) {
        const int32_t oldest = m_undo.front()->m_trxId;
        size_t n = 0;
        while (n < m_undo.size() && m_undo[n]->m_trxId == oldest)
            ++n;
        std::vector<std::unique_ptr<CUndoInfo>> doomed;
        for (size_t i = 0; i < n; ++i)
            doomed.push_back(std::move(m_undo[i]));
        m_undo.erase(m_undo.begin(), m_undo.begin() + ptrdiff_t(n));
        for (auto &rec : doomed)
            releaseRecord(std::move(rec), true);
        --m_trxCount;
    }
}

void ProjUndoList::stepTrxIdBack()
{
    --m_trxId;
    if (m_trxId < FirstTrxId)
        m_trxId = FirstTrxId - 1;
}

void ProjUndoList::releaseRecord(std::unique_ptr<CUndoInfo> rec, bool destroy)
{
    if (!rec)
        return;
    forgetPending(*rec);
    // A deleted object left the document and every list when it was deleted
    // for undo; what it still names (its ends, the object it carried, the
    // views it rooted) stayed named only so that undo could enter it again.
    // Each object a deletion took along has a record of its own, and may be
    // destroyed already, so the object goes alone: a cascade through Delete
    // would clean those up a second time, or take along one that the
    // deletion left in the project.
    if (rec->m_kind == CUndoInfo::KindDeleted && destroy)
        rec->takeObject();
    // A deletion record released without destruction has handed its object
    // back already (undo); anything it still owns goes with it.
}

int ProjUndoList::Undo(int32_t id, bool rollback)
{
    // Input pending in the property window is what the user undoes first.
    if (!rollback && !m_trxOpen && m_doc.RefreshPropertyInput())
        return 1;
    if (id < FirstTrxId && !rollback)
        return 0;

    if (m_trxOpen)
        settleOpenTrx();
    // A journalled transaction that is undone must not come back on replay:
    // the journal loses it and whatever followed it.
    if (!rollback && m_doc.journal() && !m_undo.empty() && m_undo.back()->m_trxId == m_trxId
        && m_undo.back()->m_journalled > 0) {
        QString error;
        if (!m_doc.journal()->TruncateToTransaction(m_undo.back()->m_journalled - 1, &error))
            qCWarning(lcUndo) << "journal not truncated:" << error;
    }

    m_trxOpen = true;
    bool failed = false;
    if (!m_undo.empty()) {
        m_undoing = true;
        const int32_t trx = m_trxId;
        bool first = true;
        bool passedClosing = false;
        try {
            while (!m_undo.empty() && m_undo.back()->m_trxId == trx) {
                std::unique_ptr<CUndoInfo> rec = std::move(m_undo.back());
                m_undo.pop_back();
                if (first && rec->isClosingRecord())
                    --m_trxCount;
                first = false;
                bool stopHere = false;
                switch (rec->m_kind) {
                case CUndoInfo::KindMarker:
                    stopHere = rec->m_oldValue.longValue() == m_markerCounter && !passedClosing;
                    break;
                case CUndoInfo::KindCreated:
                    if (CObj *obj = rec->findObject(&m_doc)) {
                        forgetPending(*rec);
                        rec->setPending(nullptr);
                        obj->Delete(CObj::DeleteDetach, &m_doc, false);
                    }
                    break;
                case CUndoInfo::KindChanged:
                    applyOldValue(*rec);
                    if (rec->isClosingRecord())
                        passedClosing = true;
                    break;
                case CUndoInfo::KindDeleted:
                    if (std::unique_ptr<CObj> obj = rec->takeObject()) {
                        m_doc.m_insertAt = rec->m_listIndex;
                        obj.release()->AddToDoc(&m_doc);
                        m_doc.m_insertAt = -1;
                    }
                    break;
                default:
                    break;
                }
                releaseRecord(std::move(rec), false);
                if (stopHere) {
                    // The next rollback stops at the marker before this one.
                    --m_markerCounter;
                    break;
                }
            }
        } catch (const std::exception &e) {
            qCWarning(lcUndo) << "undo failed:" << e.what();
            failed = true;
        }
        m_undoing = false;
    }

    if (!rollback) {
        stepTrxIdBack();
        m_trxOpen = false;
    }
    forgetLastEdit();
    m_doc.SetTitle(QString()); // the change mark follows the undo list
    m_doc.UpdateAllViews(nullptr, HintTrxEnd);
    if (failed) {
        ShowMsg(41);
        return 0;
    }
    return 1;
}

void ProjUndoList::applyOldValue(CUndoInfo &rec)
{
    if (rec.isOnDocument()) {
        m_doc.setDocumentDate(rec.m_oldDate);
        if (rec.holdsStatuses())
            CUndoInfo::ApplyStatuses(&m_doc, rec.m_oldValue);
        else if (rec.m_atrId != 0) {
            if (const CAtrType *atr = rec.findAttribute(nullptr))
                m_doc.SetAtrValue(CObj::SetNoUndo, &m_doc, atr, rec.m_oldValue);
        }
        return;
    }
    CObj *obj = rec.findObject(&m_doc);
    if (!obj)
        return; // the object is gone: nothing to restore
    obj->setModifiedDate(rec.m_oldDate);
    obj->m_status = uint32_t(rec.m_oldStamp);
    if (rec.m_atrId != 0) {
        if (const CAtrType *atr = rec.findAttribute(obj))
            obj->SetAtrValue(CObj::SetNoUndo, &m_doc, atr, rec.m_oldValue);
    }
}

bool ProjUndoList::CanUndo() const
{
    return !m_doc.IsBusy() && !m_trxOpen && !m_undo.empty();
}

void ProjUndoList::Clear()
{
    UndoList doomed;
    doomed.swap(m_undo);
    for (auto &rec : doomed)
        releaseRecord(std::move(rec), true);
    m_trxCount = 0;
    m_pendingRecs.clear();
    forgetLastEdit();
}

void ProjUndoList::Reset()
{
    Clear();
    m_trxId = 0;
    m_trxOpen = false;
    m_undoing = false;
    m_markerCounter = 0;
}

bool ProjUndoList::HoldsChanges() const
{
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        if (!(*it)->isClosingRecord())
            return true;
    }
    return false;
}

void ProjUndoList::forgetLastEdit()
{
    m_merge = false;
    m_lastObj = nullptr;
    m_lastObjId = 0;
    m_lastAtrId = 0;
}

void ProjUndoList::SettlePending(CObj *obj)
{
    const auto [first, last] = m_pendingRecs.equal_range(obj);
    for (auto it = first; it != last; ++it) {
        if (it->second->pending() == obj)
            it->second->settle();
    }
    m_pendingRecs.erase(first, last);
}

void ProjUndoList::forgetPending(const CUndoInfo &rec)
{
    const auto [first, last] = m_pendingRecs.equal_range(rec.pending());
    for (auto it = first; it != last; ++it) {
        if (it->second == &rec) {
            m_pendingRecs.erase(it);
            return;
        }
    }
}

void ProjUndoList::settleOpenTrx()
{
    for (const auto &[obj, rec] : m_pendingRecs) {
        if (rec->pending() != obj)
            continue; // pointed elsewhere since
        // Only an object that is in the list is followed; one that never
        // entered it (or left it destroyed) leaves the record inert.
        if (m_doc.ContainsObj(obj))
            rec->settle();
        else
            rec->setPending(nullptr);
    }
    m_pendingRecs.clear();
}
