#include "PageRelease.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <vector>

// Every range added goes back to the system, more of them than one call
// takes too, and the pages between them keep what was written there.
TEST(PageReleaseTest, TheRangesGoBackAndThePagesBetweenThemStay)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    constexpr std::size_t Ranges = 150; // more than one call takes
    const std::size_t size = 2 * Ranges * page;
    void *mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    auto *memory = static_cast<unsigned char *>(mapped);
    std::memset(memory, 0x6B, size);
    {
        PageRelease release;
        for (std::size_t i = 0; i < Ranges; ++i)
            release.add(memory + 2 * i * page, page);
    }
    std::vector<unsigned char> resident(size / page);
    ASSERT_EQ(mincore(memory, size, resident.data()), 0);
    for (std::size_t i = 0; i < Ranges; ++i) {
        const unsigned char *released = memory + 2 * i * page;
        const unsigned char *kept = released + page;
        EXPECT_FALSE(resident[2 * i] & 1) << "range " << i;
        EXPECT_TRUE(resident[2 * i + 1] & 1) << "page after range " << i;
        // A private page given back reads as zeros.
        EXPECT_TRUE(std::all_of(released, released + page, [](unsigned char c) { return c == 0; }))
            << "range " << i;
        EXPECT_TRUE(std::all_of(kept, kept + page, [](unsigned char c) { return c == 0x6B; }))
            << "page after range " << i;
    }
    munmap(mapped, size);
}
