#include "PageRelease.h"

#include <cerrno>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// This process as the system's call for ranges wants it named; -1 when the
// system has no such call. Opened again in a forked child: the parent's
// handle there would give the parent's pages away.
int ownProcess()
{
#if defined(SYS_pidfd_open) && defined(SYS_process_madvise)
    static pid_t owner = -1;
    static int pidfd = -1;
    const pid_t self = getpid();
    if (self != owner) {
        // A forked child's copy of the parent's handle is of no use to it.
        if (pidfd >= 0)
            close(pidfd);
        owner = self;
        pidfd = int(syscall(SYS_pidfd_open, self, 0));
    }
    return pidfd;
#else
    return -1;
#endif
}

// Whether the ranges went in one call; false leaves them all to go one by one.
bool releaseTogether(const iovec *ranges, std::size_t count, std::size_t bytes)
{
#if defined(SYS_pidfd_open) && defined(SYS_process_madvise)
    static bool refused = false;
    const int process = ownProcess();
    if (refused || process < 0)
        return false;
    const long done = syscall(SYS_process_madvise, process, ranges, count, MADV_DONTNEED, 0);
    if (done == long(bytes))
        return true;
    // Older systems take only a few kinds of advice this way; a part done
    // costs nothing to do again.
    if (done < 0 && (errno == EINVAL || errno == ENOSYS || errno == EPERM))
        refused = true;
    return false;
#else
    (void)ranges;
    (void)count;
    (void)bytes;
    return false;
#endif
}

} // namespace

void PageRelease::add(void *data, std::size_t size)
{
    if (m_count == m_ranges.size())
        flush();
    m_ranges[m_count++] = {data, size};
}

void PageRelease::flush()
{
    if (m_count == 0)
        return;
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < m_count; ++i)
        bytes += m_ranges[i].iov_len;
    if (m_count == 1 || !releaseTogether(m_ranges.data(), m_count, bytes)) {
        for (std::size_t i = 0; i < m_count; ++i)
            madvise(m_ranges[i].iov_base, m_ranges[i].iov_len, MADV_DONTNEED);
    }
    m_count = 0;
}
