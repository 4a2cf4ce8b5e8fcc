#include "ValueArray.h"

#include "ObjectPool.h"

ValueArray::Block *ValueArray::allocate(qsizetype size)
{
    if (size <= 0)
        return nullptr;
    // As many blocks as objects, most of one or two slots: they come from the
    // pool of same-sized objects.
    auto *block =
        static_cast<Block *>(ObjectPool::allocate(sizeof(Block) + size_t(size) * sizeof(Slot)));
    block->size = size;
    return block;
}

void ValueArray::release(Block *block)
{
    if (!block)
        return;
    const qsizetype size = block->size;
    std::destroy_n(block->slots(), size);
    ObjectPool::release(block, sizeof(Block) + size_t(size) * sizeof(Slot));
}

void ValueArray::resize(qsizetype size)
{
    if (size == this->size())
        return;
    Block *grown = allocate(size);
    if (grown) {
        const qsizetype kept = std::min(size, this->size());
        Slot *slots = grown->slots();
        if (kept > 0)
            std::uninitialized_move_n(m_block->slots(), kept, slots);
        std::uninitialized_default_construct_n(slots + kept, size - kept);
    }
    release(std::exchange(m_block, grown));
}

bool ValueArray::removeAt(qsizetype i)
{
    if (!isValidIndex(i))
        return false;
    Slot *slots = m_block->slots();
    std::move(slots + i + 1, slots + size(), slots + i);
    resize(size() - 1);
    return true;
}
