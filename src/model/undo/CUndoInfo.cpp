#include "CUndoInfo.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CObj.h"
#include "CProjDoc.h"

#include "Archive.h"
#include "Crc32.h"
#include "HeapGrowthAdvice.h"

#include <QBuffer>
#include <QSysInfo>

#include <cstring>
#include <optional>

KALV_IMPLEMENT_SERIAL(CUndoInfo, SerialObject, 0)

CUndoInfo::CUndoInfo() = default;

CUndoInfo::~CUndoInfo() = default;

int32_t CUndoInfo::objectId() const
{
    if (m_owned)
        return m_owned->id();
    if (m_pending)
        return m_pending->id();
    return m_objId;
}

CObj *CUndoInfo::findObject(const CProjDoc *doc) const
{
    if (m_onDocument)
        return nullptr;
    if (m_owned)
        return m_owned.get();
    if (m_pending)
        return m_pending;
    if (!doc || m_objId == 0)
        return nullptr;
    return doc->FindObjInListById(m_objId);
}

const CAtrType *CUndoInfo::findAttribute(const CObj *obj) const
{
    if (m_atrId == 0)
        return nullptr;
    if (obj)
        return ObjAtr(obj, m_atrId);
    return FindAtrTypeById(m_atrId, nullptr);
}

bool CUndoInfo::holdsStatuses() const
{
    return m_kind == KindChanged && m_onDocument && m_atrId == AtrId::Status
           && m_newValue.isArray();
}

void CUndoInfo::ApplyStatuses(const CProjDoc *doc, const Variant &pairs)
{
    if (!pairs.isArray())
        return;
    const QList<int32_t> &values = pairs.longArray();
    for (qsizetype i = 0; i + 1 < values.size(); i += 2) {
        if (CObj *obj = doc->FindObjInListById(values[i]))
            obj->m_status = uint32_t(values[i + 1]);
    }
}

std::unique_ptr<CObj> CUndoInfo::takeObject()
{
    if (m_owned)
        m_objId = m_owned->id();
    return std::move(m_owned);
}

void CUndoInfo::settle()
{
    if (m_pending) {
        m_objId = m_pending->id();
        m_pending = nullptr;
    }
}

void CUndoInfo::own(CObj *obj)
{
    m_pending = nullptr;
    m_owned.reset(obj);
    if (obj)
        m_objId = obj->id();
}

namespace {
// The class-tag form of a class met for the first time in an archive (every
// journal record has an archive of its own).
void writeNewClassTag(Archive &ar, const RuntimeClass *cls)
{
    const size_t length = qstrlen(cls->className);
    ar << uint16_t(0xFFFF) << uint16_t(cls->schema) << uint16_t(length);
    ar.writeBytes(cls->className, qint64(length));
}
} // namespace

void CUndoInfo::SerializeRec(Archive &ar, const CProjDoc *doc) const
{
    ar << m_kind << m_trxId << m_time << m_newStamp << m_atrId;
    ar << uint16_t(m_newValue.type());
    if (m_newValue.isArray()) {
        const QList<int32_t> &elements = m_newValue.longArray();
        ar << uint32_t(elements.size());
        // The run's statuses stamp every object of a project: on a
        // little-endian machine the array is written as it lies.
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            ar.writeBytes(reinterpret_cast<const char *>(elements.constData()),
                          qint64(elements.size()) * qint64(sizeof(int32_t)));
        } else {
            for (int32_t v : elements)
                ar << v;
        }
    } else {
        ar << m_newValue;
    }
    if (m_kind == KindMarker) {
        ar << int32_t(0);
        return;
    }
    if (m_onDocument) {
        ar << int32_t(1);
        writeNewClassTag(ar, CProjDoc::staticClass());
        ar << int32_t(0);
        return;
    }
    CObj *obj = findObject(doc);
    if (!obj) {
        ar << int32_t(0);
        return;
    }
    ar << int32_t(1);
    writeNewClassTag(ar, obj->runtimeClass());
    if (m_kind == KindCreated)
        obj->SerializeBody(ar);
    else
        ar << obj->id();
}

void CUndoInfo::SerializeRecs(std::span<const std::unique_ptr<CUndoInfo>> records,
                              QIODevice *device, const CProjDoc *doc)
{
    // The transaction is made in memory and handed to the device in one
    // piece.
    const QByteArray bytes = TransactionBytes(records, doc);
    Archive out(device, Archive::Store); // reports a refusing device as the records did
    out.writeBytes(bytes.constData(), bytes.size());
    out.flush();
}

QByteArray CUndoInfo::TransactionBytes(std::span<const std::unique_ptr<CUndoInfo>> records,
                                       const CProjDoc *doc)
{
    // Sealed by its closing record (below).
    QByteArray bytes;
    // A run's statuses make one record of a few MB: its room is made at
    // once, not grown by copying, and is fresh memory, laid on huge pages
    // before it is written (written first, it came in small pages, a trap
    // each on a virtual machine).
    constexpr qsizetype BytesPerRecord = 64;
    qsizetype expected = 0;
    for (const auto &rec : records) {
        expected += BytesPerRecord;
        if (rec->m_newValue.isArray())
            expected += rec->m_newValue.longArray().size() * qsizetype(sizeof(int32_t));
    }
    bytes.reserve(expected);
    HeapGrowthAdvice::adviseBlock(bytes.data(), std::size_t(bytes.capacity()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A reader starts an archive afresh at each record. Only a created
    // object's body writes through the archive's index of what it has
    // written; every other record is plain values and a new class tag, and
    // such records share one archive (a transaction may stamp every object
    // of the project).
    std::optional<Archive> shared;
    qint64 closingStart = -1;
    for (const auto &rec : records) {
        const bool closing = &rec == &records.back() && rec->isClosingRecord();
        if (rec->m_kind != KindCreated && !closing) {
            if (!shared)
                shared.emplace(&buffer, Archive::Store);
            rec->SerializeRec(*shared, doc);
            continue;
        }
        if (shared) {
            shared->flush();
            shared.reset();
        }
        if (closing)
            closingStart = buffer.pos();
        Archive own(&buffer, Archive::Store);
        rec->SerializeRec(own, doc);
        own.flush();
    }
    if (shared)
        shared->flush();
    if (closingStart >= 0)
        SealTransaction(bytes, closingStart);
    return bytes;
}

void CUndoInfo::SealTransaction(QByteArray &bytes, qint64 closingStart)
{
    const qint64 at = closingStart + SealedClosingBytes - 4;
    if (at + 4 > bytes.size())
        return;
    const uint32_t crc = Crc32(QByteArrayView(bytes).first(at));
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(crc >> (8 * i));
}

bool CUndoInfo::IsSealedWhole(QByteArrayView bytes, const CUndoInfo &closing)
{
    // An older journal's closing records carry no checksum: stamp 0.
    if (closing.m_newStamp == 0)
        return true;
    const qint64 at = bytes.size() - 4;
    return at >= 0 && Crc32(bytes.first(at)) == uint32_t(closing.m_newStamp);
}
