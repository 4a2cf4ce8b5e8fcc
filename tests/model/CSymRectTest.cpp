/*
 * Checks the stored form of a rectangle symbol across its layouts, and its lookup by id. Current
 * records come from writeObject, while older or odd ones are put together by hand behind a class
 * header and read back through the same archive path. Element types are stored as ids and resolved
 * against the fixture's dictionary, so the fixture must exist before a record is read.
 */
#include "CSymRect.h"

#include "CDictObjType.h"
#include "CLijnstuk.h"
#include "DictVersions.h"
#include "LayoutTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using LayoutTest::DictFixture;
using LayoutTest::load;
using LayoutTest::store;

// A CSymRect record as the first object of an archive, with the given schema.
static QByteArray taggedRecord(uint16_t schema, const std::function<void(Archive &)> &body)
{
    return store([&](Archive &ar) {
        // The header of an archive's first object: the new-class mark 0xFFFF, the schema, the name
        // length 8, then the eight letters. A wrong length would shift the rest of the record.
        ar << uint16_t(0xFFFF) << schema << uint16_t(8);
        ar.writeBytes("CSymRect", 8);
        body(ar);
    });
}

TEST(CSymRectTest, RoundTripResolvesElementTypes)
{
    DictFixture fx;
    auto type = std::make_unique<CDictObjType>();
    type->m_id = 5;
    CObjType *person = fx.add(std::move(type), fx.dict().ObjTypeList);

    CSymRect sym;
    sym.m_id = 12;
    sym.m_roundness = 30;
    sym.m_name = QStringLiteral("Rounded box");
    // This is 0x43: a bit above the lowest two must survive the round trip as well.
    sym.m_bin = 3 | 0x40;
    sym.m_elementTypes = {person};
    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(&sym); });
    CSymRect *read = nullptr;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { read = ar.readObjectAs<CSymRect>(); }), 0);
    std::unique_ptr<CSymRect> back(read);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_id, 12);
    EXPECT_EQ(back->m_roundness, 30);
    EXPECT_EQ(back->m_name, sym.m_name);
    EXPECT_EQ(back->m_bin, 0x43u);
    EXPECT_EQ(back->m_elementTypes, std::vector<CObjType *>{person});
    EXPECT_EQ(store([&](Archive &ar) { ar.writeObject(back.get()); }), bytes);

    // An element type id that names no type gives no entry.
    const QByteArray unknown = taggedRecord(1, [](Archive &ar) {
        // The count 2 is followed by the ids 99 and 5. Id 99 is skipped and not kept as a null, so
        // the list holds person alone.
        ar << int32_t(1) << int32_t(0) << QStringLiteral("Box") << uint32_t(2) << int32_t(2)
           << int32_t(99) << int32_t(5);
    });
    load(unknown, [&](Archive &ar) { back.reset(ar.readObjectAs<CSymRect>()); });
    EXPECT_EQ(back->m_elementTypes, std::vector<CObjType *>{person});
}

TEST(CSymRectTest, SchemaZeroHasNoElementTypes)
{
    DictFixture fx;
    const QByteArray bytes = taggedRecord(0, [](Archive &ar) {
        // Id, roundness, name and flags end the record; no count of element types follows.
        ar << int32_t(7) << int32_t(4) << QStringLiteral("Oval") << uint32_t(2);
    });
    std::unique_ptr<CSymRect> sym;
    EXPECT_EQ(load(bytes, [&](Archive &ar) { sym.reset(ar.readObjectAs<CSymRect>()); }), 0);
    ASSERT_TRUE(sym);
    EXPECT_EQ(sym->m_id, 7);
    EXPECT_EQ(sym->m_name, QStringLiteral("Oval"));
    EXPECT_TRUE(sym->m_elementTypes.empty());
}

TEST(CSymRectTest, OldestFilesBuildFlagsAndDropTheirDrawing)
{
    struct Case
    {
        int32_t a, b;
        uint32_t bin;
    };
    // A nonzero a sets bit 0, bit 1 is set in all three cases, and b leaves no trace: 1 and 0 give
    // 3, 0 and 9 give 2.
    for (const Case &c : {Case{0, 0, 2u}, Case{1, 0, 3u}, Case{0, 9, 2u}}) {
        DictFixture fx(DictVersions::Flags - 1);
        CLijnstuk drawing(2);
        const QByteArray bytes = taggedRecord(0, [&](Archive &ar) {
            ar << int32_t(3) << int32_t(0) << QStringLiteral("Box") << c.a << c.b;
            // The drawing holds a real element, so the reader has to get past a whole object and
            // not just a zero count.
            ar.writeCount(1);
            ar.writeObject(&drawing);
        });
        std::unique_ptr<CSymRect> sym;
        EXPECT_EQ(load(bytes, [&](Archive &ar) { sym.reset(ar.readObjectAs<CSymRect>()); }), 0);
        ASSERT_TRUE(sym);
        EXPECT_EQ(sym->m_bin, c.bin) << c.a << " " << c.b;
    }
}

TEST(CSymRectTest, LookupAnswersNoneForZero)
{
    DictFixture fx;
    // A symbol with id 0 is really in the list, so the null answer below is a rule of the lookup
    // and not a plain miss.
    fx.add(std::make_unique<CSymRect>(), fx.dict().SymRectList); // id 0
    auto sym = std::make_unique<CSymRect>();
    sym->m_id = 4;
    CSymRect *four = fx.add(std::move(sym), fx.dict().SymRectList);
    EXPECT_EQ(FindSymRectById(0), nullptr);
    EXPECT_EQ(FindSymRectById(4), four);
    EXPECT_EQ(FindSymRectById(5), nullptr);
    // Id 4 was found just before, so the null after this call comes from the emptied list.
    DeleteSymRectList();
    EXPECT_EQ(FindSymRectById(4), nullptr);
}
