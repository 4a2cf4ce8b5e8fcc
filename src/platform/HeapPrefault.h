#pragma once

#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

// A program that starts with a large file to read spends much of its first
// second on first touches of the pages the reader fills: on a virtual
// machine each one costs tens of microseconds. While it lives, a prefault
// maps the object pool's regions for the objects expected and grows the heap
// once by the bytes expected, and has a thread of its own make those pages
// present (zeroed, as the system gives them), the pool's first, while the
// program goes on starting and reading: the reader then finds its pages
// ready. The pool takes each region once its pages are present. What the
// reader did not use is given back when the prefault ends.
// Nothing is promised: where the system cannot populate pages ahead, memory
// behaves as before.
class HeapPrefault
{
public:
    // `expectedBytes` of the heap, `pooledBytes` of the object pool's; small
    // amounts take no prefault.
    explicit HeapPrefault(std::size_t expectedBytes, std::size_t pooledBytes = 0);
    ~HeapPrefault();
    HeapPrefault(const HeapPrefault &) = delete;
    HeapPrefault &operator=(const HeapPrefault &) = delete;

private:
    std::atomic<bool> m_stop{false};
    bool m_padded = false;                 // the heap's step was changed
    std::vector<void *> m_poolRegions;     // mapped ahead, in the order they are offered
    std::atomic<std::size_t> m_offered{0}; // of them, offered to the pool
    std::thread m_thread;
};
