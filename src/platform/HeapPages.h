#pragma once

// What the helpers that shape the heap's growth share (glibc on Linux only:
// KALV_HEAP_PAGES is defined where they work).
#include <cstddef>
#include <cstdint>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#define KALV_HEAP_PAGES 1

namespace HeapPages {

constexpr std::size_t HugePage = std::size_t(2) << 20;
// glibc's own step of growth.
constexpr int DefaultTopPad = 128 * 1024;

// The heap's end. Once the heap exists this reads the library's cached
// break: no call into the system.
inline std::uintptr_t currentBreak()
{
    return reinterpret_cast<std::uintptr_t>(sbrk(0));
}

} // namespace HeapPages
#endif
