#pragma once

#include "SerialObject.h"

#include "OleDate.h"
#include "Variant.h"

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <memory>
#include <span>

class Archive;
class CAtrType;
class CObj;
class CProjDoc;
class QIODevice;

// One undo step of a project: an object created, an attribute changed (also
// the record that closes a transaction), an object deleted, or a rollback
// marker. Transactions are runs of records with the same transaction id in
// the document's undo list; the same records are the unit of the journal.
//
// References are ids: the record names its object by id and its attribute by
// id, and finds them again through the document when it is undone, so a
// record never holds a pointer that another deletion could leave dangling.
// Two exceptions, both owned or short-lived:
// - a deletion record (kind 3) owns the deleted object, which stays alive for
//   undo until the record is released with destruction;
// - while its transaction is open, a record may still point at an object that
//   has no id yet (an object records its creation before its subclass numbers
//   it). The document settles such records to the id as soon as the object
//   enters or leaves its object list, and at the latest when the transaction
//   closes.
class CUndoInfo : public SerialObject
{
    KALV_DECLARE_CLASS(CUndoInfo)

public:
    enum Kind : int16_t {
        KindNone = 0,
        KindCreated = 1,
        KindChanged = 2, // also the closing record (the document, no attribute)
        KindDeleted = 3,
        KindMarker = 4,
    };

    CUndoInfo();
    ~CUndoInfo() override;
    CUndoInfo(const CUndoInfo &) = delete;
    CUndoInfo &operator=(const CUndoInfo &) = delete;

    // The record names the project document itself (project attributes and the
    // closing record) rather than a model object.
    bool isOnDocument() const { return m_onDocument; }
    // Kind 2 on the document without attribute.
    bool isClosingRecord() const { return m_kind == KindChanged && m_onDocument && m_atrId == 0; }
    // The analysis statuses (attribute 55) of a whole analysis run: kind 2 on
    // the document, whose old and new values pair object ids with statuses.
    bool holdsStatuses() const;
    // Sets the statuses of such a value's pairs (`m_oldValue` to undo,
    // `m_newValue` to replay); objects no longer there are passed over.
    static void ApplyStatuses(const CProjDoc *doc, const Variant &pairs);

    // The object's id (settled from the pending object when there is one).
    int32_t objectId() const;
    // The object this record names, looked up in the document: the owned object
    // of a deletion record, else the document's object with that id. Null for
    // the document and when nothing is found.
    CObj *findObject(const CProjDoc *doc) const;
    // The attribute, looked up by id in the object's type (or the dictionary's
    // list for the document and for objects without type). Null for none.
    const CAtrType *findAttribute(const CObj *obj) const;

    // Writes the record in the journal's form: kind, transaction id, time, new
    // stamp, attribute id, the new value's type and value, then whether an
    // object follows, its class tag and (kind 1) its compact body or (other
    // kinds) its id, 0 for the document. One archive per record.
    void SerializeRec(Archive &ar, const CProjDoc *doc) const;
    // Writes the records to the device as SerializeRec does, each readable by
    // an archive of its own, in one write; throws as Archive does when the
    // device refuses. A transaction that ends with its closing record is
    // sealed (SealTransaction).
    static void SerializeRecs(std::span<const std::unique_ptr<CUndoInfo>> records,
                              QIODevice *device, const CProjDoc *doc);
    // The bytes SerializeRecs writes, for a caller that hands them on as they
    // are (the journal); throws as Archive does.
    static QByteArray TransactionBytes(std::span<const std::unique_ptr<CUndoInfo>> records,
                                       const CProjDoc *doc);
    // The journal reaches the disk with one flush per transaction, so a power
    // cut may leave a transaction's count there without all of its bytes. The
    // closing record's stamp (it names no object, so it has no analysis status
    // to carry) therefore holds the CRC-32 of the transaction's bytes before
    // that stamp: `bytes` holds a transaction whose closing record begins at
    // `closingStart`.
    static void SealTransaction(QByteArray &bytes, qint64 closingStart);
    // The closing record's bytes up to the end of its stamp: kind, transaction
    // id, time and the stamp.
    static constexpr qint64 SealedClosingBytes = 2 + 4 + 12 + 4;
    // Whether a transaction read back is whole: `bytes` runs from its first
    // byte to the end of its closing record's stamp. A closing record without
    // a seal (stamp 0, an older journal) is taken as it stands.
    static bool IsSealedWhole(QByteArrayView bytes, const CUndoInfo &closing);

    // Deletion records: the object kept for undo. takeObject hands it back
    // (the record forgets it).
    CObj *ownedObject() const { return m_owned.get(); }
    std::unique_ptr<CObj> takeObject();

    int16_t m_kind = KindNone;
    int32_t m_trxId = 0;
    OleDate m_oldDate;
    int32_t m_oldStamp = 0;
    bool m_onDocument = false;
    int32_t m_objId = 0;
    int32_t m_atrId = 0; // 0: none
    Variant m_oldValue;  // kind 4: the marker number (I4)
    Variant m_newValue;
    OleDate m_time;
    int32_t m_newStamp = 0;
    int32_t m_journalled = 0; // on the newest record: its place in the journal, from 1
    // Kind 3: where the object stood in the document's list, so that undo
    // puts it back there (-1: at the end). Not journalled.
    int32_t m_listIndex = -1;

private:
    friend class CProjDoc;
    friend class ProjUndoList;
    friend class ProjJournal;
    // Points at an object that may still lack its id (open transaction only).
    void setPending(CObj *obj) { m_pending = obj; }
    // Takes the pending object's id and forgets the pointer.
    void settle();
    CObj *pending() const { return m_pending; }
    void own(CObj *obj);

    CObj *m_pending = nullptr;     // not owned; see the class comment
    std::unique_ptr<CObj> m_owned; // kind 3 only
};
