/*
 * Checks what an undo record captures when it is added and what it looks like once serialized.
 * Records are added between BeginUndoTrx and EndUndoTrx and land at the back of the document's
 * undo list, where the tests pick them up. Adding a record also changes its object, or the
 * document when no object is given, so the first test compares both sides. The second test reads
 * the serialized bytes field by field or compares their end.
 */
#include "ObjTestSupport.h"

#include "CUndoInfo.h"

#include <QBuffer>

using namespace ObjTest;

namespace {

class CUndoInfoTest : public ObjFixture
{
protected:
    // Needs at least one record: back() on an empty list is undefined.
    const CUndoInfo &newest() const { return *doc.undoList().back(); }
    // Walks from the back, so the first match is the latest record of that kind.
    const CUndoInfo &newestOfKind(int kind) const
    {
        for (auto it = doc.undoList().rbegin(); it != doc.undoList().rend(); ++it) {
            if ((*it)->m_kind == kind)
                return **it;
        }
        // Static, so the returned reference stays valid. A kind that was not recorded gives this
        // default record and no failure here.
        static CUndoInfo none;
        return none;
    }
};

TEST_F(CUndoInfoTest, ChangeRecordsKeepTheOldDateAndStatusAndStampTheObject)
{
    CDictObj *a = newObj(d.person, QStringLiteral("A"));
    const OleDate before(1000.25);
    a->setModifiedDate(before);
    a->m_status = 7;

    const int32_t trx = doc.BeginUndoTrx();
    // The record must take the old date and the status 7 before the object is stamped: afterwards
    // the status is 0 and the date is the transaction's.
    doc.AddUndoRec(a, CUndoInfo::KindChanged, d.text, Variant::fromString(QStringLiteral("old")),
                   Variant::fromString(QStringLiteral("new")));
    const CUndoInfo &change = newest();
    EXPECT_EQ(change.m_trxId, trx);
    EXPECT_TRUE(change.m_oldDate == before);
    EXPECT_EQ(change.m_oldStamp, 7);
    EXPECT_EQ(change.m_newStamp, 0);
    EXPECT_EQ(a->m_status, 0u);
    EXPECT_TRUE(a->GetModifiedDate() == doc.GetTrxTime());
    EXPECT_TRUE(change.m_time == doc.GetTrxTime());
    EXPECT_EQ(change.objectId(), a->id());
    EXPECT_EQ(change.findObject(&doc), a);
    EXPECT_EQ(change.findAttribute(a), d.text);

    // The status word itself: its old value is the old stamp, the field the new.
    a->m_status = 3;
    // The old stamp is the 9 passed as old value, not the 3 already in the field. Unlike the
    // change above, this one leaves the status as it is.
    doc.AddUndoRec(a, CUndoInfo::KindChanged, d.status, Variant::fromLong(9), Variant::fromLong(3));
    EXPECT_EQ(newest().m_oldStamp, 9);
    EXPECT_EQ(newest().m_newStamp, 3);
    EXPECT_EQ(a->m_status, 3u);

    // Without date stamping the object keeps its date.
    doc.setStampsDates(false);
    // The earlier records moved the date to the transaction's, so it is put back to have something
    // to compare.
    a->setModifiedDate(before);
    doc.AddUndoRec(a, CUndoInfo::KindChanged, d.text, Variant(), Variant());
    EXPECT_TRUE(a->GetModifiedDate() == before);
    // Stamping must be on again here, since the next part expects the document's date to move.
    doc.setStampsDates(true);

    // On the document: its date moves to the transaction's.
    const OleDate docDate = doc.documentDate();
    doc.AddUndoRec(nullptr, CUndoInfo::KindChanged, nullptr, Variant(), Variant());
    EXPECT_TRUE(newest().isOnDocument());
    EXPECT_TRUE(newest().m_oldDate == docDate);
    EXPECT_TRUE(doc.documentDate() == doc.GetTrxTime());
    doc.EndUndoTrx(trx);
}

TEST_F(CUndoInfoTest, JournalRecordHoldsTheStateAfterTheChange)
{
    CDictObj *a = nullptr;
    const int32_t trx = doc.BeginUndoTrx();
    // Made inside the transaction, so that the creation is recorded as well as the change of the
    // number.
    a = new CDictObj(&doc, d.person, QStringLiteral("Body"));
    a->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(77));
    doc.EndUndoTrx(trx);

