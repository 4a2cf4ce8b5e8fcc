#pragma once

#include <cstddef>

// Reading a large project grows the heap by hundreds of megabytes, each page
// touched for the first time by the reader; on a virtual machine every such
// first touch of a small page costs tens of microseconds, more than reading
// what goes into it. While an advice is alive the heap grows in large steps
// and each step is marked for huge pages before anything is written to it,
// which takes hundreds of times fewer faults; blocks of up to 32 MB come from
// the heap too, where otherwise each would be a mapping of its own in small
// pages. Nothing is promised: where the
// system gives no huge pages, memory behaves as before.
class HeapGrowthAdvice
{
public:
    // `expectedBytes` is about what the work will allocate; small amounts
    // take no advice. When the last advice ends having grown the heap beyond
    // its largest size so far, the heap's wholly free pages go back to the
    // system; a later work of no larger size keeps them to reuse.
    explicit HeapGrowthAdvice(std::size_t expectedBytes);
    ~HeapGrowthAdvice();
    HeapGrowthAdvice(const HeapGrowthAdvice &) = delete;
    HeapGrowthAdvice &operator=(const HeapGrowthAdvice &) = delete;

    // Marks what the heap grew by since the last call. Cheap enough to call
    // every few hundred allocations; does nothing without a live advice.
    static void poll();
    // Marks a large block just allocated and not yet written (a stream read
    // whole) for huge pages; small blocks are left alone.
    static void adviseBlock(void *data, std::size_t size);
    // Gives the pages of a large block whose contents are no longer needed
    // back to the system, keeping the block (and its advice): it costs no
    // resident memory until it is written again. Small blocks are left alone.
    static void releasePages(void *data, std::size_t size);

private:
    bool m_counted = false; // this advice is one of the live ones
};
