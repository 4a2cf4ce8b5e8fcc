#include "HeapPrefault.h"
#include "ObjectPool.h"
#include "ObjectPoolPages.h"

#include "ResidentMemory.h"
#include "Sanitizers.h"

#include <QDeadlineTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <memory>
#include <vector>

namespace {

// Whether the system makes pages present on request (Linux 5.14 and later).
bool systemPopulatesPages()
{
#ifdef MADV_POPULATE_WRITE
    const std::size_t size = std::size_t(1) << 20;
    void *p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return false;
    const bool populated = madvise(p, size, MADV_POPULATE_WRITE) == 0;
    munmap(p, size);
    return populated;
#else
    return false;
#endif
}

// Why a prefault cannot be watched in this build or on this system; null
// when it can.
const char *whyAPrefaultCannotBeWatched()
{
#if !defined(__GLIBC__)
    return "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer() || !ObjectPool::isPooling())
        return "the sanitizer's allocator keeps its own heap, and no pool";
    if (!systemPopulatesPages())
        return "the system does not make pages present on request";
    return nullptr;
#endif
}

// The growth of the resident memory since `before` once it has grown by
// `bytes`, or after 20 s.
qint64 residentGrowthAfterWaitingFor(qint64 before, qint64 bytes)
{
    QDeadlineTimer deadline(20000);
    while (residentBytes() - before < bytes && !deadline.hasExpired())
        QThread::yieldCurrentThread();
    return residentBytes() - before;
}

} // namespace

// While a prefault lives, the heap's new pages become resident without the
// program writing them, and what the program writes there meanwhile stays;
// the pages it did not use go back when the prefault ends.
TEST(HeapPrefaultTest, TheHeapsNewPagesComeResidentAndWhatIsWrittenThereStays)
{
    if (const char *reason = whyAPrefaultCannotBeWatched())
        GTEST_SKIP() << reason;
    const qint64 expected = qint64(256) << 20;
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    std::vector<std::unique_ptr<char[]>> records;
    {
        const HeapPrefault prefault{std::size_t(expected)};
        // Records written as a reader writes them, while the pages are made.
        for (int i = 0; i < 100000; ++i) {
            records.emplace_back(new char[320]);
            std::memset(records.back().get(), i & 0x7F, 320);
        }
        EXPECT_GE(residentGrowthAfterWaitingFor(before, expected / 2), expected / 2);
    }
    for (int i = 0; i < 100000; i += 997)
        ASSERT_EQ(records[size_t(i)][i % 320], char(i & 0x7F)) << i;
    // 32 MB of records stay; the rest of the pages went back.
    EXPECT_LT(residentBytes() - before, expected / 4);
}

// The object pool's share of a prefault: its regions become resident without
// the program writing them, and those no object took go back whole when the
// prefault ends.
TEST(HeapPrefaultTest, ThePoolsRegionsComeResidentAheadAndThoseNotTakenGoBack)
{
    if (const char *reason = whyAPrefaultCannotBeWatched())
        GTEST_SKIP() << reason;
    const qint64 expected = qint64(64) << 20;
    const qint64 before = residentBytes();
    ASSERT_GT(before, 0);
    {
        const HeapPrefault prefault{0, std::size_t(expected)};
        EXPECT_GE(residentGrowthAfterWaitingFor(before, expected / 2), expected / 2);
    }
    EXPECT_LT(residentBytes() - before, expected / 4);
}

// The pool's regions are made present while objects are being made: an
// object keeps what is written into it, however the two meet, and a prefault
// ended early leaves none of the regions it mapped, made present or not.
TEST(HeapPrefaultTest, ObjectsMadeMeanwhileKeepTheirBytesAndAnEarlyEndLeavesNoRegion)
{
    if (const char *reason = whyAPrefaultCannotBeWatched())
        GTEST_SKIP() << reason;
    constexpr std::size_t Size = 56;
    std::vector<unsigned char *> objects;
    {
        const HeapPrefault prefault{0, std::size_t(64) << 20};
        for (int i = 0; i < 400000; ++i) {
            objects.push_back(static_cast<unsigned char *>(ObjectPool::allocate(Size)));
            std::memset(objects.back(), i % 251 + 1, Size);
        }
    }
    std::size_t damaged = 0;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const unsigned char expected = static_cast<unsigned char>(i % 251 + 1);
        for (std::size_t at = 0; at < Size; ++at)
            damaged += objects[i][at] != expected;
    }
    EXPECT_EQ(damaged, 0u);
    for (unsigned char *object : objects)
        ObjectPool::release(object, Size);

    const qint64 before = mappedBytes();
    ASSERT_GT(before, 0);
    {
        const HeapPrefault endedAtOnce{0, std::size_t(512) << 20};
    }
    EXPECT_LT(mappedBytes() - before, qint64(64) << 20);
}
