#include "HeapPrefault.h"

#include "HeapPages.h"
#include "ObjectPoolPages.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(KALV_HEAP_PAGES) && defined(MADV_POPULATE_WRITE)
#define KALV_HEAP_PREFAULT 1
#endif

namespace {

#ifdef KALV_HEAP_PREFAULT
using HeapPages::currentBreak;
using HeapPages::DefaultTopPad;
using HeapPages::HugePage;
constexpr std::size_t Smallest = std::size_t(8) << 20;
constexpr std::size_t Largest = std::size_t(1) << 30;
// Populated a huge page at a time. Making pages present holds the process's
// address-space lock for the whole range of the call, and every mapping the
// program makes or removes meanwhile (a library loaded, a large block
// allocated or freed) waits behind it: at the page clearing speed of a
// virtual machine (about 200 MB/s) a step of 8 MB held the starting program
// up for 30-40 ms a time, 0.4 s in all at 200 000 objects. A step of one
// huge page bounds each wait to a few milliseconds; the end of the prefault
// is heard as soon.
constexpr std::size_t Step = HugePage;
// Blocks below the size the allocator hands out by mapping them apart.
constexpr std::size_t Block = 96 * 1024;
#endif

} // namespace

HeapPrefault::HeapPrefault(std::size_t expectedBytes, std::size_t pooledBytes)
{
#ifdef KALV_HEAP_PREFAULT
    if (expectedBytes + pooledBytes < Smallest)
        return;
    expectedBytes = std::min(expectedBytes, Largest);
    pooledBytes = std::min(pooledBytes, Largest);
    // The pool's regions first: the objects read live there to the end.
    m_poolRegions = ObjectPool::mapRegionsAhead(pooledBytes);
    const std::size_t regionBytes = ObjectPool::regionBytes();
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    if (expectedBytes > 0) {
        // The heap's next growth takes the whole amount at once, and frees
        // keep it (the allocator trims only beyond the pad): blocks are taken
        // from the heap's top until it grows (what it held free before is
        // used first), then given back to it.
        mallopt(M_TOP_PAD, int(expectedBytes));
        m_padded = true;
        const std::uintptr_t before = currentBreak();
        std::vector<void *> blocks;
        while (currentBreak() == before && blocks.size() * Block < expectedBytes) {
            void *block = malloc(Block);
            if (!block)
                break;
            blocks.push_back(block);
        }
        const std::uintptr_t grown = currentBreak();
        for (void *block : blocks)
            free(block);
        if (grown > before) {
            begin = (before + HugePage - 1) & ~(HugePage - 1);
            end = std::max(begin, grown & ~(HugePage - 1));
            if (end > begin)
                madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
        }
    }
    if (m_poolRegions.empty() && end <= begin)
        return;
    m_thread = std::thread([this, begin, end, regionBytes] {
        // The heap's pages are made present without writing into them:
        // whatever the program already wrote there stays.
        const auto populate = [this](std::uintptr_t at, std::size_t length) {
            return !m_stop.load(std::memory_order_relaxed)
                   && madvise(reinterpret_cast<void *>(at), length, MADV_POPULATE_WRITE) == 0;
        };
        // A pool region is nobody's until offered, so its zeros are written
        // again instead. A request to populate holds the whole address
        // space's lock while it clears, and every mapping the starting
        // program made meanwhile (the heap grown, a file or library mapped)
        // waited behind it, 0.25 s of a start at 200 000 objects; a write
        // fault holds only its own region's.
        const auto page = std::size_t(sysconf(_SC_PAGESIZE));
        for (void *region : m_poolRegions) {
            if (m_stop.load(std::memory_order_relaxed))
                break;
            auto *bytes = static_cast<volatile char *>(region);
            for (std::size_t at = 0; at < regionBytes; at += page)
                bytes[at] = 0;
            ObjectPool::offerRegion(region);
            m_offered.fetch_add(1, std::memory_order_release);
        }
        for (std::uintptr_t at = begin; at < end; at += Step) {
            if (!populate(at, std::min<std::size_t>(Step, end - at)))
                return;
        }
    });
#else
    (void)expectedBytes;
    (void)pooledBytes;
#endif
}

HeapPrefault::~HeapPrefault()
{
#ifdef KALV_HEAP_PREFAULT
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    // Regions the reader did not need go back whole.
    ObjectPool::unmapRegionsNotTaken(m_poolRegions, m_offered.load(std::memory_order_acquire));
    if (m_padded) {
        // What the reader left of the pages goes back to the system.
        mallopt(M_TOP_PAD, DefaultTopPad);
        malloc_trim(0);
    }
#endif
}
