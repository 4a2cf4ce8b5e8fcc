#pragma once

#include <cstddef>
#include <vector>

// What the heap's growth advice (HeapGrowthAdvice) and the prefault of a
// starting program's heap (HeapPrefault) ask of the object pool.
namespace ObjectPool {

// Maps regions for about `bytes` of objects ahead of need, so that another
// thread can make their pages present while the objects are still being
// read; their addresses in the order they are to be offered, each of
// `regionBytes()`. None while not pooling. The pool takes none of them until
// it is offered.
std::vector<void *> mapRegionsAhead(std::size_t bytes);
std::size_t regionBytes();
// Makes a region mapped ahead a spare region, which the pool takes before it
// maps any new one. Until then no object lives in it, so that its pages can
// be made present by writing them.
void offerRegion(void *region);
// Unmaps those of the regions mapped ahead that the pool has not taken: the
// first `offered` of them, offered in that order, unless taken; the rest
// whole.
void unmapRegionsNotTaken(const std::vector<void *> &mappedAhead, std::size_t offered);

// Gives the pages of the regions' parts no block was ever cut from, and of
// the blocks' parts no slot was ever handed out from, back to the system. A
// region backed by a huge page holds all of its 2 MB from its first block on;
// a large load leaves its last region and the last block of each size partly
// used. Blocks and slots handed out later fault their pages in again.
void releaseUntouchedPages();

// Lets the system take back, when it runs short of memory, the pages of the
// regions emptied since the last call (a project closed). Until then they
// are kept as they are, so that a project opened meanwhile writes its objects
// into them without a trap per page.
void releaseSpareRegions();

} // namespace ObjectPool
