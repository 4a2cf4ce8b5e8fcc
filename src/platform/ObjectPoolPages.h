#pragma once

// What the heap's growth advice (HeapGrowthAdvice) asks of the object pool.
namespace ObjectPool {

// Gives the pages of the regions' parts no block was ever cut from, and of
// the blocks' parts no slot was ever handed out from, back to the system. A
// region backed by a huge page holds all of its 2 MB from its first block on;
// a large load leaves its last region and the last block of each size partly
// used. Blocks and slots handed out later fault their pages in again.
void releaseUntouchedPages();

} // namespace ObjectPool
