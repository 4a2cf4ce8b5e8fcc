// Handing closed transactions to the project's journal, and replaying a
// journal that a crash left behind when the project is opened again.

#include "ProjJournal.h"

#include "CProjDoc.h"

#include "AtrTypeLookup.h"
#include "CObj.h"
#include "CUndoInfo.h"
#include "ProjectLoadContext.h"

#include "CProjLogFile.h"
#include "NumberedMessages.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "ClassRegistry.h"
#include "FileException.h"
#include "Prompt.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcJournal, "kalv.journal")

namespace {
constexpr uint16_t NewClassTag = 0xFFFF;
constexpr uint16_t MaxClassName = 64;
constexpr uint32_t RecoveryQuestion = 134;

// The damage of a journal whose transaction `number` (from 1) could not be
// read whole.
QString notWhole(size_t number)
{
    return QStringLiteral("transaction %1 is not whole").arg(number);
}

// Whether the transaction from `begin` whose closing record (read) starts at
// `closingStart` is on disk whole, by its seal; the device's position is kept.
bool isWhole(QIODevice &device, qint64 begin, qint64 closingStart, const CUndoInfo &closing)
{
    const qint64 resume = device.pos();
    const qint64 sealed = closingStart - begin + CUndoInfo::SealedClosingBytes;
    QByteArray bytes;
    if (device.seek(begin))
        bytes = device.read(sealed);
    const bool whole = bytes.size() == sealed && CUndoInfo::IsSealedWhole(bytes, closing);
    device.seek(resume);
    return whole;
}
} // namespace

ProjJournal::ProjJournal(CProjDoc &doc) : m_doc(doc) {}

ProjJournal::~ProjJournal() = default;

void ProjJournal::adopt(std::unique_ptr<CProjLogFile> journal)
{
    m_ownJournal = std::move(journal);
    m_journal = m_ownJournal.get();
}

bool ProjJournal::WriteTrx(QString *errorMessage)
{
    const ProjUndoList::UndoList &undo = m_doc.undo().records();
    if (!m_journal || undo.empty() || undo.back()->m_journalled)
        return true;
    const int32_t trx = undo.back()->m_trxId;
    size_t first = undo.size();
    while (first > 0 && undo[first - 1]->m_trxId == trx)
        --first;
    // Made before the journal is touched: a record that cannot be written
    // leaves the journal as it was.
    const bool ok = m_journal->AppendTransaction(
        CUndoInfo::TransactionBytes(std::span(undo).subspan(first), &m_doc), errorMessage);
    // The mark remembers where in the journal the transaction went (from 1),
    // so that undoing it can take it out of the journal again.
    if (ok)
        undo.back()->m_journalled = int32_t(m_journal->transactionOffsets().size());
    return ok;
}

