/*
 * Checks the default values that an object type holds for its attributes: lookup, storing,
 * ordering and archiving. The tests fill the list behind `atrTypeDefs()` by hand or through
 * `SetObjTypeAtrDefault`, then inspect the entries directly or ask `GetObjTypeAtrDefault`. The
 * attributes are made in the fixture's dictionary, because a definition read from an archive finds
 * an ordinary attribute there by its id.
 */
#include "CAtrTypeDef.h"

#include "AttrArchiveUtil.h"
#include "CAtrType.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "DictRecordFixture.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

using namespace AttrArchiveUtil;

namespace {

class CAtrTypeDefTest : public DictRecordFixture
{
protected:
    CAtrType *addAtr(int32_t id, int32_t seqNr)
    {
        CAtrType *atr = TypeDictTest::addBareAtr(dict(), id);
        atr->m_seqNr = seqNr;
        return atr;
    }
    // Appends without sorting or looking for duplicates, so a test can build a list with equal
    // types or in an arbitrary order.
    static void addDef(AtrTypeDefList &list, CAtrType *atr, int32_t type, const Variant &value)
    {
        auto def = std::make_unique<CAtrTypeDef>();
        def->setAttr(atr);
        def->m_type = type;
        def->m_default = value;
        list.push_back(std::move(def));
    }
};

TEST_F(CAtrTypeDefTest, DefaultLookupByDefinitionType)
{
    CAtrType *atr = addAtr(1, 10);
    CAtrType *other = addAtr(2, 10);
    CObjType type;
    AtrTypeDefList &defs = type.atrTypeDefs();
    addDef(defs, atr, 0, Variant::fromLong(0));
    addDef(defs, other, 9, Variant::fromLong(9));
    addDef(defs, atr, 1, Variant::fromLong(1));
    addDef(defs, atr, 3, Variant::fromLong(3));
    addDef(defs, atr, 3, Variant::fromLong(33)); // the first of equal types wins
    addDef(defs, atr, -5, Variant::fromLong(-5));

    struct Case
    {
        int32_t defTypeIn;
        bool found;
        int32_t value;
        int32_t defTypeOut;
    };
    // Type 0 has an entry, yet asking for 0 gives the entry with the highest type, 3. Type 2 has
    // no entry and falls back the same way. The type actually used is written back to `defType`: 2
    // goes in, 3 comes out.
    const Case cases[] = {
        {0, true, 3, 3}, {2, true, 3, 3},    {1, true, 1, 1},
        {3, true, 3, 3}, {-5, true, -5, -5}, // asked for exactly
        {9, true, 3, 3},                     // 9 belongs to another attribute
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.defTypeIn);
        // Starts with a text that no entry holds, so a lookup that leaves `out` untouched is
        // noticed.
        Variant out = Variant::fromString(QStringLiteral("stale"));
        int32_t defType = c.defTypeIn;
        EXPECT_EQ(GetObjTypeAtrDefault(&type, atr, out, defType), c.found);
        EXPECT_EQ(out, Variant::fromLong(c.value));
        EXPECT_EQ(defType, c.defTypeOut);
    }

    // Only a TYPE 0 entry, or none: nothing, an empty value and type 0.
    CObjType bare;
    addDef(bare.atrTypeDefs(), atr, 0, Variant::fromLong(7));
    Variant out = Variant::fromLong(1);
    int32_t defType = 4;
    EXPECT_FALSE(GetObjTypeAtrDefault(&bare, atr, out, defType));
    EXPECT_TRUE(out.isEmpty());
    EXPECT_EQ(defType, 0);
}

