#include "ObjTestSupport.h"

#include "AtrTranslation.h"
#include "CObj.h"

#include "ScriptedPrompt.h"

#include "ArchiveException.h"
#include "Variant.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

using namespace ObjTest;

namespace {

class CObjTest : public ObjFixture
{};

// The root record as a file of that version holds it.
QByteArray rootRecord(int32_t id, uint32_t status, int32_t typeId, bool withFlags, uint32_t flags)
{
    return store([&](Archive &ar) {
        ar << id << status << OleDate(2020, 1, 2) << OleDate(2021, 3, 4) << typeId;
        if (withFlags)
            ar << flags;
    });
}

TEST_F(CObjTest, OlderRootRecordsLoadIntoTheirFields)
{
    struct Case
    {
        uint32_t version;
        int32_t storedType;
        bool withFlags;
        uint32_t expectStatus;
        int32_t expectType;
        uint32_t expectFlags;
    };
    const Case cases[] = {
        {30500000, 4, true, 7, 4, 5},
        {30400001, 4, true, 7, 4, 5},
        {30400000, 4, true, 0, 4, 5}, // status reset below 30400001
        {30100000, 4, true, 0, 4, 5},
        {30000000, 4, false, 0, 4, 0},   // no flags word: nothing follows the type
        {20100000, 42, false, 0, 42, 0}, // 42 kept from 20100000 on
        {20000000, 42, false, 0, 139, 0},
        {20000000, 45, false, 0, 141, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        ProjectVersionScope version(c.version);
        CObj obj;
        const bool whole = load(rootRecord(12, 7, c.storedType, c.withFlags, 5),
                                [&](Archive &ar) { obj.Serialize(ar); });
        EXPECT_TRUE(whole);
        EXPECT_EQ(obj.m_id, 12);
        EXPECT_EQ(obj.m_status, c.expectStatus);
        EXPECT_EQ(obj.typeId(), c.expectType);
        EXPECT_EQ(obj.m_flags, c.expectFlags);
        EXPECT_EQ(obj.GetCreatedDate(), OleDate(2020, 1, 2));
        EXPECT_EQ(obj.GetModifiedDate(), OleDate(2021, 3, 4));
    }
}

// A date's status is kept as the file holds it, also one no byte holds, and
// each object keeps its own: the record goes back out byte for byte.
TEST_F(CObjTest, DateStatusesComeBackAsReadWhateverTheFileHolds)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {OleDate::Valid, OleDate::Valid},
        {OleDate::Invalid, OleDate::Null},
        {7, 254},
        {255, 0x12345678},
        {0xFFFFFFFF, OleDate::Valid},
    };
    const auto dated = [](int year, uint32_t status) {
        OleDate date(year, 1, 2);
        date.setStatus(status);
        return date;
    };
    ProjectVersionScope version(30500000);
    std::vector<std::unique_ptr<CObj>> objs;
    std::vector<QByteArray> records;
    for (const auto &[created, updated] : cases) {
        records.push_back(store([&](Archive &ar) {
            ar << int32_t(12) << uint32_t(0) << dated(2020, created) << dated(2021, updated)
               << int32_t(4) << uint32_t(0);
        }));
        objs.push_back(std::make_unique<CObj>());
        EXPECT_TRUE(load(records.back(), [&](Archive &ar) { objs.back()->Serialize(ar); }));
    }
    for (size_t i = 0; i < objs.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(objs[i]->GetCreatedDate().rawStatus(), cases[i].first);
        EXPECT_EQ(objs[i]->GetModifiedDate().rawStatus(), cases[i].second);
        EXPECT_EQ(objs[i]->GetCreatedDate().days(), OleDate(2020, 1, 2).days());
        EXPECT_EQ(store([&](Archive &ar) { objs[i]->Serialize(ar); }), records[i]);
    }

    // A usual status set over an odd one, and the other way round.
    CObj &odd = *objs[3];
    odd.setCreatedDate(dated(2022, OleDate::Null));
    odd.setModifiedDate(dated(2023, 0x87654321));
    EXPECT_EQ(odd.GetCreatedDate(), dated(2022, OleDate::Null));
    EXPECT_EQ(odd.GetModifiedDate(), dated(2023, 0x87654321));
    objs.erase(objs.begin() + 4); // one going leaves the others theirs
    EXPECT_EQ(objs[3]->GetModifiedDate().rawStatus(), 0x87654321u);
    EXPECT_EQ(objs[2]->GetCreatedDate().rawStatus(), 7u);
}

