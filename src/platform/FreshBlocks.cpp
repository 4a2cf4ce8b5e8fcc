#include "FreshBlocks.h"

#include "HeapPages.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KALV_FRESH_BLOCKS_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALV_FRESH_BLOCKS_OFF 1
#endif
#endif

#if defined(KALV_HEAP_PAGES) && !defined(KALV_FRESH_BLOCKS_OFF)
#define KALV_FRESH_BLOCKS_MAPPED 1
#endif

namespace {

#ifdef KALV_FRESH_BLOCKS_MAPPED
using HeapPages::HugePage;
// Below one huge page the heap serves. From one on, a block in small pages
// costs a trap a page on a virtual machine as it is first written: filling
// the 2 MB table of a 10 000-object store was a seventh of its first save.
constexpr std::size_t SmallestMapped = HugePage;

std::size_t mappedLength(std::size_t bytes)
{
    return (bytes + HugePage - 1) & ~(HugePage - 1);
}
#endif

} // namespace

void *FreshBlocks::allocateZeroed(std::size_t bytes)
{
#ifdef KALV_FRESH_BLOCKS_MAPPED
    if (bytes >= SmallestMapped) {
        // Mapped a huge page longer than needed, and cut to the first
        // boundary inside.
        const std::size_t length = mappedLength(bytes);
        void *mapped = mmap(nullptr, length + HugePage, PROT_READ | PROT_WRITE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(mapped);
        const std::uintptr_t begin = (start + HugePage - 1) & ~(HugePage - 1);
        if (begin > start)
            munmap(mapped, begin - start);
        const std::uintptr_t end = start + length + HugePage;
        if (end > begin + length)
            munmap(reinterpret_cast<void *>(begin + length), end - (begin + length));
        madvise(reinterpret_cast<void *>(begin), length, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(begin);
    }
#endif
    void *block = std::calloc(1, bytes == 0 ? 1 : bytes);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void FreshBlocks::release(void *block, std::size_t bytes) noexcept
{
    if (!block)
        return;
#ifdef KALV_FRESH_BLOCKS_MAPPED
    if (bytes >= SmallestMapped) {
        munmap(block, mappedLength(bytes));
        return;
    }
#endif
    (void)bytes;
    std::free(block);
}
