/*
 * Checks how a dictionary object is stored, loaded, numbered and asked for its key. Records of
 * older versions are built byte by byte and loaded under a matching project version, because the
 * record itself does not say which version wrote it. Current records go through a full write and
 * read instead, both with a class tag and in the compact form. The document and the types come
 * from the shared fixture, so type flags set in a test act on the fixture's own types.
 */
#include "ObjTestSupport.h"

#include "CDictObjAtObj.h"

#include "Variant.h"

using namespace ObjTest;

namespace {

class CDictObjTest : public ObjFixture
{};

// A dictionary object's project record of an activity as a file of that
// version holds it, every text named after its attribute.
QByteArray activityRecord(uint32_t version, uint32_t flags)
{
    // The generation decides which texts the record holds, and each step only adds to the one
    // before. Version 20100000 stops after t108, 30100000 adds t119 and t120, and 30200000 also
    // has t123. A field written for the wrong version would shift everything behind it.
    const int generation = DictObjGeneration(version);
    return store([&](Archive &ar) {
        ar << int32_t(31) << uint32_t(0) << OleDate() << OleDate() << int32_t(2);
        // These two depend on the version itself, and their ranges do not overlap: from 30100000
        // on there is one extra word, from 10100001 up to 30000000 there are four counts, and
        // other versions have neither.
        if (version >= 30100000)
            ar << uint32_t(0);
        if (version >= 10100001 && version < 30000000)
            ar << int32_t(0) << int32_t(0) << int32_t(0) << int32_t(0);
        ar << flags << int32_t(17) << QStringLiteral("key") << QStringLiteral("name")
           << QStringLiteral("t61");
        if (generation >= 2)
            ar << QStringLiteral("t108");
        if (generation >= 3)
            ar << QStringLiteral("t119") << QStringLiteral("t120");
        if (generation >= 4)
            ar << QStringLiteral("t123");
        if (generation >= 6)
            ar << uint16_t(0); // no process block
        // The count of 5 must match the five values that follow. The last one, user, is read back
        // as textAt(4).
        ar << uint16_t(5) << QStringLiteral("slot text") << int32_t(4) << uint32_t(0) << int32_t(2)
           << QStringLiteral("user");
    });
}

TEST_F(CDictObjTest, OlderRecordsLoadIntoTheirFields)
{
    struct Case
    {
        uint32_t version;
        uint32_t storedFlags;
        uint32_t expectFlags;
        const char *t108;
        const char *t120;
        const char *t123;
    };
    // Up to 30300000 the stored flags are converted: 3 is 1 + 2, the 1 stays and 2 shifted by 7 is
    // 256, giving 257. Likewise 5 is 1 + 4 and becomes 1 + 512 = 513. From 30300001 on they are
    // taken as they are.
    const Case cases[] = {
        {30500000, 3, 3, "t108", "t120", "t123"},
        {30300001, 3, 3, "t108", "t120", "t123"},
        {30300000, 3, 257, "t108", "t120", "t123"}, // flag n moved up by 7, but the first
        {30200000, 5, 513, "t108", "t120", "t123"},
        {30100000, 1, 1, "t108", "t120", ""},
        {20100000, 0, 0, "t108", "", ""},
        {10100001, 0, 0, "", "", ""}, // with the counts of side-file texts
        {10000001, 0, 0, "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        // Must be in place before the load, which takes the layout from it, and ends with each
        // case.
        ProjectVersionScope version(c.version);
        CDictObj obj;
        EXPECT_TRUE(load(activityRecord(c.version, c.storedFlags),
                         [&](Archive &ar) { obj.Serialize(ar); }));
        EXPECT_EQ(obj.m_dictFlags, c.expectFlags);
        EXPECT_EQ(obj.m_number, 17);
        EXPECT_EQ(obj.key(), QStringLiteral("key"));
        EXPECT_EQ(obj.m_name, QStringLiteral("name"));
        EXPECT_EQ(obj.seldomText(CDictObj::Text61), QStringLiteral("t61"));
        EXPECT_EQ(obj.seldomText(CDictObj::Text108), QString::fromLatin1(c.t108));
        EXPECT_EQ(obj.seldomText(CDictObj::Text120), QString::fromLatin1(c.t120));
        EXPECT_EQ(obj.seldomText(CDictObj::Text123), QString::fromLatin1(c.t123));
        EXPECT_EQ(obj.GetAtrValueText(2001), QStringLiteral("slot text"));
        EXPECT_EQ(obj.m_values.textAt(4), QStringLiteral("user"));
        // Files before the block was stored get it rebuilt from the attributes;
        // a stored null block stays null.
        EXPECT_EQ(obj.block() != nullptr, c.version < 30400001);
    }
}

TEST_F(CDictObjTest, ProjectAndCompactRecordsRoundTrip)
{
    CDictObj *obj = newObj(d.activity, QStringLiteral("Plan"));
    obj->setKey(QStringLiteral("K1"));
    obj->setSeldomText(CDictObj::Text108, QStringLiteral("eight"));
    obj->setSeldomText(CDictObj::Text123, QStringLiteral("group"));
    obj->m_dictFlags = 0x81;
    obj->SetAtrValue(CObj::SetNoUndo, &doc, d.real, Variant::fromFloat(0.25f));
    ASSERT_NE(obj->block(), nullptr);

    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(obj); });
    CObj *read = nullptr;
    EXPECT_TRUE(load(bytes, [&](Archive &ar) { read = static_cast<CObj *>(ar.readObject()); }));
    ASSERT_NE(read, nullptr);
    // The object read back is not in the document's hands, so the test has to destroy it.
    std::unique_ptr<CObj> owner(read);
    ASSERT_TRUE(read->isKindOf(CDictObj::staticClass()));
    auto *back = static_cast<CDictObj *>(read);
    EXPECT_EQ(back->m_id, obj->m_id);
    EXPECT_EQ(back->m_number, obj->m_number);
    EXPECT_EQ(back->key(), obj->key());
    EXPECT_EQ(back->seldomText(CDictObj::Text108), obj->seldomText(CDictObj::Text108));
    EXPECT_EQ(back->seldomText(CDictObj::Text123), obj->seldomText(CDictObj::Text123));
    EXPECT_EQ(back->m_dictFlags, 0x81u);
    EXPECT_EQ(back->m_values, obj->m_values);
    ASSERT_NE(back->block(), nullptr);
    EXPECT_EQ(back->block()->runtimeClass(), obj->block()->runtimeClass());
    // Storing again gives the same bytes.
    EXPECT_EQ(store([&](Archive &ar) { ar.writeObject(back); }), bytes);