// Each day number comes back bit for bit, whether the object's word holds it
// (a time to the second from 1970 on, as the program stamps them) or it is
// kept beside the object (any other): the record goes back out byte for byte.
TEST_F(CObjTest, DayNumbersComeBackBitForBit)
{
    const double stamped = OleDate(2026, 12, 14, 9, 30, 15).days();
    const double cases[] = {
        0.0,
        -0.0,
        stamped,
        std::nextafter(stamped, 0.0), // another program's rounding
        stamped + 0.5 / 86400,        // half a second
        OleDate(1970, 1, 1).days(),
        OleDate(1969, 12, 31, 23, 59, 59).days(),
        OleDate(2106, 2, 7, 6, 28, 11).days(),
        OleDate(2106, 2, 7, 6, 28, 12).days(),
        OleDate(9999, 12, 31, 23, 59, 59).days(),
        -1.25,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
    };
    const auto bits = [](double d) {
        uint64_t b = 0;
        std::memcpy(&b, &d, sizeof b);
        return b;
    };
    const auto dated = [](double days) {
        OleDate date(days);
        date.setStatus(OleDate::Valid);
        return date;
    };
    ProjectVersionScope version(30500000);
    const size_t n = std::size(cases);
    std::vector<std::unique_ptr<CObj>> objs;
    for (size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const QByteArray record = store([&](Archive &ar) {
            ar << int32_t(12) << uint32_t(0) << dated(cases[i]) << dated(cases[(i + 1) % n])
               << int32_t(4) << uint32_t(0);
        });
        objs.push_back(std::make_unique<CObj>());
        ASSERT_TRUE(load(record, [&](Archive &ar) { objs.back()->Serialize(ar); }));
        EXPECT_EQ(bits(objs.back()->GetCreatedDate().days()), bits(cases[i]));
        EXPECT_EQ(bits(objs.back()->GetModifiedDate().days()), bits(cases[(i + 1) % n]));
        EXPECT_TRUE(objs.back()->GetCreatedDate().isValid());
        EXPECT_EQ(store([&](Archive &ar) { objs.back()->Serialize(ar); }), record);
    }

    // A date the word holds set over one kept beside, and the other way round;
    // an object going leaves the others theirs.
    CObj &odd = *objs[1];
    odd.setCreatedDate(OleDate(2024, 5, 6, 7, 8, 9));
    odd.setModifiedDate(dated(-1.5));
    EXPECT_EQ(odd.GetCreatedDate(), OleDate(2024, 5, 6, 7, 8, 9));
    EXPECT_EQ(odd.GetModifiedDate(), dated(-1.5));
    objs.erase(objs.begin() + 3);
    EXPECT_EQ(bits(objs[3]->GetCreatedDate().days()), bits(cases[4]));
    EXPECT_EQ(bits(objs[0]->GetModifiedDate().days()), bits(-0.0));
}

TEST_F(CObjTest, UnknownTypeIdFailsTheLoadNamingIt)
{
    ScriptedPrompt prompt;
    ProjectLoadScope scope(&doc);
    CObj obj;
    EXPECT_THROW(load(rootRecord(3, 0, 4711, true, 0), [&](Archive &ar) { obj.Serialize(ar); }),
                 ArchiveException);
    ASSERT_EQ(prompt.boxes.size(), 1);
    EXPECT_TRUE(prompt.boxes.front().text.contains(QLatin1String("4711")));
    EXPECT_TRUE(ProjectLoadContext::errorText().contains(QLatin1String("4711")));
}

TEST_F(CObjTest, LoadingRaisesTheHighestObjectId)
{
    ProjectLoadScope scope(&doc);
    doc.setHighestObjId(500);
    for (int32_t id : {900, 300}) {
        CObj obj;
        load(rootRecord(id, 0, 4, true, 0), [&](Archive &ar) { obj.Serialize(ar); });
    }
    EXPECT_EQ(doc.highestObjId(), 900);
    EXPECT_EQ(ProjectLoadContext::highestObjId(), 900);
}