TEST_F(CAtrTypeDefTest, SetDefaultStoresInOrderAndSkipsTheValueInForce)
{
    CAtrType *late = addAtr(1, 30);
    CAtrType *early = addAtr(2, 10);
    CAtrType *middle = addAtr(3, 20);
    CObjType type;
    AtrTypeDefList &defs = type.atrTypeDefs();

    EXPECT_TRUE(SetObjTypeAtrDefault(&type, late, Variant::fromLong(1), 20));
    EXPECT_TRUE(SetObjTypeAtrDefault(&type, early, Variant::fromLong(2), 20));
    EXPECT_TRUE(SetObjTypeAtrDefault(&type, middle, Variant::fromLong(3), 20));
    // Entries are ordered by the attribute's sequence number, then by definition type. Sequence
    // numbers 30, 10, 20, 20 go in and end up as 10, 20, 20, 30, with type 5 ahead of type 20 for
    // `middle`.
    EXPECT_TRUE(SetObjTypeAtrDefault(&type, middle, Variant::fromLong(4), 5));
    ASSERT_EQ(defs.size(), 4u);
    EXPECT_EQ(defs[0]->m_attr, early);
    EXPECT_EQ(defs[1]->m_attr, middle);
    EXPECT_EQ(defs[1]->m_type, 5);
    EXPECT_EQ(defs[2]->m_attr, middle);
    EXPECT_EQ(defs[2]->m_type, 20);
    EXPECT_EQ(defs[3]->m_attr, late);

    // The value in force: nothing changes.
    EXPECT_FALSE(SetObjTypeAtrDefault(&type, late, Variant::fromLong(1), 20));
    EXPECT_EQ(defs.size(), 4u);
    // Another value for an existing entry changes that entry.
    EXPECT_TRUE(SetObjTypeAtrDefault(&type, late, Variant::fromString(QStringLiteral("x")), 20));
    EXPECT_EQ(defs.size(), 4u);
    EXPECT_EQ(defs[3]->m_default, Variant::fromString(QStringLiteral("x")));
    EXPECT_EQ(defs[3]->m_idRef, 0);
}

// The sequence numbers 10, 20, 10, 5 go in one at a time. The second 10 lands behind the first, so
// attributes with equal numbers keep the order in which they were inserted.
TEST_F(CAtrTypeDefTest, AttributeTypesInsertAfterEqualSequenceNumbers)
{
    CAtrType *a10 = addAtr(1, 10);
    CAtrType *b20 = addAtr(2, 20);
    CAtrType *c10 = addAtr(3, 10);
    CAtrType *d5 = addAtr(4, 5);
    std::vector<CAtrType *> list;
    for (CAtrType *atr : {a10, b20, c10, d5})
        InsertAtrTypeBySeqnr(list, atr);
    EXPECT_EQ(list, (std::vector<CAtrType *>{d5, a10, c10, b20}));
}

TEST_F(CAtrTypeDefTest, RoundTripLooksTheAttributeUpAndKeepsUnknownIds)
{
    CAtrType *atr = addAtr(77, 1);
    CAtrTypeDef def;
    def.setAttr(atr);
    def.m_type = 20;
    def.m_default = Variant::fromString(QStringLiteral("Standaard"));
    CAtrTypeDef unknown;
    // No attribute has this id, so `m_attr` stays null after loading and the id itself must be
    // kept for writing.
    unknown.m_attrId = 4242;
    unknown.m_default = Variant::fromDouble(2.5);
    CAtrTypeDef builtin;
    // Not added to the dictionary either, but this id resolves to the attribute that `ModelState`
    // supplies.
    builtin.m_attrId = 1040;

    const QByteArray bytes = store([&](Archive &ar) {
        ar.writeObject(&def);
        ar.writeObject(&unknown);
        ar.writeObject(&builtin);
    });
    std::unique_ptr<CAtrTypeDef> read[3];
    EXPECT_TRUE(load(bytes, [&](Archive &ar) {
        for (auto &r : read)
            r.reset(ar.readObjectAs<CAtrTypeDef>());
    }));
    EXPECT_EQ(read[0]->m_attr, atr);
    EXPECT_EQ(read[0]->m_type, 20);
    EXPECT_EQ(read[0]->m_default, def.m_default);
    EXPECT_EQ(read[1]->m_attr, nullptr);
    EXPECT_EQ(read[2]->m_attr, ModelState::typeCodeAtr());

    const QByteArray again = store([&](Archive &ar) {
        for (auto &r : read)
            ar.writeObject(r.get());
    });
    // Equal bytes prove that id 4242 was written from the stored id and not from the null
    // `m_attr`.
    EXPECT_EQ(again, bytes);
}

} // namespace
