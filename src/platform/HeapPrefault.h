#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

// A program that starts with a large file to read spends much of its first
// second on first touches of the heap pages the reader fills: on a virtual
// machine each one costs tens of microseconds. While it lives, a prefault
// grows the heap once by the bytes expected and has a thread of its own make
// those pages present (zeroed, as the system gives them) while the program
// goes on starting and reading: the reader then finds its pages ready. The
// heap keeps the pages until the prefault ends; what the reader did not use
// is given back then. Nothing is promised: where the system cannot populate
// pages ahead, memory behaves as before.
class HeapPrefault
{
public:
    // Small amounts take no prefault.
    explicit HeapPrefault(std::size_t expectedBytes);
    ~HeapPrefault();
    HeapPrefault(const HeapPrefault &) = delete;
    HeapPrefault &operator=(const HeapPrefault &) = delete;

private:
    std::atomic<bool> m_stop{false};
    bool m_padded = false; // the heap's step was changed
    std::thread m_thread;
};
