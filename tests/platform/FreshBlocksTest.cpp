#include "FreshBlocks.h"

#include "HugePageMarks.h"
#include "ResidentMemory.h"
#include "Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

// Blocks small and large are zero as they come and keep what is written to
// them; a large one costs no resident memory until written, and lies on huge
// pages from its first byte (a block from the heap starts inside a stretch
// the allocator has written to, which then comes in small pages).
TEST(FreshBlocksTest, BlocksComeZeroAndALargeOneIsTakenAsItIsWritten)
{
    struct Case
    {
        std::size_t bytes;
        bool large;
    };
    const Case cases[] = {{1, false},
                          {4096 + 16, false},
                          {std::size_t(1) << 20, false},
                          {std::size_t(2) << 20, true}, // the table of a 10 000-object store
                          {(std::size_t(24) << 20) + 48, true}};
    for (const Case &c : cases) {
        const qint64 before = residentBytes();
        auto *block = static_cast<unsigned char *>(FreshBlocks::allocateZeroed(c.bytes));
        const qint64 taken = residentBytes() - before;
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(std::all_of(block, block + std::min<std::size_t>(c.bytes, 1 << 16),
                                [](unsigned char b) { return b == 0; }))
            << c.bytes;
        EXPECT_EQ(block[c.bytes - 1], 0) << c.bytes;
        std::memset(block, 0x5A, c.bytes);
        EXPECT_EQ(block[c.bytes / 2], 0x5A) << c.bytes;
        if (c.large && !RunsUnderAddressSanitizer()) {
            EXPECT_LT(taken, qint64(1) << 20) << "bytes resident before anything was written";
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % (std::uintptr_t(2) << 20), 0u);
            if (systemHasHugePages()) {
                EXPECT_TRUE(markedForHugePages(block));
            }
        }
        FreshBlocks::release(block, c.bytes);
    }
}