std::unique_ptr<CUndoInfo> ProjJournal::readRecord(Archive &ar)
{
    auto rec = std::make_unique<CUndoInfo>();
    ar >> rec->m_kind >> rec->m_trxId >> rec->m_time >> rec->m_newStamp >> rec->m_atrId;
    if (rec->m_kind < CUndoInfo::KindCreated || rec->m_kind > CUndoInfo::KindMarker)
        throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
    const uint16_t type = ar.read<uint16_t>();
    if (type & VT_ARRAY) {
        const uint32_t n = ar.read<uint32_t>();
        if (ar.remaining() >= 0 && qint64(n) * 4 > ar.remaining())
            throw ArchiveException(ArchiveException::EndOfFile, ar.fileName());
        QList<int32_t> elements;
        elements.reserve(qsizetype(n));
        for (uint32_t i = 0; i < n; ++i)
            elements.append(ar.read<int32_t>());
        rec->m_newValue = Variant::fromLongArray(elements);
    } else {
        ar >> rec->m_newValue;
    }

    const int32_t present = ar.read<int32_t>();
    if (present == 0) {
        rec->m_onDocument = rec->m_kind == CUndoInfo::KindMarker;
        return rec; // names nothing: applying it is skipped
    }
    if (present != 1 || ar.read<uint16_t>() != NewClassTag)
        throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
    ar.read<uint16_t>(); // schema: the body carries its own version
    const uint16_t length = ar.read<uint16_t>();
    if (length == 0 || length > MaxClassName)
        throw ArchiveException(ArchiveException::BadClass, ar.fileName());
    const QByteArray name = ar.readBytes(length);
    if (name == CProjDoc::staticClass()->className) {
        rec->m_onDocument = true;
        ar.read<int32_t>();
        return rec;
    }
    const RuntimeClass *cls = ClassRegistry::find(name);
    if (!cls || !cls->create || !cls->isDerivedFrom(CObj::staticClass()))
        throw ArchiveException(ArchiveException::BadClass, ar.fileName());
    if (rec->m_kind != CUndoInfo::KindCreated) {
        rec->m_objId = ar.read<int32_t>();
        return rec;
    }
    std::unique_ptr<CObj> obj(static_cast<CObj *>(cls->create()));
    if (!obj)
        throw ArchiveException(ArchiveException::BadClass, ar.fileName());
    {
        ProjectLoadScope scope(&m_doc);
        obj->SerializeBody(ar);
    }
    rec->own(obj.release()); // kept by the record until it is applied
    return rec;
}

void ProjJournal::Apply(ProjUndoList::UndoList &records)
{
    // The replayed changes are the project's new state, not steps to undo.
    const bool wasUndoing = m_doc.undo().isUndoing();
    m_doc.undo().setUndoing(true);
    m_replayed = true;
    // A transaction may create an object before the objects it refers to (a
    // relation before the object it carries, a line before its relation):
    // the objects it creates are linked once all of them are there: at its
    // closing record, or before a change of one of them or a deletion.
    std::vector<CObj *> unlinked;
    const auto linkCreated = [&] {
        for (CObj *obj : unlinked) {
            if (m_doc.ContainsObj(obj))
                obj->RelinkOnRestore(&m_doc);
        }
        unlinked.clear();
    };
    for (auto &rec : records) {
        if (rec->m_kind == CUndoInfo::KindDeleted || rec->isClosingRecord())
            linkCreated();
        switch (rec->m_kind) {
        case CUndoInfo::KindCreated: {
            std::unique_ptr<CObj> obj = rec->takeObject();
            if (!obj || (obj->id() != 0 && m_doc.FindObjInListById(obj->id())))
                break; // one already there is not made twice
            CObj *raw = obj.release();
            m_doc.AddObj(raw);
            unlinked.push_back(raw);
            m_doc.setHighestObjId(std::max(m_doc.highestObjId(), raw->id()));
            break;
        }
        case CUndoInfo::KindChanged:
            if (rec->isOnDocument()) {
                if (rec->holdsStatuses())
                    CUndoInfo::ApplyStatuses(&m_doc, rec->m_newValue);
                else if (rec->m_atrId != 0) {
                    if (const CAtrType *atr = FindAtrTypeById(rec->m_atrId, nullptr))
                        m_doc.SetAtrValue(CObj::SetNoUndo, &m_doc, atr, rec->m_newValue);
                }
                m_doc.setDocumentDate(rec->m_time);
            } else if (CObj *obj = m_doc.FindObjInListById(rec->m_objId)) {
                if (std::find(unlinked.begin(), unlinked.end(), obj) != unlinked.end())
                    linkCreated();
                if (rec->m_atrId != 0) {
                    if (const CAtrType *atr = rec->findAttribute(obj))
                        obj->SetAtrValue(CObj::SetNoUndo, &m_doc, atr, rec->m_newValue);
                }
                obj->setModifiedDate(rec->m_time);
                obj->m_status = uint32_t(rec->m_newStamp);
            }
            break;
        case CUndoInfo::KindDeleted:
            if (CObj *obj = m_doc.FindObjInListById(rec->m_objId))
                obj->Delete(CObj::DeleteQuiet, &m_doc, false);
            break;
        default:
            break;
        }
    }
    linkCreated();
    records.clear();
    m_doc.DeletePendingObjects();
    m_replayed = false;
    m_doc.undo().setUndoing(wasUndoing);
    m_doc.RecountTypeCounters();
}

