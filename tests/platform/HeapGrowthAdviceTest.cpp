#include "HeapGrowthAdvice.h"

#include "HugePageMarks.h"
#include "Sanitizers.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

TEST(HeapGrowthAdviceTest, WhatTheHeapGrowsByWhileLoadingIsMarkedForHugePages)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    if (!systemHasHugePages())
        GTEST_SKIP() << "the system has no huge pages";
    std::vector<std::unique_ptr<char[]>> blocks;
    {
        const HeapGrowthAdvice advice(std::size_t(512) << 20);
        // A work too small for an advice, ending within the large one,
        // leaves it alive.
        {
            const HeapGrowthAdvice small(1024);
        }
        // Many small records, as a project's objects are.
        for (int i = 0; i < 200000; ++i) {
            blocks.emplace_back(new char[320]);
            if ((i & 255) == 0)
                HeapGrowthAdvice::poll();
        }
        HeapGrowthAdvice::poll();
    }
    EXPECT_TRUE(markedForHugePages(blocks.back().get()));

    // Without an advice nothing is marked.
    HeapGrowthAdvice::poll();
    std::vector<std::unique_ptr<char[]>> later;
    for (int i = 0; i < 200000; ++i)
        later.emplace_back(new char[320]);
    HeapGrowthAdvice::poll();
    EXPECT_FALSE(markedForHugePages(later.back().get()));
#endif
}

// Tables of a few megabytes (an analysis's statuses and keys) would each get
// a mapping of their own in small pages; under an advice they come from the
// heap and share its huge pages.
TEST(HeapGrowthAdviceTest, ALargeBlockMadeUnderAnAdviceSharesTheHeapsHugePages)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    if (!systemHasHugePages())
        GTEST_SKIP() << "the system has no huge pages";
    const std::size_t size = std::size_t(6) << 20;
    const HeapGrowthAdvice advice(std::size_t(512) << 20);
    std::unique_ptr<char[]> block(new char[size]);
    HeapGrowthAdvice::poll();
    EXPECT_TRUE(markedForHugePages(block.get() + size / 2));
#endif
}

TEST(HeapGrowthAdviceTest, ALargeFreshBlockIsMarkedASmallOneIsNot)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    if (!systemHasHugePages())
        GTEST_SKIP() << "the system has no huge pages";
    // Fresh mappings of their own: the heap may hold memory an earlier
    // advice marked.
    const auto fresh = [](std::size_t size) {
        void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return std::unique_ptr<char, std::function<void(char *)>>(
            static_cast<char *>(p), [size](char *q) { munmap(q, size); });
    };
    const std::size_t large = std::size_t(24) << 20;
    const auto block = fresh(large);
    HeapGrowthAdvice::adviseBlock(block.get(), large);
    EXPECT_TRUE(markedForHugePages(block.get() + large / 2));

    const std::size_t small = std::size_t(1) << 20;
    const auto other = fresh(small);
    HeapGrowthAdvice::adviseBlock(other.get(), small);
    EXPECT_FALSE(markedForHugePages(other.get() + small / 2));
#endif
}

// A large block whose contents are done with costs no resident memory, stays
// usable, and keeps its bytes as far as they lie outside whole pages; a small
// block is left as it is.
TEST(HeapGrowthAdviceTest, ReleasedPagesOfALargeBlockLeaveResidentMemory)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const auto residentPages = [page](const char *data, std::size_t size) {
        const auto begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(data) + size;
        std::vector<unsigned char> pages((end - begin + page - 1) / page);
        if (mincore(reinterpret_cast<void *>(begin), end - begin, pages.data()) != 0)
            return std::size_t(-1);
        std::size_t resident = 0;
        for (unsigned char p : pages)
            resident += p & 1;
        return resident;
    };
    for (const std::size_t size : {std::size_t(40) << 20, std::size_t(64) << 10}) {
        SCOPED_TRACE(size);
        std::unique_ptr<char[]> block(new char[size]);
        std::memset(block.get(), 'x', size);
        const std::size_t before = residentPages(block.get(), size);
        ASSERT_GE(before, size / page);
        HeapGrowthAdvice::releasePages(block.get() + 1, size - 2);
        if (size < (std::size_t(8) << 20)) {
            EXPECT_EQ(residentPages(block.get(), size), before);
            EXPECT_EQ(block[size / 2], 'x');
            continue;
        }
        EXPECT_LT(residentPages(block.get(), size), before / 100);
        // The first and last bytes share pages with what lies around the
        // block: those pages are kept.
        EXPECT_EQ(block[0], 'x');
        EXPECT_EQ(block[size - 1], 'x');
        block[size / 2] = 'y';
        EXPECT_EQ(block[size / 2], 'y');
    }
#endif
}

// A work of the same size done again (a project closed and opened again)
// finds the pages the first one used still resident, instead of faulting
// them in again, and the resident memory does not grow with each time.
TEST(HeapGrowthAdviceTest, TheSameWorkAgainFindsThePagesTheFirstLeft)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    const auto residentMb = [] {
        QFile status(QStringLiteral("/proc/self/statm"));
        if (!status.open(QIODevice::ReadOnly))
            return 0.0;
        return status.readAll().split(' ').value(1).toDouble() * double(sysconf(_SC_PAGESIZE))
               / 1e6;
    };
    // What stays (the objects) between what the work needs only for itself
    // (read tables), 96 MB each, more than any work before in this program.
    std::vector<std::unique_ptr<char[]>> kept;
    const auto work = [&] {
        const HeapGrowthAdvice advice(std::size_t(384) << 20);
        std::vector<std::unique_ptr<char[]>> scratch;
        for (int i = 0; i < 96 * 1024; ++i) {
            kept.emplace_back(new char[1000]);
            scratch.emplace_back(new char[1000]);
            std::memset(kept.back().get(), 'k', 1000);
            std::memset(scratch.back().get(), 's', 1000);
            if ((i & 255) == 0)
                HeapGrowthAdvice::poll();
        }
    };
    work();
    const double afterFirst = residentMb();
    // Closed: its pages stay for the next work.
    kept.clear();
    EXPECT_GT(residentMb(), afterFirst - 16);
    work();
    const double afterSecond = residentMb();
    kept.clear();
    work();
    EXPECT_LT(residentMb(), afterSecond + 16);
#endif
}
