/*
 * Takes and returns blocks through the object pool; regrowing allocates first, copies the kept
 * bytes, then releases the old block under its old size.
 */
#include "CompactList.h"

#include "ObjectPool.h"

void CompactListBlocks::release(void *block, std::size_t bytes) noexcept
{
    ObjectPool::release(block, bytes);
}

void *CompactListBlocks::regrow(void *block, std::size_t oldBytes, std::size_t newBytes,
                                std::size_t keptBytes)
{
    void *grown = ObjectPool::allocate(newBytes);
    if (block) {
        std::memcpy(grown, block, keptBytes);
        ObjectPool::release(block, oldBytes);
    }
    return grown;
}
