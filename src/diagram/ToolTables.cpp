/*
 * Holds the tool and line-kind tables in one static object that the filling, emptying and lookup
 * functions share. InitDiagramToolTables copies the constant tool rows and expands the grouped
 * line kinds into one record per line-symbol type; until then the lookups scan empty vectors.
 * DiagramToolRecords and DiagramLineKindRecords return references to the live vectors, so pointers
 * and iterators into them do not survive a refill or emptying.
 */
#include "ToolTables.h"

#include "CObjType.h"

#include <algorithm>
#include <initializer_list>

namespace {

// Tool commands of the diagram editor.
enum ToolCommand : int32_t {
    CmdAddLineUnit = 33025,
    CmdAddStaffUnit = 33026,
    CmdAddUnitPosition = 33027,
    CmdAddPosition = 33028,
    CmdAddActivity = 33029,
    CmdAddDecision = 33030,
    CmdAddStart = 33031,
    CmdAddEnd = 33032,
    CmdAddRelation = 33033,
    CmdAddOrgUnit = 33035,
    CmdAddProduct = 33036,
    CmdAddConnection = 33037,
    CmdAddTextBlock = 33093,
};

// Diagram types.
constexpr int32_t OrgChart = 11;
constexpr int32_t FlowDiagram = 12;
constexpr int32_t UnitDiagram = 13;
constexpr int32_t ActivityTree = 21;

// A command can stand under several diagram types: CmdAddActivity places type 22 on an
// ActivityTree but 24 on a FlowDiagram, which is why FindToolType needs the diagram type.
constexpr ToolRecord toolTable[] = {
    {OrgChart, 91, CmdAddTextBlock, CmdAddRelation},
    {OrgChart, 14, CmdAddLineUnit, CmdAddStaffUnit},
    {OrgChart, 15, CmdAddUnitPosition, 0},
    {ActivityTree, 89, CmdAddTextBlock, CmdAddRelation},
    {ActivityTree, 22, CmdAddActivity, 0},
    {FlowDiagram, 88, CmdAddTextBlock, CmdAddRelation},
    {FlowDiagram, 24, CmdAddActivity, 0},
    {FlowDiagram, 25, CmdAddDecision, 0},
    {FlowDiagram, 71, CmdAddStart, 0},
    {FlowDiagram, 100, CmdAddEnd, 0},
    {FlowDiagram, 72, CmdAddConnection, 0},
    {FlowDiagram, 37, CmdAddProduct, 0},
    {UnitDiagram, 90, CmdAddTextBlock, CmdAddRelation},
    {UnitDiagram, 44, CmdAddOrgUnit, 0},
    {UnitDiagram, 131, CmdAddPosition, 0},
};

// One group of line-kind records: each line-symbol type of the list gets its
// own record with the same kinds.
struct LineKindGroup
{
    int32_t diagTypeId;
    // An initializer_list does not own its elements; these last only as long as the groups array,
    // hence the vector copy made for each record.
    std::initializer_list<int32_t> relTypeIds;
    std::initializer_list<int32_t> kinds;
};

struct Tables
{
    std::vector<ToolRecord> tools;
    std::vector<LineKindRecord> lineKinds;
};

// Created on the first call, so use does not depend on the initialization order of other statics.
Tables &tables()
{
    static Tables instance;
    return instance;
}

} // namespace

void InitDiagramToolTables()
{
    // Needed because the line kinds are appended below; without it a second call would double
    // them.
    FreeDiagramToolTables();
    Tables &t = tables();
    t.tools.assign(std::begin(toolTable), std::end(toolTable));

    const LineKindGroup groups[] = {
        {OrgChart, {17, 112}, {2, 3, 12, 13, 14, 15, 16, 17, 18}},
        {OrgChart, {18}, {14}},
        {ActivityTree, {23}, {12, 13, 14, 15, 16, 17, 18}},
        {FlowDiagram, {29, 74, 28, 73, 80, 79, 81, 82, 75, 76, 77, 78, 83, 84, 85, 93}, {22}},
        {UnitDiagram, {45, 135, 136, 137, 141}, {22}},
    };
    // The first group, with two type ids and nine kinds, becomes two records of nine kinds each.
    for (const LineKindGroup &group : groups) {
        for (const int32_t relTypeId : group.relTypeIds)
            t.lineKinds.push_back({group.diagTypeId, relTypeId, std::vector<int32_t>(group.kinds)});
    }
}

void FreeDiagramToolTables()
{
    Tables &t = tables();
    t.tools.clear();
    t.lineKinds.clear();
}

const std::vector<ToolRecord> &DiagramToolRecords()
{
    return tables().tools;
}

const std::vector<LineKindRecord> &DiagramLineKindRecords()
{
    return tables().lineKinds;
}

CObjType *FindToolType(const CObjType *diagType, int32_t command)
{
    // Command 0 stands for "no alternative" in the table, never for a tool.
    if (!diagType || command == 0)
        return nullptr;
    for (const ToolRecord &record : tables().tools) {
        // Both commands of a row lead to the same type: 33025 and 33026 each give type 14 on an
        // OrgChart.
        if (record.diagTypeId == diagType->m_id
            && (record.command == command || record.altCommand == command))
            return FindObjTypeById(record.typeId);
    }
    return nullptr;
}

// Returns the main command even where the row has an alternative: type 14 gives 33025, not 33026.
// Each type id has a single row in toolTable, so ignoring the diagram type is unambiguous; a
// repeated id would make row order matter.
int32_t FindToolCommand(const CObjType *type)
{
    if (!type)
        return 0;
    for (const ToolRecord &record : tables().tools) {
        if (record.typeId == type->m_id)
            return record.command;
    }
    return 0;
}

bool IsLineKindAllowed(const CObjType *relType, int32_t lineKind)
{
    if (!relType)
        return false;
    for (const LineKindRecord &record : tables().lineKinds) {
        // The first record with this type settles the answer, even when it lacks the kind: type 18
        // allows 14, and 12 gives false.
        if (record.relTypeId == relType->m_id)
            return std::find(record.kinds.begin(), record.kinds.end(), lineKind)
                   != record.kinds.end();
    }
    return false;
}
