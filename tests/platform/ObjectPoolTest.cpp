#include "ObjectPool.h"
#include "ObjectPoolPages.h"

#include "HeapGrowthAdvice.h"

#include "HugePageMarks.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include <sys/resource.h>

namespace {

struct Held
{
    char *data;
    std::size_t size;
};

} // namespace

// Objects of several sizes, made and dropped in a shuffled order, each keep
// what was written into them, lie 8-byte aligned and never overlap; sizes
// beyond the pooled ones are served too.
TEST(ObjectPoolTest, ObjectsKeepTheirBytesAndNeverOverlap)
{
    const std::size_t sizes[] = {1, 8, 104, 176, 180, 512, 513, 4000};
    std::vector<Held> objects;
    std::mt19937 random(7);
    const auto fill = [](const Held &h) {
        std::memset(h.data, int(reinterpret_cast<std::uintptr_t>(h.data) >> 3 & 0xFF), h.size);
    };
    const auto intact = [](const Held &h) {
        const char expected = char(reinterpret_cast<std::uintptr_t>(h.data) >> 3 & 0xFF);
        return std::all_of(h.data, h.data + h.size, [&](char c) { return c == expected; });
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) {
            const std::size_t size = sizes[random() % std::size(sizes)];
            Held h{static_cast<char *>(ObjectPool::allocate(size)), size};
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(h.data) % 8, 0u);
            fill(h);
            objects.push_back(h);
        }
        std::shuffle(objects.begin(), objects.end(), random);
        // Half go, so that later rounds reuse what they left.
        for (std::size_t i = objects.size() / 2; i < objects.size(); ++i) {
            ASSERT_TRUE(intact(objects[i]));
            ObjectPool::release(objects[i].data, objects[i].size);
        }
        objects.resize(objects.size() / 2);
    }
    std::vector<Held> sorted = objects;
    std::sort(sorted.begin(), sorted.end(),
              [](const Held &a, const Held &b) { return a.data < b.data; });
    for (std::size_t i = 0; i + 1 < sorted.size(); ++i)
        EXPECT_LE(sorted[i].data + sorted[i].size, sorted[i + 1].data);
    for (const Held &h : objects) {
        EXPECT_TRUE(intact(h));
        ObjectPool::release(h.data, h.size);
    }
    ObjectPool::release(nullptr, 8);
}

// What a large project took goes back when its objects go: the pool keeps
// no more than the one block of room each size keeps.
TEST(ObjectPoolTest, MemoryGoesBackWhenTheObjectsGo)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    const std::size_t before = ObjectPool::heldBytes();
    std::vector<void *> objects;
    for (int i = 0; i < 100000; ++i)
        objects.push_back(ObjectPool::allocate(176));
    EXPECT_GE(ObjectPool::heldBytes(), before + 4 * (std::size_t(2) << 20));
    for (void *object : objects)
        ObjectPool::release(object, 176);
    EXPECT_LE(ObjectPool::heldBytes(), before + (std::size_t(2) << 20));
}

// A project closed and another opened: the second finds the memory the first
// left, instead of faulting in and clearing fresh pages for every object.
TEST(ObjectPoolTest, ObjectsMadeAgainAfterALargeReleaseTakeNoFreshPages)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    const auto faults = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    std::vector<void *> objects(100000);
    const auto fill = [&] {
        const long before = faults();
        for (void *&object : objects) {
            object = ObjectPool::allocate(176);
            std::memset(object, 'o', 176);
        }
        return faults() - before;
    };
    const auto releaseAll = [&] {
        for (void *object : objects)
            ObjectPool::release(object, 176);
    };
    const long first = fill();
    releaseAll();
    const long again = fill();
    releaseAll();
    // 17 MB of objects: thousands of pages, or a few huge ones the first time.
    EXPECT_LT(again, std::max(first / 4, 16L)) << "first " << first;
}