bool ProjJournal::Start(const QString &projectPath, QString *errorMessage)
{
    m_journalReplayed = false;
    m_unsavedReplay = false;
    m_journalDamage.clear();
    Close();
    const QString path = CProjLogFile::PathForProject(projectPath);
    auto fail = [&](const QString &text) {
        if (errorMessage)
            *errorMessage = text;
        return false;
    };

    if (QFileInfo::exists(path)) {
        CProjLogFile left;
        if (!left.OpenExisting(path))
            return fail(QString()); // its box has been shown
        const uint32_t count = left.transactionCount();
        if (count > 0) {
            const bool boxes = MsgBoxesEnabled();
            SetMsgBoxesEnabled(true); // a question needs its box
            const int answer = ShowMsg1(RecoveryQuestion, Variant::fromLong(int32_t(count)),
                                        MsgBox::YesNoCancel | MsgBox::IconQuestion);
            SetMsgBoxesEnabled(boxes);
            if (answer != MsgBox::IdYes && answer != MsgBox::IdNo) {
                left.Abort(); // kept on disk for the next attempt
                return fail(QString());
            }
            if (answer == MsgBox::IdYes && !replay(left, count, errorMessage))
                return false;
        }
        left.Abort();
    }
    // Replayed changes live in memory only until the open has saved them: the
    // journal that holds them stays as it is until then (FinishRecovery).
    if (m_journalReplayed)
        return true;

    auto journal = std::make_unique<CProjLogFile>();
    if (!journal->CreateLog(path)) // empties a journal left behind
        return fail(QString());
    adopt(std::move(journal));
    return true;
}

void ProjJournal::readCounted(CProjLogFile &left, uint32_t count, std::vector<JournalTrx> &read)
{
    QIODevice *device = left.device();
    left.SeekToTransactions();
    JournalTrx current;
    current.begin = CProjLogFile::HeaderSize;
    while (read.size() < count) {
        const qint64 recordStart = device->pos();
        // The journal is kept longer than its transactions, with zeros
        // after them; no record starts with a zero byte. Met where a
        // record should be, the zeros end the journal as its end does.
        char first = 0;
        if (device->peek(&first, 1) != 1 || first == 0)
            throw ArchiveException(ArchiveException::EndOfFile, left.path());
        Archive ar(device, Archive::Load);
        ar.setFileName(left.path());
        std::unique_ptr<CUndoInfo> rec = readRecord(ar);
        ar.flush();
        const bool closing = rec->isClosingRecord();
        if (closing && !isWhole(*device, current.begin, recordStart, *rec)) {
            // Cut off by a power cut while it was written, or changed since.
            m_journalDamage = notWhole(read.size() + 1);
            return;
        }
        current.records.push_back(std::move(rec));
        if (closing) {
            current.end = device->pos();
            read.push_back(std::move(current));
            current = JournalTrx();
            current.begin = device->pos();
        }
    }
}

void ProjJournal::readFramed(CProjLogFile &left, std::vector<JournalTrx> &read)
{
    // Each frame is whole (its checksum said so): its records must make one
    // transaction, ended by its closing record and nothing after.
    for (size_t i = 0; i < left.transactionCount(); ++i) {
        const QByteArray records = left.transactionRecords(i);
        QBuffer buffer;
        buffer.setData(records);
        buffer.open(QIODevice::ReadOnly);
        JournalTrx trx;
        bool closed = false;
        while (!closed && !buffer.atEnd()) {
            const qint64 recordStart = buffer.pos();
            Archive ar(&buffer, Archive::Load);
            ar.setFileName(left.path());
            trx.records.push_back(readRecord(ar));
            ar.flush();
            const CUndoInfo &rec = *trx.records.back();
            closed = rec.isClosingRecord() && isWhole(buffer, 0, recordStart, rec);
        }
        if (!closed || !buffer.atEnd()) {
            m_journalDamage = notWhole(read.size() + 1);
            return;
        }
        trx.end = left.transactionEnd(i);
        read.push_back(std::move(trx));
    }
    if (left.hasTornTail()) {
        // A transaction whose append never returned: cut off by the crash.
        m_journalDamage = notWhole(read.size() + 1);
    }
}

