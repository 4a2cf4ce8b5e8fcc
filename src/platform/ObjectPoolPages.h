#pragma once

// What the heap's growth advice (HeapGrowthAdvice) asks of the object pool.
namespace ObjectPool {

// Gives the pages of the regions' parts no block was ever cut from back to
// the system. A region marked for huge pages while a large load runs holds
// all of its 2 MB from its first block on; the load leaves its last region
// partly used. Blocks cut later fault their pages in again.
void releaseUntouchedPages();

} // namespace ObjectPool
