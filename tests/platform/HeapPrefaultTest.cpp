#include "HeapPrefault.h"

#include "Sanitizers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <sys/mman.h>
#include <memory>
#include <vector>

namespace {

// The process's resident memory in bytes (VmRSS).
qint64 residentBytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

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

} // namespace

// While a prefault lives, the heap's new pages become resident without the
// program writing them, and what the program writes there meanwhile stays;
// the pages it did not use go back when the prefault ends.
TEST(HeapPrefaultTest, TheHeapsNewPagesComeResidentAndWhatIsWrittenThereStays)
{
#if !defined(__GLIBC__)
    GTEST_SKIP() << "only glibc's allocator is advised";
#else
    if (RunsUnderAddressSanitizer())
        GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    if (!systemPopulatesPages())
        GTEST_SKIP() << "the system does not make pages present on request";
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
        QDeadlineTimer deadline(20000);
        while (residentBytes() - before < expected / 2 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        EXPECT_GE(residentBytes() - before, expected / 2);
    }
    for (int i = 0; i < 100000; i += 997)
        ASSERT_EQ(records[size_t(i)][i % 320], char(i & 0x7F)) << i;
    // 32 MB of records stay; the rest of the pages went back.
    EXPECT_LT(residentBytes() - before, expected / 4);
#endif
}