TEST_F(CObjTest, ValuesRecordRoundTripsAndReadsThroughTranslations)
{
    CObj obj;
    obj.setType(d.activity);
    obj.InitAtrValues();
    obj.SetAtrValue(CObj::SetNoUndo, nullptr, d.text, Variant::fromString(QStringLiteral("t")));
    obj.SetAtrValue(CObj::SetNoUndo, nullptr, d.number, Variant::fromLong(-42));
    obj.SetAtrValue(CObj::SetNoUndo, nullptr, d.real, Variant::fromFloat(2.5f));
    obj.SetAtrValue(CObj::SetNoUndo, nullptr, d.order, Variant::fromLong(3));
    obj.SetAtrValue(CObj::SetNoUndo, nullptr, d.user, Variant::fromString(QStringLiteral("u")));
    const QByteArray bytes = store([&](Archive &ar) { obj.SerializeAtrValues(ar, 6); });

    CObj back;
    back.setType(d.activity);
    EXPECT_TRUE(load(bytes, [&](Archive &ar) { back.SerializeAtrValues(ar, 6); }));
    EXPECT_EQ(back.m_values, obj.m_values);
    EXPECT_EQ(back.m_values.kindAt(2), ValueArray::SlotKind::Float);

    // A file of the first upgrade step did not hold the activity's order 1102.
    const QByteArray older = store([&](Archive &ar) {
        ar << uint16_t(4) << QStringLiteral("old") << int32_t(9);
        const float f = 1.5f;
        uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        ar << bits << QStringLiteral("user value");
    });
    BuildStoredAtrMapping(d.activity, 1);
    CObj upgraded;
    upgraded.setType(d.activity);
    const bool whole = load(older, [&](Archive &ar) { upgraded.SerializeAtrValues(ar, 1); });
    AtrTranslationTables::clear();
    EXPECT_TRUE(whole);
    EXPECT_EQ(upgraded.GetAtrValueText(2001), QStringLiteral("old"));
    EXPECT_EQ(upgraded.m_values.longAt(1), 9);
    EXPECT_FLOAT_EQ(upgraded.m_values.floatAt(2), 1.5f);
    EXPECT_EQ(upgraded.m_values.kindAt(3), ValueArray::SlotKind::Long);
    EXPECT_EQ(upgraded.m_values.longAt(3), 0);
    EXPECT_EQ(upgraded.m_values.textAt(4), QStringLiteral("user value"));
}

TEST_F(CObjTest, AttributeModes)
{
    CDictObj *obj = newObj(d.person, QStringLiteral("P"));
    const auto undoSize = [&] { return doc.undoList().size(); };

    // Mode 1 records and one undo restores.
    const auto before = undoSize();
    EXPECT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(5)), 1);
    EXPECT_GT(undoSize(), before);
    EXPECT_EQ(obj->m_values.longAt(1), 5);
    doc.UndoTrx(doc.GetUndoTrxId(), false);
    EXPECT_EQ(obj->m_values.longAt(1), 0);

    // The current value changes nothing and records nothing.
    const auto atRest = undoSize();
    EXPECT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(0)), 0);
    EXPECT_EQ(undoSize(), atRest);

    // Mode 2 stores without a record.
    EXPECT_EQ(obj->SetAtrValue(CObj::SetNoUndo, &doc, d.number, Variant::fromLong(8)), 1);
    EXPECT_EQ(undoSize(), atRest);
    EXPECT_EQ(obj->m_values.longAt(1), 8);

    // A busy document refuses the undoable change.
    doc.setBusy(true);
    EXPECT_EQ(obj->SetAtrValue(CObj::SetUndo, &doc, d.number, Variant::fromLong(9)), 0);
    doc.setBusy(false);
    EXPECT_EQ(obj->m_values.longAt(1), 8);

    // An attribute of another type has no slot here (1102 would alias slot 3).
    EXPECT_EQ(obj->SetAtrValue(CObj::SetNoUndo, &doc, d.order, Variant::fromLong(4)), 0);

    // The type travels as its id; the status word as a long.
    Variant value;
    ASSERT_TRUE(obj->GetAtrValue(d.typeAtr, value));
    EXPECT_EQ(value.type(), VT_I4);
    EXPECT_EQ(value.longValue(), 4);
    EXPECT_EQ(obj->SetAtrValue(CObj::SetNoUndo, &doc, d.status, Variant::fromLong(3)), 1);
    EXPECT_EQ(obj->m_status, 3u);
}

TEST_F(CObjTest, DeleteAndCopyWithoutDocument)
{
    auto *obj = new CObj;
    obj->setType(d.person);
    obj->m_flags = 6;
    obj->m_status = 9;
    obj->Delete(CObj::DeleteUndo, nullptr); // nothing happens: still ours
    EXPECT_EQ(obj->m_flags, 6u);

    CObj target;
    obj->CopyTo(nullptr, &target);
    EXPECT_EQ(target.m_id, 0);
    EXPECT_EQ(target.m_status, 0u);
    EXPECT_EQ(target.m_flags, 6u);
    EXPECT_EQ(target.type(), d.person);
    obj->Delete(CObj::DeleteDetach, nullptr); // destroys
}

} // namespace
