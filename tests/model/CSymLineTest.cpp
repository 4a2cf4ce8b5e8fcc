/*
 * Checks how a line symbol is stored, read back and looked up by id. The first test writes a
 * symbol whose element type is held in the fixture's dictionary, then compares fields and bytes
 * after reading. The second feeds a hand-written record in an older layout straight to Serialize.
 */
#include "CSymLine.h"

#include "CDiagRelLineType.h"
#include "DictVersions.h"
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

using LayoutTest::DictFixture;
using LayoutTest::load;
using LayoutTest::store;

TEST(CSymLineTest, RoundTripAndLookup)
{
    DictFixture fx;
    auto type = std::make_unique<CDiagRelLineType>();
    type->m_id = 17;
    CObjType *lineType = fx.add(std::move(type), fx.dict().ObjTypeList);
    auto sym = std::make_unique<CSymLine>();
    sym->m_id = 2;
    sym->m_name = QStringLiteral("Dashed");
    sym->m_bin = 1;
    sym->m_elementTypes = {lineType};
    CSymLine *dashed = fx.add(std::move(sym), fx.dict().SymLineList);

    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(dashed); });
    std::unique_ptr<CSymLine> back;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { back.reset(ar.readObjectAs<CSymLine>()); }), 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_name, QStringLiteral("Dashed"));
    EXPECT_EQ(back->m_bin, 1u);
    EXPECT_EQ(back->m_elementTypes, std::vector<CObjType *>{lineType});
    EXPECT_EQ(store([&](Archive &ar) { ar.writeObject(back.get()); }), bytes);

    EXPECT_EQ(FindSymLineById(0), nullptr);
    EXPECT_EQ(FindSymLineById(2), dashed);
}

TEST(CSymLineTest, OldestRecordDropsAWordAndTheDrawing)
{
    DictFixture fx(DictVersions::Flags - 1);
    const QByteArray bytes = store([](Archive &ar) {
        // In order: the id, a word that is read and dropped, the name, and two numbers that end up
        // as flags: 1 and 1 give m_bin 3.
        ar << int32_t(6) << int32_t(12345) << QStringLiteral("Thick") << int32_t(1) << int32_t(1);
        // A drawing without elements still takes up its count in the record.
        ar.writeCount(0);
        ar << int32_t(0); // element types: read on its own, the record is of the current schema
    });
    CSymLine sym;
    // A leftover entry, so that the empty list checked below shows Serialize clearing what was
    // there before.
    sym.m_elementTypes.push_back(nullptr);
    EXPECT_EQ(load(bytes, [&](Archive &ar) { sym.Serialize(ar); }), 0);
    EXPECT_TRUE(sym.m_elementTypes.empty());
    EXPECT_EQ(sym.m_id, 6);
    EXPECT_EQ(sym.m_name, QStringLiteral("Thick"));
    EXPECT_EQ(sym.m_bin, 3u);
}
