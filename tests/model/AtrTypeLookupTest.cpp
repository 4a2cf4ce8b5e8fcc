/*
 * Checks looking up an attribute type by id, by code and by kind, either in one object type's list
 * or, with a null type, in the global one. A single test fills a scoped dictionary and a type
 * whose entries overlap on purpose, then asks all three functions about them. The overlaps show
 * which of two candidates is given and that id 1040 bypasses both lists.
 */
#include "AtrTypeLookup.h"

#include "CAtrType.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(AtrTypeLookupTest, ByIdCodeAndKindInTypeOrGlobalList)
{
    ModelState::reset();
    TypeDictionaryScope scope(std::make_unique<TypeDictionary>());
    TypeDictionary &dict = TypeDictionary::current();
    auto add = [&](int32_t id, const char *code, int32_t metaType) {
        CAtrType *atr = TypeDictTest::addBareAtr(dict, id, QString::fromLatin1(code));
        atr->m_metaType = metaType;
        return atr;
    };
    CAtrType *globalOnly = add(5, "FIVE", 2);
    CAtrType *shared = add(6, "SIX", 3);
    CAtrType *fake1040 = add(1040, "TYPE_COPY", 0);
    CAtrType *typeOwn = add(6, "SIX", 2); // a second 6, only in the type's list
    CObjType type;
    // The order matters: typeOwn goes in before shared, so a lookup of 6 in the type shows that
    // the earlier entry is taken.
    type.appendAtrType(typeOwn);
    type.appendAtrType(fake1040);
    type.appendAtrType(shared);

    EXPECT_EQ(FindAtrTypeById(0, nullptr), nullptr);
    EXPECT_EQ(FindAtrTypeById(5, nullptr), globalOnly);
    // With a type given, its list alone counts: 5 is in the global list, yet there is no falling
    // back to it.
    EXPECT_EQ(FindAtrTypeById(5, &type), nullptr);
    EXPECT_EQ(FindAtrTypeById(6, nullptr), shared);
    EXPECT_EQ(FindAtrTypeById(6, &type), typeOwn);
    // 1040 is always the built-in entry.
    EXPECT_EQ(FindAtrTypeById(1040, &type), ModelState::typeCodeAtr());
    EXPECT_EQ(FindAtrTypeById(1040, nullptr), ModelState::typeCodeAtr());

    EXPECT_EQ(FindAtrTypeByCode(QString(), nullptr), nullptr);
    EXPECT_EQ(FindAtrTypeByCode(QStringLiteral("TYPE"), &type), ModelState::typeCodeAtr());
    // Codes compare with case, for the built-in entry too.
    EXPECT_EQ(FindAtrTypeByCode(QStringLiteral("type"), nullptr), nullptr);
    EXPECT_EQ(FindAtrTypeByCode(QStringLiteral("SIX"), &type), typeOwn);
    EXPECT_EQ(FindAtrTypeByCode(QStringLiteral("five"), nullptr), nullptr);

    // Kind 0 finds nothing, although fake1040 in this list has meta type 0.
    EXPECT_EQ(FindAtrTypeByKind(0, &type), nullptr);
    EXPECT_EQ(FindAtrTypeByKind(3, &type), shared);
    EXPECT_EQ(FindAtrTypeByKind(2, nullptr), globalOnly);
}

} // namespace