namespace {

// The process's pages the system may take back without writing them
// anywhere (handed to it as free but not yet taken), in kB.
long lazyFreeKb()
{
    FILE *file = std::fopen("/proc/self/smaps_rollup", "r");
    if (!file)
        return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, file)) {
        if (std::sscanf(line, "LazyFree: %ld kB", &kb) == 1)
            break;
    }
    std::fclose(file);
    return kb;
}

} // namespace

// A project closed leaves its regions as they were, for a project read soon
// after (each page handed to the system and taken again traps on its first
// write on a virtual machine); only when asked, a while later, may the system
// take their pages back. Objects made after that still find the regions.
TEST(ObjectPoolTest, EmptiedRegionsAreKeptAsTheyWereUntilReleased)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    if (lazyFreeKb() < 0)
        GTEST_SKIP() << "the system does not show pages it may take back";
    const std::size_t size = 248;       // a size nothing else here takes
    std::vector<char *> objects(60000); // about 15 MB, seven regions
    const auto fill = [&] {
        for (char *&object : objects) {
            object = static_cast<char *>(ObjectPool::allocate(size));
            std::memset(object, 0x6B, size);
        }
    };
    const auto releaseAll = [&] {
        for (char *object : objects)
            ObjectPool::release(object, size);
    };
    ObjectPool::releaseSpareRegions();
    fill();
    const long before = lazyFreeKb();
    releaseAll();
    EXPECT_LT(lazyFreeKb(), before + 2048) << "emptied regions were handed back at once";
    ObjectPool::releaseSpareRegions();
    EXPECT_GE(lazyFreeKb(), before + 4 * 2048);
    fill();
    for (char *object : objects)
        EXPECT_TRUE(std::all_of(object, object + size, [](char c) { return c == 0x6B; }));
    releaseAll();
    ObjectPool::releaseSpareRegions();
}

// A project made by hand or by an import fills the pool outside any load's
// advice, and is closed and opened again: its regions are marked for huge
// pages all the same. In small pages, every page of a region emptied and
// reused traps on its first write again, an open's objects by the thousand.
TEST(ObjectPoolTest, RegionsMadeOutsideALoadAreMarkedForHugePages)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    if (!systemHasHugePages())
        GTEST_SKIP() << "the system has no huge pages";
    const std::size_t size = 216; // a size nothing else here takes
    std::vector<void *> objects;
    // More than two regions' worth: at least one is new.
    for (int i = 0; i < 25000; ++i)
        objects.push_back(ObjectPool::allocate(size));
    EXPECT_TRUE(markedForHugePages(objects.front()));
    EXPECT_TRUE(markedForHugePages(objects.back()));
    for (void *object : objects)
        ObjectPool::release(object, size);
}

// A large load takes the pool's regions marked for huge pages, and a region
// is then resident whole from its first object on: when the load's advice
// ends, what no object took of the last region goes back (where the system
// gives no huge pages, it was never resident). The objects keep their bytes.
TEST(ObjectPoolTest, TheUnusedRestOfARegionGoesBackWhenALoadEnds)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    const std::size_t region = std::size_t(2) << 20;
    const std::size_t size = 200; // a size nothing else here takes
    std::vector<char *> objects;
    const auto regionOf = [&](const char *p) {
        return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(p) & ~(region - 1));
    };
    {
        HeapGrowthAdvice load(std::size_t(256) << 20);
        // Objects enough to take new regions, and then to stop early in one.
        for (int i = 0; i < 30000; ++i)
            objects.push_back(static_cast<char *>(ObjectPool::allocate(size)));
        while (objects.back() - regionOf(objects.back()) > std::ptrdiff_t(region / 4))
            objects.push_back(static_cast<char *>(ObjectPool::allocate(size)));
        for (char *object : objects)
            std::memset(object, 0x5A, size);
    }
    char *last = regionOf(objects.back());
    // The region's second half lies past the last object's block.
    char *rest = last + region / 2;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident((region / 2) / page);
    ASSERT_EQ(mincore(rest, region / 2, resident.data()), 0);
    EXPECT_EQ(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }), 0);
    for (char *object : objects) {
        EXPECT_TRUE(std::all_of(object, object + size, [](char c) { return c == 0x5A; }));
        ObjectPool::release(object, size);
    }
}