bool ProjJournal::replay(CProjLogFile &left, uint32_t count, QString *errorMessage)
{
    const QString path = left.path();
    std::vector<JournalTrx> read;
    const bool framed = left.format() == CProjLogFile::FramedFormat;
    // The transactions the journal was meant to hold: a framed one's last,
    // cut off by the crash, is not among those it counts.
    if (framed && left.hasTornTail())
        ++count;
    try {
        if (framed)
            readFramed(left, read);
        else
            readCounted(left, count, read);
    } catch (const ArchiveException &e) {
        m_journalDamage = e.text();
    } catch (const FileException &e) {
        m_journalDamage = e.errorText();
    } catch (const std::bad_alloc &) {
        m_journalDamage = ArchiveException::causeText(ArchiveException::Generic);
    }
    if (!m_journalDamage.isEmpty()) {
        // What could not be replayed stays readable under a name of its own:
        // the journal itself is cut back to its whole transactions later.
        qCWarning(lcJournal) << "journal damaged:" << m_journalDamage;
        QString copyError;
        const QString kept = CProjLogFile::KeepDamagedCopy(path, &copyError);
        if (kept.isEmpty()) {
            const QString text = QStringLiteral("The log-file '%1' is damaged (%2), and no copy "
                                                "of it could be kept: %3. The project is not "
                                                "opened, and the log-file stays as it is.")
                                     .arg(path, m_journalDamage, copyError);
            Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconError, 0);
            if (errorMessage)
                errorMessage->clear(); // told
            return false;
        }
        Prompt::current().messageBox(
            QStringLiteral("The log-file '%1' is damaged (%2): only %3 of its %4 transactions "
                           "could be replayed. The whole log-file is kept as '%5'.")
                .arg(path, m_journalDamage)
                .arg(read.size())
                .arg(count)
                .arg(kept),
            MsgBox::Ok | MsgBox::IconWarning, 0);
    }
    for (JournalTrx &trx : read)
        Apply(trx.records);
    m_journalReplayed = !read.empty();
    m_unsavedReplay = m_journalReplayed;
    m_recoveredCount = uint32_t(read.size());
    m_recoveredEnd = read.empty() ? CProjLogFile::HeaderSize : read.back().end;
    return true;
}

void ProjJournal::FinishRecovery(const QString &projectPath, bool saved)
{
    Close();
    const QString path = CProjLogFile::PathForProject(projectPath);
    auto journal = std::make_unique<CProjLogFile>();
    QString error;
    // Saved: the journal starts afresh. Not saved: the recovered changes stay
    // in the journal they came from, and new ones follow its whole transactions.
    const bool ok =
        saved ? journal->CreateLog(path)
              : journal->OpenExisting(path)
                    && journal->KeepWholeTransactions(m_recoveredCount, m_recoveredEnd, &error);
    if (!ok) {
        if (!error.isEmpty())
            Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
        return;
    }
    adopt(std::move(journal));
}

void ProjJournal::Close()
{
    if (m_journal == m_ownJournal.get())
        m_journal = nullptr;
    if (m_ownJournal) {
        m_ownJournal->CloseAndDelete();
        m_ownJournal.reset();
    }
}

void ProjJournal::Renew(const QString &projectPath)
{
    Close();
    auto journal = std::make_unique<CProjLogFile>();
    if (!journal->CreateLog(CProjLogFile::PathForProject(projectPath))) // shows why
        return;
    adopt(std::move(journal));
}
