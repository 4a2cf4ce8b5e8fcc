#pragma once

#include <cstdint>
#include <vector>

class CObjType;

// The program's two built-in tables about diagram kinds: which tool command
// places which symbol type on which diagram type, and which line kinds each
// line-symbol type may take. Both hold symbol-type ids (a tool places a symbol
// type; a line's type is its symbol type), and every lookup walks a table from
// its head and answers with the first match.
//
// Filled once at start-up, after the type dictionary is read; emptied at exit.
// Before filling, every lookup finds nothing.

struct ToolRecord
{
    int32_t diagTypeId = 0;
    int32_t typeId = 0;
    int32_t command = 0;
    int32_t altCommand = 0; // 0 when none
};

struct LineKindRecord
{
    int32_t diagTypeId = 0;
    int32_t relTypeId = 0;
    std::vector<int32_t> kinds;
};

// Fills both tables; filling again starts from empty tables, so the records
// never stand twice.
void InitDiagramToolTables();
// Empties both tables.
void FreeDiagramToolTables();

const std::vector<ToolRecord> &DiagramToolRecords();
const std::vector<LineKindRecord> &DiagramLineKindRecords();

// The type that `command` (as the tool's command or its alternative) places on
// diagrams of `diagType`, looked up in the current dictionary; null when no
// record matches or the dictionary lacks the type.
CObjType *FindToolType(const CObjType *diagType, int32_t command);
// The command of the first record for `type`, whatever its diagram type;
// 0 when none (and for no type).
int32_t FindToolCommand(const CObjType *type);
// Whether the first record for the line-symbol type `relType`, whatever its
// diagram type, lists `lineKind`; false when no record matches.
bool IsLineKindAllowed(const CObjType *relType, int32_t lineKind);
