#pragma once

#include <cstdint>

// Numbers of the message catalogue (res/messages.txt) that several parts of
// the program show.
namespace MessageId {
constexpr uint32_t Cancelled = 6;   // "Selection cancelled."
constexpr uint32_t Unexpected = 41; // "An unexpected error occurred; the action has been undone!"
constexpr uint32_t EndDoesNotFit = 47;  // no line type of the diagram joins the two symbols
constexpr uint32_t Blocked = 63;        // "The way is blocked by another symbol!"
constexpr uint32_t NotHere = 77;        // "This cannot be done here!"
constexpr uint32_t OutsideDiagram = 96; // "This would leave the diagram's area!"
} // namespace MessageId
