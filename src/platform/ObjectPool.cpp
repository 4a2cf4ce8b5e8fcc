#include "ObjectPool.h"

#include "HeapGrowthAdvice.h"
#include "HeapPages.h"
#include "ObjectPoolPages.h"

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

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
// regions of 2 MB, which a large load may back with huge pages; a region
// goes back to the system when its last block is given back.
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
std::size_t g_regionCount = 0;

bool isFull(const Region *region)
{
    return !region->returned && region->untouched == region->memory + RegionSize;
}

bool isFull(const Block *block)
{
    const char *end = reinterpret_cast<const char *>(block) + BlockSize;
    return !block->released && std::size_t(end - block->untouched) < block->slotSize;
}

Region *newRegion()
{
    void *memory = std::aligned_alloc(RegionSize, RegionSize);
    if (!memory)
        throw std::bad_alloc();
    HeapGrowthAdvice::adviseGrowth(memory, RegionSize);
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
    void *memory = region->returned;
    if (memory) {
        region->returned = *static_cast<void **>(memory);
    } else {
        memory = region->untouched;
        region->untouched += BlockSize;
    }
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
    *reinterpret_cast<void **>(block) = region->returned;
    region->returned = block;
    --region->blocks;
    if (!region->listed)
        g_regions.add(region);
    if (region->blocks == 0 && RoomList<Region>::hasCompany(region)) {
        g_regions.remove(region);
        std::free(region->memory);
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
        const std::size_t index = size == 0 ? 1 : (size + Granule - 1) / Granule;
        const std::lock_guard lock(g_mutex);
        RoomList<Block> &pool = g_sizes[index];
        Block *block = pool.first;
        if (!block) {
            block = newBlock(index * Granule);
            pool.add(block);
        }
        void *slot = block->released;
        if (slot) {
            block->released = *static_cast<void **>(slot);
        } else {
            slot = block->untouched;
            block->untouched += block->slotSize;
        }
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
        const std::size_t index = size == 0 ? 1 : (size + Granule - 1) / Granule;
        const std::lock_guard lock(g_mutex);
        RoomList<Block> &pool = g_sizes[index];
        auto *block =
            reinterpret_cast<Block *>(reinterpret_cast<std::uintptr_t>(object) & ~(BlockSize - 1));
        *static_cast<void **>(object) = block->released;
        block->released = object;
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
    // Only a region with room has a part never handed out.
    for (Region *region = g_regions.first; region; region = region->next) {
        char *end = region->memory + RegionSize;
        if (region->untouched < end)
            madvise(region->untouched, std::size_t(end - region->untouched), MADV_DONTNEED);
    }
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
