#include "ObjectPool.h"

#include "HeapPages.h"
#include "ObjectPoolPages.h"
#include "PageRelease.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#define KALV_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KALV_POOL_OFF 1
#endif
#endif

namespace {

#ifndef KALV_POOL_OFF
// A block takes objects of one size and is aligned to its own size, so that
// an object finds its block by its address alone. Blocks are cut from
// regions of 2 MB, each backed by a huge page where the system gives them. Regions are
// mappings of their own: cut from the heap, each would leave a hole of its
// alignment between the heap's other blocks, and a project opened after
// another would grow the heap anew. An empty region is kept for the next
// one needed (a project closed and another opened) as it is: reused, it
// costs no page fault, where a fresh one costs a fault and the clearing of
// every page. Only when asked (releaseSpareRegions, a while after a project
// closed) are its pages handed to the system to take back when it runs short
// of memory: a region so handed writes slower again, each page's first write
// a trap on a virtual machine (a warm open of 50 000 objects took 1.6 times
// as long when its regions came back that way).
constexpr std::size_t BlockSize = std::size_t(32) << 10;
constexpr std::size_t RegionSize = std::size_t(2) << 20;
constexpr std::size_t Granule = 8;
constexpr std::size_t LargestPooled = 512;
constexpr std::size_t SizeCount = LargestPooled / Granule + 1;

// A doubly linked list of the items with room; each item carries its links.
template <class T>
struct RoomList
{
    T *first = nullptr;

