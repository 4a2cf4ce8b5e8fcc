// The diagram-kind tool tables: which tool places which symbol type, and which
// line kinds a line-symbol type may take.
#include "ToolTables.h"

#include "CDiagRelLineType.h"
#include "CDiagRelType.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "TypeDictionary.h"

#include "ShippedDictionary.h"

#include "TestClasses.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

namespace {

// A dictionary holding just the types that a test names, with the tables filled.
class ToolTablesTest : public ::testing::Test
{
protected:
    ToolTablesTest() : m_scope(std::make_unique<TypeDictionary>()) { InitDiagramToolTables(); }
    ~ToolTablesTest() override { FreeDiagramToolTables(); }

    CObjType *addType(int32_t id) { return TypeDictTest::addBareType(m_scope.dictionary(), id); }

    TypeDictionaryScope m_scope;
};

TEST_F(ToolTablesTest, FillsBothTablesOnceInOrder)
{
    ASSERT_EQ(DiagramToolRecords().size(), 15u);
    ASSERT_EQ(DiagramLineKindRecords().size(), 25u);
    EXPECT_EQ(DiagramToolRecords().front().typeId, 91);
    EXPECT_EQ(DiagramToolRecords().back().typeId, 131);
    EXPECT_EQ(DiagramLineKindRecords()[1].relTypeId, 112);
    EXPECT_EQ(DiagramLineKindRecords()[1].kinds.size(), 9u);
    EXPECT_EQ(DiagramLineKindRecords().back().relTypeId, 141);

    // Filling again (a second start-up in one process) does not double them.
    InitDiagramToolTables();
    EXPECT_EQ(DiagramToolRecords().size(), 15u);
    EXPECT_EQ(DiagramLineKindRecords().size(), 25u);

    FreeDiagramToolTables();
    EXPECT_TRUE(DiagramToolRecords().empty());
    EXPECT_TRUE(DiagramLineKindRecords().empty());
}

TEST_F(ToolTablesTest, FindToolTypeMatchesCommandOrAlternativeOfThatDiagramType)
{
    CObjType *orgChart = addType(11);
    CObjType *flow = addType(12);
    CObjType *unitDiagram = addType(13);
    CObjType *textBlockFlow = addType(88);
    CObjType *textBlockUnit = addType(90);
    CObjType *orgUnit = addType(14);
    CObjType *activity = addType(24);

    EXPECT_EQ(FindToolType(flow, 33033), textBlockFlow); // the alternative
    EXPECT_EQ(FindToolType(flow, 33093), textBlockFlow); // the command
    EXPECT_EQ(FindToolType(unitDiagram, 33093), textBlockUnit);
    EXPECT_EQ(FindToolType(orgChart, 33026), orgUnit);
    EXPECT_EQ(FindToolType(orgChart, 33025), orgUnit);
    EXPECT_EQ(FindToolType(flow, 33029), activity);
    // Text block 91 of the org chart is not in this dictionary.
    EXPECT_EQ(FindToolType(orgChart, 33093), nullptr);
    // A command the diagram type does not offer, a diagram type with no tools.
    EXPECT_EQ(FindToolType(orgChart, 33030), nullptr);
    EXPECT_EQ(FindToolType(activity, 33029), nullptr);
    EXPECT_EQ(FindToolType(nullptr, 33029), nullptr);
    // 0 marks a missing alternative and never finds a tool.
    EXPECT_EQ(FindToolType(flow, 0), nullptr);
}

TEST_F(ToolTablesTest, FindToolCommandIgnoresTheDiagramType)
{
    const struct
    {
        int32_t typeId;
        int32_t command;
    } cases[] = {
        {88, 33093}, {14, 33025}, {22, 33029}, {24, 33029}, {131, 33028},
        {37, 33036}, {12, 0},     {93, 0},     {999, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FindToolCommand(addType(c.typeId)), c.command) << "type " << c.typeId;
    EXPECT_EQ(FindToolCommand(nullptr), 0);
}

TEST_F(ToolTablesTest, IsLineKindAllowedTakesTheFirstRecordOfTheLineType)
{
    const struct
    {
        int32_t relTypeId;
        int32_t kind;
        bool allowed;
    } cases[] = {
        {18, 14, true},   {18, 2, false},  {17, 2, true},    {112, 18, true},
        {112, 22, false}, {23, 12, true},  {23, 2, false},   {93, 22, true},
        {29, 22, true},   {141, 22, true}, {141, 12, false}, {24, 22, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(IsLineKindAllowed(addType(c.relTypeId), c.kind), c.allowed)
            << "type " << c.relTypeId << " kind " << c.kind;
    }
    EXPECT_FALSE(IsLineKindAllowed(nullptr, 22));
}

// Every symbol type the tables name is in the shipped dictionary, as a symbol
// type of the diagram type its record names (line types for the line kinds).
TEST(ToolTablesShipped, NameSymbolTypesOfTheirDiagramTypes)
{
    TestClasses::registerAll();
    QString error;
    std::unique_ptr<TypeDictionary> dict = ShippedDictionary::read(&error);
    ASSERT_NE(dict, nullptr) << error.toStdString();
    TypeDictionaryScope scope(std::move(dict));
    InitDiagramToolTables();

    const auto symbolTypeOf = [](int32_t id, int32_t diagTypeId) -> const CDiagRelType * {
        const CObjType *type = FindObjTypeById(id);
        if (!type || !type->isKindOf(CDiagRelType::staticClass()))
            return nullptr;
        const auto *symbolType = static_cast<const CDiagRelType *>(type);
        const CObjType *diagType = symbolType->m_diagType;
        return diagType && diagType->m_id == diagTypeId ? symbolType : nullptr;
    };
    for (const ToolRecord &record : DiagramToolRecords()) {
        EXPECT_NE(symbolTypeOf(record.typeId, record.diagTypeId), nullptr)
            << "tool type " << record.typeId << " on " << record.diagTypeId;
    }
    for (const LineKindRecord &record : DiagramLineKindRecords()) {
        const CDiagRelType *type = symbolTypeOf(record.relTypeId, record.diagTypeId);
        EXPECT_TRUE(type && type->isKindOf(CDiagRelLineType::staticClass()))
            << "line type " << record.relTypeId << " on " << record.diagTypeId;
    }
    FreeDiagramToolTables();
}

TEST(ToolTablesEmpty, LookupsFindNothingBeforeFilling)
{
    FreeDiagramToolTables();
    CObjType flow;
    flow.m_id = 12;
    CObjType line;
    line.m_id = 93;
    EXPECT_EQ(FindToolType(&flow, 33029), nullptr);
    EXPECT_EQ(FindToolCommand(&line), 0);
    EXPECT_FALSE(IsLineKindAllowed(&line, 22));
}

} // namespace
