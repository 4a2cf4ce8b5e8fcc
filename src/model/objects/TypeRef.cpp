#include "TypeRef.h"

#include "CObjType.h"

#include <mutex>
#include <new>

namespace {

constexpr uint32_t NumberCount = uint32_t(1) << 16;

// Plain arrays and counters, ready before any constructor runs: types may be
// made and dropped while the program starts and ends.
std::mutex g_mutex;
uint32_t g_neverGiven = 1;
// Freed numbers in a ring, the longest free first: an object left pointing
// at a type that went (a fault in itself) then keeps meeting no type for as
// long as possible, rather than another type.
uint16_t g_freed[NumberCount];
uint32_t g_freedFirst = 0;
uint32_t g_freedCount = 0;

} // namespace

// Read by any thread without a lock: a slot changes only when its type comes
// or goes, and no object refers to a type before it comes or after it goes.
CObjType *TypeNumbers::g_types[NumberCount] = {};

uint16_t TypeNumbers::enter(CObjType *type)
{
    const std::lock_guard lock(g_mutex);
    uint16_t number = 0;
    if (g_neverGiven < NumberCount) {
        number = uint16_t(g_neverGiven++);
    } else if (g_freedCount > 0) {
        number = g_freed[g_freedFirst];
        g_freedFirst = (g_freedFirst + 1) % NumberCount;
        --g_freedCount;
    } else {
        throw std::bad_alloc();
    }
    g_types[number] = type;
    return number;
}

void TypeNumbers::leave(uint16_t number)
{
    if (number == 0)
        return;
    const std::lock_guard lock(g_mutex);
    g_types[number] = nullptr;
    g_freed[(g_freedFirst + g_freedCount++) % NumberCount] = number;
}

uint16_t TypeNumbers::numberOf(const CObjType *type)
{
    return type ? type->typeNumber() : 0;
}
