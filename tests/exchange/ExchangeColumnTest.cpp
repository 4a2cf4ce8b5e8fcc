// The columns in which the data exchange sees a type: which attributes take
// part, and the reference columns of each shape of relation type.
#include "ExchangeColumn.h"

#include "ShippedDictionary.h"

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CDictRelType.h>
#include <CObjType.h>
#include <ExchangeLookups.h>

#include "TestClasses.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {
using Expected = std::vector<std::pair<int, QString>>;

class ExchangeColumnTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        QString error;
        m_scope = ShippedDictionary::install(&error);
        ASSERT_NE(m_scope, nullptr) << error.toStdString();
    }

    // The reference columns (kind 10 and above) of a type, in order.
    static Expected references(int32_t typeId)
    {
        Expected found;
        for (const ExchangeColumn &column : ExchangeColumns(FindObjTypeById(typeId))) {
            if (column.isReference())
                found.emplace_back(column.kind, column.name);
        }
        return found;
    }

    static QStringList attributeNames(const CObjType *type)
    {
        QStringList names;
        for (const ExchangeColumn &column : ExchangeColumns(type)) {
            if (!column.isReference())
                names.append(column.name);
        }
        return names;
    }

    std::unique_ptr<TypeDictionaryScope> m_scope;
};

TEST_F(ExchangeColumnTest, EachShapeOfRelationGivesItsReferenceColumns)
{
    // The position's participation (many-to-many between positions and activities).
    EXPECT_EQ(references(160), (Expected{{11, "POS_NUMBER_REF"},
                                         {12, "POS_KEY_REF"},
                                         {16, "ACT_NUMBER_ISREF"},
                                         {17, "ACT_KEY_ISREF"}}));
    // The participation object stands for the generic many-to-many relation 52:
    // its ends are named by type as well.
    EXPECT_EQ(references(48), (Expected{{10, "INO_TYPE_REF"},
                                        {11, "INO_NUMBER_REF"},
                                        {12, "INO_KEY_REF"},
                                        {15, "ACT_TYPE_ISREF"},
                                        {16, "ACT_NUMBER_ISREF"},
                                        {17, "ACT_KEY_ISREF"}}));
    // A position belongs to one unit (many-to-one, it is the source); a unit is
    // located at one location (many-to-one) and has one parent unit and one
    // managing position (one-to-many, it is the target).
    EXPECT_EQ(references(1), (Expected{{20, "MEM_NUMBER"}, {21, "MEM_KEY"}}));
    EXPECT_EQ(references(3), (Expected{{20, "ULO_NUMBER"},
                                       {21, "ULO_KEY"},
                                       {22, "UHI_NUMBER"},
                                       {23, "UHI_KEY"},
                                       {22, "MGT_NUMBER"},
                                       {23, "MGT_KEY"}}));
    // The location end of a many-to-one relation carries nothing.
    EXPECT_TRUE(references(123).empty());

    // One-to-one: neither end carries a column.
    auto *location = dynamic_cast<CDictRelType *>(FindObjTypeById(63));
    ASSERT_NE(location, nullptr);
    location->m_roles[0] = 1;
    location->m_roles[1] = 1;
    EXPECT_EQ(references(3),
              (Expected{{22, "UHI_NUMBER"}, {23, "UHI_KEY"}, {22, "MGT_NUMBER"}, {23, "MGT_KEY"}}));
    EXPECT_TRUE(references(123).empty());
}

TEST_F(ExchangeColumnTest, ReferenceColumnsNameTheirEndTypesAndKeyAttributes)
{
    const std::vector<ExchangeColumn> columns = ExchangeColumns(FindObjTypeById(48));
    ASSERT_GE(columns.size(), 6u);
    const ExchangeColumn &sourceType = columns[columns.size() - 6];
    EXPECT_EQ(sourceType.attr, FindAtrTypeById(1040, nullptr));
    EXPECT_EQ(sourceType.relatedType, FindObjTypeById(49));
    EXPECT_EQ(columns[columns.size() - 5].attr->m_id, 62);
    EXPECT_EQ(columns[columns.size() - 1].attr->m_id, 63);
    EXPECT_EQ(columns.back().relatedType, FindObjTypeById(2));
    // A one-end column's related type is the relation type itself.
    const std::vector<ExchangeColumn> position = ExchangeColumns(FindObjTypeById(1));
    EXPECT_EQ(position.back().relatedType, FindObjTypeById(58));
    EXPECT_EQ(position.back().attr, FindObjTypeById(3)->findAtr(63));
}

TEST_F(ExchangeColumnTest, AttributeFlagsDecideWhichAttributesTakePart)
{
    CObjType *person = FindObjTypeById(4);
    ASSERT_NE(person, nullptr);
    CAtrType *firstName = FindAtrTypeById(1077, nullptr);
    CAtrType *phone = FindAtrTypeById(1079, nullptr);
    CAtrType *shortDesc = FindAtrTypeById(61, nullptr);
    ASSERT_TRUE(firstName && phone && shortDesc);
    EXPECT_TRUE(attributeNames(person).contains(QStringLiteral("FIRST_NAME")));
    EXPECT_FALSE(attributeNames(person).contains(QStringLiteral("TYPE"))); // flags 0x10 only

    firstName->m_bin = 0x100 | 0x8; // excluded wins
    phone->m_bin = 0x4;             // exported, not written by an import
    shortDesc->m_bin = 0x8;
    const QStringList names = attributeNames(person);
    EXPECT_FALSE(names.contains(QStringLiteral("FIRST_NAME")));
    EXPECT_TRUE(names.contains(QStringLiteral("PHONE")));
    EXPECT_TRUE(names.contains(QStringLiteral("SHORT_DESC")));
    EXPECT_FALSE(IsImportableAttribute(phone));
    EXPECT_TRUE(IsImportableAttribute(shortDesc));
    // Attribute columns keep the order of the type's attribute list.
    EXPECT_LT(names.indexOf(QStringLiteral("SHORT_DESC")), names.indexOf(QStringLiteral("PHONE")));
}

TEST_F(ExchangeColumnTest, ExchangeTypesLeaveOutFamiliesTextBlocksAndRelationsWithObjects)
{
    std::vector<int32_t> ids;
    for (CObjType *type = FindNextExchangeType(nullptr, 33158, true, false); type;
         type = FindNextExchangeType(type, 33158, true, false))
        ids.push_back(type->m_id);
    for (int32_t never : {49, 50, 87, 138, 52, 56})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), never), 0) << never;
    for (int32_t offered : {1, 2, 3, 4, 48, 160})
        EXPECT_EQ(std::count(ids.begin(), ids.end(), offered), 1) << offered;
}
} // namespace