    const auto write = [&](const CUndoInfo &rec) {
        return TypeDictTest::store([&](Archive &ar) { rec.SerializeRec(ar, &doc); });
    };
    // Builds the header that precedes an object reference. Schema and name length take two bytes
    // each, low byte first: CDictObj with schema 1 gives FF FF 01 00 08 00 and then the name. The
    // length's high byte is fixed at 0, so names must stay under 256 characters.
    const auto classTag = [](const char *name, uint16_t schema) {
        QByteArray tag("\xFF\xFF", 2);
        tag += char(schema & 0xFF);
        tag += char(schema >> 8);
        tag += char(qstrlen(name));
        tag += '\0';
        return tag + QByteArray(name);
    };

    // The change: kind, transaction, time, new stamp, attribute, value, object id.
    const CUndoInfo &change = newestOfKind(CUndoInfo::KindChanged);
    ASSERT_TRUE(change.isClosingRecord()); // the newest kind-2 record closes
    const CUndoInfo *valueRec = nullptr;
    // There is no break, so the last match wins, which is the newest record for this attribute.
    for (const auto &rec : doc.undoList()) {
        if (rec->m_atrId == d.number->m_id)
            valueRec = rec.get();
    }
    ASSERT_NE(valueRec, nullptr);
    QByteArray bytes = write(*valueRec);
    TypeDictTest::load(bytes, [&](Archive &ar) {
        EXPECT_EQ(ar.read<int16_t>(), CUndoInfo::KindChanged);
        EXPECT_EQ(ar.read<int32_t>(), trx);
        OleDate time;
        ar >> time;
        EXPECT_TRUE(time == doc.GetTrxTime());
        EXPECT_EQ(ar.read<int32_t>(), 0);
        EXPECT_EQ(ar.read<int32_t>(), d.number->m_id);
        EXPECT_EQ(ar.read<uint16_t>(), VT_I4);
        Variant value;
        ar >> value;
        EXPECT_EQ(value.longValue(), 77);
        // A 1 announces that an object reference follows. The document's record has it too, while
        // a marker ends in zeros.
        EXPECT_EQ(ar.read<int32_t>(), 1);
        const QByteArray tag = classTag("CDictObj", uint16_t(CDictObj::staticClass()->schema));
        EXPECT_EQ(ar.readBytes(tag.size()), tag);
        EXPECT_EQ(ar.read<int32_t>(), a->id());
        EXPECT_EQ(ar.remaining(), 0);
    });

    // The closing record names the document with id 0.
    bytes = write(change);
    const QByteArray docTag = classTag("CProjDoc", 0);
    EXPECT_TRUE(bytes.endsWith(QByteArray("\x01\x00\x00\x00", 4) + docTag + QByteArray(4, '\0')));

    // The creation carries the object's compact body.
    const CUndoInfo &created = newestOfKind(CUndoInfo::KindCreated);
    bytes = write(created);
    // The body is taken from the object as it is now, with the number already 77, and the creation
    // record must end with the same bytes.
    const QByteArray body = TypeDictTest::store([&](Archive &ar) { a->SerializeBody(ar); });
    EXPECT_TRUE(bytes.endsWith(body));

    // A marker names no object.
    const int32_t t2 = doc.BeginUndoTrx();
    doc.AddUndoMarker();
    bytes = write(newest());
    EXPECT_TRUE(bytes.endsWith(QByteArray(4, '\0')));
    doc.EndUndoTrx(t2);
}

} // namespace
