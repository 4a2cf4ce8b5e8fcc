#pragma once

#include <cstdint>

// Ids of the attribute types the program itself relies on, named after their
// codes in the dictionary source (res/dictionary/20-attributes.txt). A test
// holds every entry of Codes against that source.
namespace AtrId {

enum : int32_t {
    ObjType = 29,       // "OBJ_TYPE": the object's type, as a reference
    Status = 55,        // "STATUS": set by the analysis
    Created = 56,       // "CREATED"
    Updated = 57,       // "UPDATED"
    ShortDesc = 61,     // "SHORT_DESC"
    Number = 62,        // "NUMBER": external numeric id
    Key = 63,           // "KEY": external text id
    Root = 86,          // "ROOT"
    Source = 89,        // "SOURCE"
    Target = 90,        // "TARGET"
    Intermediate = 91,  // "INTERMEDIATE"
    Heading = 108,      // "HEADING"
    OwnSettings = 117,  // "OWN_SETTINGS": the explicit-setting flags word
    Remark = 119,       // "REMARK"
    Notes = 120,        // "NOTES"
    Group = 123,        // "GROUP"
    Flags = 1018,       // "FLAGS": flag word of a dictionary object
    TypeCode = 1040,    // "TYPE": short code of the object's type
    Role = 1042,        // "ROLE"
    Outcome = 1046,     // "OUTCOME": label of a decision outcome
};

struct Code
{
    int32_t id;
    const char *code;
};

inline constexpr Code Codes[] = {
    {ObjType, "OBJ_TYPE"}, {Status, "STATUS"},         {Created, "CREATED"},
    {Updated, "UPDATED"},  {ShortDesc, "SHORT_DESC"},  {Number, "NUMBER"},
    {Key, "KEY"},          {Root, "ROOT"},             {Source, "SOURCE"},
    {Target, "TARGET"},    {Intermediate, "INTERMEDIATE"}, {Heading, "HEADING"},
    {OwnSettings, "OWN_SETTINGS"}, {Remark, "REMARK"}, {Notes, "NOTES"},
    {Group, "GROUP"},      {Flags, "FLAGS"},           {TypeCode, "TYPE"},
    {Role, "ROLE"},        {Outcome, "OUTCOME"},
};

} // namespace AtrId
