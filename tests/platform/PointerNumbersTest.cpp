#include "PointerNumbers.h"

#include "ResidentMemory.h"
#include "Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>

// Addresses of objects made one after another, spread over the address space,
// or folding onto the same slots of a small table: every one keeps its own
// number through the table's growth.
TEST(PointerNumbersTest, EveryAddressKeepsItsNumberThroughGrowth)
{
    struct Case
    {
        uintptr_t base;
        uintptr_t stride;
    };
    const Case cases[] = {
        {0x10000, 16},                     // neighbours
        {0x7f0000000000, 4096},            // one per page
        {0x10000, uintptr_t(1) << 24},     // the same low bits, far apart
        {0x5555'0000'0000, 48 * 1024 + 16} // an odd stride
    };
    for (const Case &c : cases) {
        PointerNumbers numbers;
        constexpr uint32_t kCount = 50000;
        const auto key = [&](uint32_t i) {
            return reinterpret_cast<const void *>(c.base + i * c.stride);
        };
        for (uint32_t i = 1; i <= kCount; ++i) {
            uint32_t &number = numbers.findOrAdd(key(i));
            ASSERT_EQ(number, 0u) << c.stride << " key " << i;
            number = i;
        }
        EXPECT_EQ(numbers.size(), kCount);
        for (uint32_t i = 1; i <= kCount; ++i)
            ASSERT_EQ(numbers.findOrAdd(key(i)), i) << c.stride << " key " << i;
        EXPECT_EQ(numbers.size(), kCount);
    }
}

// A table made room for at once keeps every number, and a table made after one
// was given up (whose memory it may take over) starts empty.
TEST(PointerNumbersTest, ReservedAndLaterTablesStartEmpty)
{
    const auto key = [](uint32_t i) { return reinterpret_cast<const void *>(0x20000 + i * 32); };
    constexpr uint32_t kCount = 40000;
    for (int round = 0; round < 2; ++round) {
        PointerNumbers numbers;
        if (round == 0)
            numbers.reserve(kCount);
        for (uint32_t i = 1; i <= kCount; ++i) {
            uint32_t &number = numbers.findOrAdd(key(i));
            ASSERT_EQ(number, 0u) << "round " << round << " key " << i;
            number = i;
        }
        for (uint32_t i = 1; i <= kCount; ++i)
            ASSERT_EQ(numbers.findOrAdd(key(i)), i) << "round " << round << " key " << i;
        EXPECT_EQ(numbers.size(), kCount);
    }
}

// A store walks objects of several pools at once, each pool's objects packed
// side by side in regions of their own: the keys of one region must not take
// one long run of slots that another region's keys then probe to its end.
TEST(PointerNumbersTest, PackedRegionsOfSeveralPoolsAreFoundInAFewProbes)
{
    struct Pool
    {
        uintptr_t base;
        uintptr_t objectSize;
    };
    const Pool pools[] = {{0x7f1200000000, 48},
                          {0x7f1240000000, 96},
                          {0x7f1280000000, 32},
                          {0x7f12c0000000, 160},
                          {0x55aa00000000, 64}};
    PointerNumbers numbers;
    numbers.reserve(5 * 60000);
    uint32_t next = 1;
    for (uintptr_t i = 0; i < 60000; ++i) {
        for (const Pool &pool : pools) {
            uint32_t &number =
                numbers.findOrAdd(reinterpret_cast<const void *>(pool.base + i * pool.objectSize));
            ASSERT_EQ(number, 0u);
            number = next++;
        }
    }
    EXPECT_EQ(numbers.size(), 5u * 60000);
    EXPECT_LT(numbers.meanProbes(), 3.0);
}

// The table of a large store (64 MB for two million objects) starts in memory
// the system has just given, which is zero already: making it writes none of
// it, so that its pages are cleared once, by the system, as keys come.
TEST(PointerNumbersTest, AFreshLargeTableIsNotWrittenBeforeItHoldsKeys)
{
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    // A thread of its own holds no table given up before, whose memory a new
    // table would take over and clear.
    std::thread([] {
        constexpr size_t kKeys = size_t(2) << 20;
        const qint64 before = residentBytes();
        PointerNumbers numbers;
        numbers.reserve(kKeys);
        const qint64 made = residentBytes() - before;
        EXPECT_LT(made, qint64(4) << 20) << "bytes resident after making the table";
        const auto key = [](uint32_t i) {
            return reinterpret_cast<const void *>(0x30000 + uintptr_t(i) * 48);
        };
        for (uint32_t i = 1; i <= 1000; ++i) {
            uint32_t &number = numbers.findOrAdd(key(i));
            ASSERT_EQ(number, 0u) << "key " << i;
            number = i;
        }
        for (uint32_t i = 1; i <= 1000; ++i)
            ASSERT_EQ(numbers.findOrAdd(key(i)), i) << "key " << i;
    }).join();
}
