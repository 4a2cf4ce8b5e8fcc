#include "HeapGrowthAdvice.h"

#include "HeapPages.h"
#include "ObjectPoolPages.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#ifdef KALV_HEAP_PAGES
#define KALV_HEAP_ADVICE 1
#endif

namespace {

#ifdef KALV_HEAP_ADVICE
using HeapPages::currentBreak;
using HeapPages::DefaultTopPad;
using HeapPages::HugePage;
// Below these the faults cost too little to matter.
constexpr std::size_t SmallestAdvised = std::size_t(32) << 20;
constexpr std::size_t SmallestBlock = std::size_t(8) << 20;
// The largest step the heap grows by; what is not used is given back when
// the advice ends.
constexpr std::size_t LargestStep = std::size_t(128) << 20;
// Blocks from this size on get mappings of their own. Setting the heap's step
// stops glibc from moving this threshold, so outside an advice it stays at
// glibc's default; within one, the heap serves blocks up to the largest
// threshold glibc takes, and they share the heap's huge pages.
constexpr int DefaultMmapThreshold = 128 * 1024;
constexpr int AdvisedMmapThreshold = 32 * 1024 * 1024;

int g_live = 0;
std::uintptr_t g_advisedEnd = 0;
// The step the heap grows by under the live advice.
std::size_t g_step = 0;
// The heap's end when its free pages were last given back.
std::uintptr_t g_trimmedAt = 0;

// Gives the advice for the pages of `page` bytes that lie wholly inside a
// large block: the allocator's own words around it stay as they are.
void adviseWholePages(void *data, std::size_t size, std::size_t page, int advice)
{
    if (size < SmallestBlock)
        return;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, advice);
}
#endif

} // namespace

HeapGrowthAdvice::HeapGrowthAdvice(std::size_t expectedBytes)
{
#ifdef KALV_HEAP_ADVICE
    if (expectedBytes < SmallestAdvised)
        return;
    m_counted = true;
    if (g_live++ > 0)
        return;
    g_step = std::min(expectedBytes / 2, LargestStep);
    mallopt(M_TOP_PAD, int(g_step));
    mallopt(M_MMAP_THRESHOLD, AdvisedMmapThreshold);
    // What the heap holds already has been touched: only what it grows by
    // from here on is advised.
    g_advisedEnd = (currentBreak() + HugePage - 1) & ~(HugePage - 1);
#else
    (void)expectedBytes;
#endif
}

HeapGrowthAdvice::~HeapGrowthAdvice()
{
#ifdef KALV_HEAP_ADVICE
    // An advice too small to take part leaves the live ones alone.
    if (!m_counted || --g_live > 0)
        return;
    g_advisedEnd = 0;
    ObjectPool::releaseUntouchedPages();
    mallopt(M_TOP_PAD, DefaultTopPad);
    mallopt(M_MMAP_THRESHOLD, DefaultMmapThreshold);
    // What the work allocated only for itself (read tables, indexes grown
    // step by step) is free now but still resident, scattered between what
    // stays. The first time a work takes the heap beyond its largest size by
    // more than a step, the pages wholly free are given back. A later work of
    // no larger size (the project opened or analysed again) reuses those free
    // pages; giving them back after each would have it fault every one of
    // them in again, while the memory stays bounded by what the largest work
    // needed either way.
    // Freeing at the heap's end (the project closed) gives back on its own
    // what lies beyond a threshold: it is raised to the heap's whole size,
    // so that those pages too stay for the next work. What this work grew
    // the heap by is not enough: a project opened after another was closed
    // is built partly in the memory the first left, and closing it frees
    // more than its open grew the heap by.
    const std::uintptr_t reached = currentBreak();
    if (reached > g_trimmedAt + g_step) {
        g_trimmedAt = reached;
        const std::size_t heap = mallinfo2().arena;
        mallopt(M_TRIM_THRESHOLD, int(std::min<std::size_t>(heap, INT_MAX)));
        malloc_trim(0);
    }
#endif
}

void HeapGrowthAdvice::poll()
{
#ifdef KALV_HEAP_ADVICE
    if (g_advisedEnd == 0)
        return;
    const std::uintptr_t end = currentBreak() & ~(HugePage - 1);
    if (end <= g_advisedEnd)
        return;
    madvise(reinterpret_cast<void *>(g_advisedEnd), end - g_advisedEnd, MADV_HUGEPAGE);
    g_advisedEnd = end;
#endif
}

void HeapGrowthAdvice::adviseBlock(void *data, std::size_t size)
{
#ifdef KALV_HEAP_ADVICE
    adviseWholePages(data, size, HugePage, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

void HeapGrowthAdvice::releasePages(void *data, std::size_t size)
{
#ifdef KALV_HEAP_ADVICE
    adviseWholePages(data, size, std::size_t(sysconf(_SC_PAGESIZE)), MADV_DONTNEED);
#else
    (void)data;
    (void)size;
#endif
}
