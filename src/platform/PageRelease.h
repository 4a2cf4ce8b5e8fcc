#pragma once

#include <array>
#include <cstddef>

#include <sys/uio.h>

// Gives ranges of pages back to the system, as many as it takes in one call
// where it can: a call flushes the process's address translations on every
// processor once however many ranges it holds, where a call per range
// flushes them each time (a warm open of 10 000 objects spent some 5 ms so
// on a loaded machine, against under 1 ms in one call). A kernel that takes
// no such call for this advice gets each range on its own.
class PageRelease
{
public:
    PageRelease() = default;
    ~PageRelease() { flush(); }
    PageRelease(const PageRelease &) = delete;
    PageRelease &operator=(const PageRelease &) = delete;

    // `data` and `size` are whole pages.
    void add(void *data, std::size_t size);
    void flush();

private:
    std::array<iovec, 64> m_ranges{};
    std::size_t m_count = 0;
};