    void add(T *item)
    {
        item->prev = nullptr;
        item->next = first;
        if (first)
            first->prev = item;
        first = item;
        item->listed = true;
    }
    void remove(T *item)
    {
        if (item->prev)
            item->prev->next = item->next;
        else
            first = item->next;
        if (item->next)
            item->next->prev = item->prev;
        item->prev = item->next = nullptr;
        item->listed = false;
    }
    // Whether the item is not the only one with room.
    static bool hasCompany(const T *item) { return item->prev || item->next; }
};

struct Region
{
    Region *prev = nullptr;
    Region *next = nullptr;
    bool listed = false;
    char *memory = nullptr;
    char *untouched = nullptr; // blocks never handed out start here
    void *returned = nullptr;  // blocks given back, linked through their first word
    std::size_t blocks = 0;    // handed out and not given back
};

struct Block
{
    Block *prev = nullptr; // in the list of blocks of its size with room
    Block *next = nullptr;
    bool listed = false;
    Region *region = nullptr;
    void *released = nullptr;  // slots given back, linked through their first word
    char *untouched = nullptr; // slots never handed out start here
    std::size_t slotSize = 0;
    std::size_t live = 0;
};
constexpr std::size_t HeaderSize = (sizeof(Block) + 15) & ~std::size_t(15);

std::mutex g_mutex;
RoomList<Block> g_sizes[SizeCount];
RoomList<Region> g_regions;
std::size_t g_regionCount = 0; // holding blocks
// Empty regions kept for reuse, as they were left, and those whose pages the
// system may take back. Listed apart from them: a word written into one
// would keep its pages (a huge page whole) from going back.
std::vector<void *> g_spareRegions;
std::vector<void *> g_releasedRegions;

// The list of blocks that take objects of that size (rounded up to Granule).
std::size_t sizeIndex(std::size_t size)
{
    return size == 0 ? 1 : (size + Granule - 1) / Granule;
}

// Regions hand out blocks and blocks hand out slots alike: a piece given
// back first (linked through its first word), else the next never handed out.
void *takePiece(void *&givenBack, char *&untouched, std::size_t size)
{
    void *piece = givenBack;
    if (piece) {
        givenBack = *static_cast<void **>(piece);
    } else {
        piece = untouched;
        untouched += size;
    }
    return piece;
}

void givePieceBack(void *&givenBack, void *piece)
{
    *static_cast<void **>(piece) = givenBack;
    givenBack = piece;
}

bool isFull(const Region *region)
{
    return !region->returned && region->untouched == region->memory + RegionSize;
}

bool isFull(const Block *block)
{
    const char *end = reinterpret_cast<const char *>(block) + BlockSize;
    return !block->released && std::size_t(end - block->untouched) < block->slotSize;
}

// A mapping of RegionSize aligned to its size: one twice as large, trimmed.
void *mapRegion()
{
    void *mapped =
        mmap(nullptr, 2 * RegionSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    char *begin = static_cast<char *>(mapped);
    char *aligned = reinterpret_cast<char *>(
        (reinterpret_cast<std::uintptr_t>(begin) + RegionSize - 1) & ~(RegionSize - 1));
    if (aligned > begin)
        munmap(begin, std::size_t(aligned - begin));
    char *end = begin + 2 * RegionSize;
    if (end > aligned + RegionSize)
        munmap(aligned + RegionSize, std::size_t(end - (aligned + RegionSize)));
    return aligned;
}

// A region is a huge page's size and alignment: marked before anything is
// written to it, it takes one fault where it would take hundreds, and once
// emptied and reused its pages are written again at no cost, where every
// small page given to the system to take back traps on its first write again.
void *mapHugeRegion()
{
    void *memory = mapRegion();
    madvise(memory, RegionSize, MADV_HUGEPAGE);
    return memory;
}

Region *newRegion()
{
    void *memory = nullptr;
    if (!g_spareRegions.empty()) {
        memory = g_spareRegions.back();
        g_spareRegions.pop_back();
    } else if (!g_releasedRegions.empty()) {
        memory = g_releasedRegions.back();
        g_releasedRegions.pop_back();
    } else {
        memory = mapHugeRegion();
    }
    auto *region = new Region;
    region->memory = static_cast<char *>(memory);
    region->untouched = region->memory;
    ++g_regionCount;
    return region;
}

Block *newBlock(std::size_t slotSize)
{
    Region *region = g_regions.first;
    if (!region) {
        region = newRegion();
        g_regions.add(region);
    }
    void *memory = takePiece(region->returned, region->untouched, BlockSize);
    ++region->blocks;
    if (isFull(region))
        g_regions.remove(region);
    auto *block = new (memory) Block;
    block->region = region;
    block->slotSize = slotSize;
    block->untouched = static_cast<char *>(memory) + HeaderSize;
    return block;
}

void freeBlock(Block *block)
{
    Region *region = block->region;
    block->~Block();
    givePieceBack(region->returned, block);
    --region->blocks;
    if (!region->listed)
        g_regions.add(region);
    if (region->blocks == 0 && RoomList<Region>::hasCompany(region)) {
        g_regions.remove(region);
        try {
            g_spareRegions.push_back(region->memory);
        } catch (const std::bad_alloc &) {
            munmap(region->memory, RegionSize); // no room to list it: it goes
        }
        delete region;
        --g_regionCount;
    }
}
#endif

} // namespace

void *ObjectPool::allocate(std::size_t size)
{
#ifndef KALV_POOL_OFF
    if (size <= LargestPooled) {
        const std::size_t index = sizeIndex(size);
        const std::lock_guard lock(g_mutex);
        RoomList<Block> &pool = g_sizes[index];
        Block *block = pool.first;
        if (!block) {
            block = newBlock(index * Granule);
            pool.add(block);
        }
        void *slot = takePiece(block->released, block->untouched, block->slotSize);
        ++block->live;
        if (isFull(block))
            pool.remove(block);
        return slot;
    }
#endif
    return ::operator new(size);
}

void ObjectPool::release(void *object, std::size_t size) noexcept
{
    if (!object)
        return;
#ifndef KALV_POOL_OFF
    if (size <= LargestPooled) {
        const std::size_t index = sizeIndex(size);
        const std::lock_guard lock(g_mutex);
        RoomList<Block> &pool = g_sizes[index];
        auto *block =
            reinterpret_cast<Block *>(reinterpret_cast<std::uintptr_t>(object) & ~(BlockSize - 1));
        givePieceBack(block->released, object);
        --block->live;
        if (!block->listed)
            pool.add(block);
        // An empty block goes, unless it is the only one of its size with
        // room: an object made and dropped again and again takes no block
        // each time.
        if (block->live == 0 && RoomList<Block>::hasCompany(block)) {
            pool.remove(block);
            freeBlock(block);
        }
        return;
    }
#endif
    ::operator delete(object);
}

void ObjectPool::releaseUntouchedPages()
{
#if !defined(KALV_POOL_OFF) && defined(KALV_HEAP_PAGES)
    const std::lock_guard lock(g_mutex);
    PageRelease release;
    // Only a region with room has a part never handed out.
    for (Region *region = g_regions.first; region; region = region->next) {
        char *end = region->memory + RegionSize;
        if (region->untouched < end)
            release.add(region->untouched, std::size_t(end - region->untouched));
    }
    // Nor is a huge page's hold limited to whole blocks: the last block of
    // each size, filled only partly, holds its slots never handed out too.
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    for (const RoomList<Block> &pool : g_sizes) {
        for (Block *block = pool.first; block; block = block->next) {
            const auto from =
                (reinterpret_cast<std::uintptr_t>(block->untouched) + page - 1) & ~(page - 1);
            const auto end = reinterpret_cast<std::uintptr_t>(block) + BlockSize;
            if (from < end)
                release.add(reinterpret_cast<void *>(from), end - from);
        }
    }
#endif
}

void ObjectPool::releaseSpareRegions()
{
#ifndef KALV_POOL_OFF
    const std::lock_guard lock(g_mutex);
    try {
        g_releasedRegions.reserve(g_releasedRegions.size() + g_spareRegions.size());
    } catch (const std::bad_alloc &) {
        return; // kept as they are
    }
    // The system may take the pages back when it needs them; until it does
    // they stay, and a region taken again finds what it held.
    for (void *region : g_spareRegions) {
        madvise(region, RegionSize, MADV_FREE);
        g_releasedRegions.push_back(region);
    }
    g_spareRegions.clear();
#endif
}

std::vector<void *> ObjectPool::mapRegionsAhead(std::size_t bytes)
{
    std::vector<void *> regions;
#ifndef KALV_POOL_OFF
    const std::size_t count = (bytes + RegionSize - 1) / RegionSize;
    try {
        regions.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            regions.push_back(mapHugeRegion());
    } catch (const std::bad_alloc &) {
        for (void *region : regions)
            munmap(region, RegionSize);
        return {};
    }
#else
    (void)bytes;
#endif
    return regions;
}

std::size_t ObjectPool::regionBytes()
{
#ifndef KALV_POOL_OFF
    return RegionSize;
#else
    return 0;
#endif
}

void ObjectPool::offerRegion(void *region)
{
#ifndef KALV_POOL_OFF
    const std::lock_guard lock(g_mutex);
    try {
        g_spareRegions.push_back(region);
    } catch (const std::bad_alloc &) {
        munmap(region, RegionSize); // no room to list it: nobody has it
    }
#else
    (void)region;
#endif
}

void ObjectPool::unmapRegionsNotTaken(const std::vector<void *> &mappedAhead, std::size_t offered)
{
#ifndef KALV_POOL_OFF
    const std::lock_guard lock(g_mutex);
    offered = std::min(offered, mappedAhead.size());
    for (std::size_t i = 0; i < offered; ++i) {
        void *region = mappedAhead[i];
        for (std::vector<void *> *list : {&g_spareRegions, &g_releasedRegions}) {
            const auto spare = std::find(list->begin(), list->end(), region);
            if (spare != list->end()) {
                list->erase(spare);
                munmap(region, RegionSize);
            }
        }
    }
    for (std::size_t i = offered; i < mappedAhead.size(); ++i)
        munmap(mappedAhead[i], RegionSize);
#else
    (void)mappedAhead;
    (void)offered;
#endif
}

std::size_t ObjectPool::heldBytes()
{
#ifndef KALV_POOL_OFF
    const std::lock_guard lock(g_mutex);
    return g_regionCount * RegionSize;
#else
    return 0;
#endif
}

bool ObjectPool::isPooling()
{
#ifndef KALV_POOL_OFF
    return true;
#else
    return false;
#endif
}