    // SerializeBody writes no class tag, so the reader has to supply an object of the right class.
    CDictObj compact;
    EXPECT_TRUE(load(store([&](Archive &ar) { obj->SerializeBody(ar); }),
                     [&](Archive &ar) { compact.SerializeBody(ar); }));
    EXPECT_EQ(compact.m_name, QStringLiteral("Plan"));
    EXPECT_EQ(compact.m_values, obj->m_values);
}

TEST_F(CDictObjTest, NewObjectsAreNumberedAndNamedByTheDocument)
{
    CDictObj *first = newObj(d.person, QString());
    CDictObj *second = newObj(d.person, QStringLiteral("Named"));
    EXPECT_NE(first->m_id, 0);
    EXPECT_EQ(second->m_id, first->m_id + 1);
    EXPECT_EQ(second->m_number, first->m_number + 1);
    EXPECT_EQ(second->m_name, QStringLiteral("Named"));
    EXPECT_TRUE(inDoc(first));

    // The type's short code answers 1040 and cannot be set.
    Variant code;
    ASSERT_TRUE(first->GetAtrValue(ModelState::typeCodeAtr(), code));
    EXPECT_EQ(code.stringValue(), QStringLiteral("PER"));
    EXPECT_EQ(first->SetAtrValue(CObj::SetNoUndo, &doc, ModelState::typeCodeAtr(),
                                 Variant::fromString(QStringLiteral("X"))),
              0);

    // A copy keeps the number and raises the counter to it.
    CDictObj *copy = nullptr;
    inTrx([&] { copy = first->CopyToObj(&doc, nullptr, 0, false); });
    EXPECT_EQ(copy->m_number, first->m_number);
    EXPECT_NE(copy->m_id, first->m_id);
}

// A failed check returns 0 and leaves the reason as the pending message: 35 for a missing number,
// 36 for a missing text key. Once the type asks for the text key only, setting it is enough,
// although m_number is still 0.
TEST_F(CDictObjTest, CheckKeyAsksForTheKeyOfItsType)
{
    CDictObj *obj = newObj(d.person, QStringLiteral("P"));
    obj->m_number = 0;
    EXPECT_EQ(obj->CheckKey(), 0);
    EXPECT_EQ(PendingMsgNumber(), 35u);
    d.person->setFlag(CObjType::FlagKeyText, true);
    d.person->setFlag(CObjType::FlagKeyNumber, false);
    EXPECT_EQ(obj->CheckKey(), 0);
    EXPECT_EQ(PendingMsgNumber(), 36u);
    obj->setKey(QStringLiteral("k"));
    EXPECT_EQ(obj->CheckKey(), 1);
}

} // namespace
