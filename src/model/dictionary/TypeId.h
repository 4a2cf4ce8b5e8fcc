#pragma once

#include <cstdint>

// Ids of the types the program itself relies on, named after their names in
// the dictionary source (res/dictionary/30-types.txt). A test holds every
// entry of Names against that source.
namespace TypeId {

enum : int32_t {
    Activity = 2,              // object type "Activity"
    OrgUnit = 3,               // object type "Organisation unit"
    UnitHierarchy = 5,         // relation type "Unit hierarchy"
    ActivityHierarchy = 7,     // relation type "Activity hierarchy"
    Project = 9,               // object type "Project": the one project object
    System = 10,               // object type "System": the one object of the settings
    OrgChart = 11,             // diagram type "Organisation chart"
    FlowDiagram = 12,          // diagram type "Flow diagram"
    CommunicationDiagram = 13, // diagram type "Communication diagram"
    MembershipLine = 18,       // line symbol type "Membership line"
    Application = 33,          // object type "Application"
    FlowObject = 34,           // object type "Flow"
    Product = 35,              // object type "Product"
    MessageFlow = 42,          // relation type "Message flow"
    Participation = 48,        // object type "Participation"
    ParticipationRel = 52,     // relation type "Participation"
    FlowRel = 56,              // relation type "Flow"
    TextBlock = 87,            // object type "Text block": no properties of its own
    DocumentRef = 101,         // object type "Document reference"
    ProgramTexts = 119,        // object type "Program texts"
    MatrixCell = 128,          // column symbol type "Responsibility matrix cell"
    Site = 142,                // object type "Site"
};

struct Name
{
    int32_t id;
    const char *name;
};

inline constexpr Name Names[] = {
    {Activity, "Activity"},
    {OrgUnit, "Organisation unit"},
    {UnitHierarchy, "Unit hierarchy"},
    {ActivityHierarchy, "Activity hierarchy"},
    {Project, "Project"},
    {System, "System"},
    {OrgChart, "Organisation chart"},
    {FlowDiagram, "Flow diagram"},
    {CommunicationDiagram, "Communication diagram"},
    {MembershipLine, "Membership line"},
    {Application, "Application"},
    {FlowObject, "Flow"},
    {Product, "Product"},
    {MessageFlow, "Message flow"},
    {Participation, "Participation"},
    {ParticipationRel, "Participation"},
    {FlowRel, "Flow"},
    {TextBlock, "Text block"},
    {DocumentRef, "Document reference"},
    {ProgramTexts, "Program texts"},
    {MatrixCell, "Responsibility matrix cell"},
    {Site, "Site"},
};

} // namespace TypeId

// A type's type code (its TYPE field).
namespace TypeCode {

enum : int32_t {
    Ordinary = 1, // ordinary object and relation types
    DiagramOrMatrix = 2,
    Intermediate = 3, // types whose objects stand for relations
    Hidden = 4,       // kept out of type lists: generic families, the project, the settings
    Symbol = 5,       // symbol types and text blocks
};

} // namespace TypeCode
