#pragma once

#include <cstdint>

// The object and relation types of the dictionary that the project tree
// treats apart, by their ids.
namespace TreeTypeIds {
enum : int32_t {
    Project = 9,
    InfoSystem = 32,
    Application = 33,
    Flow = 34,
    FlowAlt = 41,
    Site = 142,
    RelInfoSystem = 38,
    RelProduct = 39,
    RelProductAlt = 43,
    RelParticipant = 52,
    RelFlow = 56,
    RelFlowAlt = 139,
};

// The relations shown by their intermediate object.
inline bool isFlowRelation(int32_t relTypeId)
{
    return relTypeId == RelFlow || relTypeId == RelFlowAlt;
}
// The objects that stand for a flow or a communication between two ends.
inline bool isFlowObject(int32_t typeId)
{
    return typeId == Flow || typeId == FlowAlt;
}
} // namespace TreeTypeIds