// Nor does the last block of a size keep what no object took of it: a huge
// page holds a block's untouched slots as it holds a region's untouched
// blocks. Objects made later in the same block take fresh pages again.
TEST(ObjectPoolTest, TheUnusedRestOfABlockGoesBackWhenALoadEnds)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    const std::size_t block = std::size_t(32) << 10;
    const std::size_t size = 232; // a size nothing else here takes
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<char *> objects;
    {
        HeapGrowthAdvice load(std::size_t(256) << 20);
        for (int i = 0; i < 20; ++i) {
            objects.push_back(static_cast<char *>(ObjectPool::allocate(size)));
            std::memset(objects.back(), 0x3C, size);
        }
    }
    const auto start = reinterpret_cast<std::uintptr_t>(objects.front()) & ~(block - 1);
    const auto rest =
        (reinterpret_cast<std::uintptr_t>(objects.back()) + size + page - 1) & ~(page - 1);
    ASSERT_LT(rest, start + block);
    std::vector<unsigned char> resident((start + block - rest) / page);
    ASSERT_EQ(mincore(reinterpret_cast<void *>(rest), start + block - rest, resident.data()), 0);
    EXPECT_EQ(
        std::count_if(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }), 0);
    for (int i = 0; i < 100; ++i) {
        objects.push_back(static_cast<char *>(ObjectPool::allocate(size)));
        std::memset(objects.back(), 0x3C, size);
    }
    for (char *object : objects) {
        EXPECT_TRUE(std::all_of(object, object + size, [](char c) { return c == 0x3C; }));
        ObjectPool::release(object, size);
    }
}

// Regions mapped ahead of a project's reading (for another thread to make
// their pages present) are taken by no object until they are offered, and
// then before any region is mapped anew. Those no object took, offered or
// not, are unmapped when asked, and the objects in the others keep their
// bytes.
TEST(ObjectPoolTest, RegionsMappedAheadAreTakenOnceOfferedAndTheRestUnmapped)
{
    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every object takes its own allocation in this build";
    const std::size_t region = ObjectPool::regionBytes();
    const std::vector<void *> ahead = ObjectPool::mapRegionsAhead(3 * region);
    ASSERT_EQ(ahead.size(), 3u);
    const auto regionOf = [&](const void *p) {
        return reinterpret_cast<void *>(reinterpret_cast<std::uintptr_t>(p) & ~(region - 1));
    };
    ObjectPool::offerRegion(ahead[0]);
    const std::size_t size = 248; // a size nothing else here takes
    std::vector<char *> objects;
    // Regions left with room by earlier objects are filled first.
    while (objects.size() < 200000 && (objects.empty() || regionOf(objects.back()) != ahead[0])) {
        objects.push_back(static_cast<char *>(ObjectPool::allocate(size)));
        std::memset(objects.back(), 0x3C, size);
    }
    ASSERT_EQ(regionOf(objects.back()), ahead[0]) << "a region was mapped anew";
    for (const char *object : objects) {
        EXPECT_NE(regionOf(object), ahead[1]);
        EXPECT_NE(regionOf(object), ahead[2]);
    }
    ObjectPool::offerRegion(ahead[1]);
    ObjectPool::unmapRegionsNotTaken(ahead, 2);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> resident(region / page);
    // mincore refuses an address range that is not mapped.
    EXPECT_EQ(mincore(ahead[1], region, resident.data()), -1);
    EXPECT_EQ(mincore(ahead[2], region, resident.data()), -1);
    EXPECT_EQ(mincore(ahead[0], region, resident.data()), 0);
    for (char *object : objects) {
        EXPECT_TRUE(std::all_of(object, object + size, [](char c) { return c == 0x3C; }));
        ObjectPool::release(object, size);
    }
}
