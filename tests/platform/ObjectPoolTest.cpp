#include "ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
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
