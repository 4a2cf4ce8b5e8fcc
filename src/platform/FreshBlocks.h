#pragma once

#include <cstddef>

// Blocks of megabytes that a large work fills as it goes (the findings
// of an analysis, the table of a store), taken from the system directly:
// zero as they come, so nobody clears them again, and laid on huge pages from
// their first byte. A block from the heap would start inside a 2 MB stretch
// the allocator has already written its own words to, which the system then
// fills page by page with small pages, each a trap on a virtual machine.
// Blocks smaller than a huge page come from the heap, cleared.
namespace FreshBlocks {

// A zeroed block of `bytes`; throws std::bad_alloc when there is no memory.
void *allocateZeroed(std::size_t bytes);
// `bytes` as given to allocateZeroed.
void release(void *block, std::size_t bytes) noexcept;

} // namespace FreshBlocks
