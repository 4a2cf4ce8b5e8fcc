#pragma once

#include <cstddef>

// The storage of the objects a project holds by the hundred thousand (its
// model objects, relations and symbols). Objects of one size are carved from
// blocks of 32 KB that take that size only, so that an object costs its own
// size rounded up to 8 bytes, where the general allocator adds a word of its
// own and rounds to 16; a block is free for other sizes when its last
// object goes (each size keeps one empty block for the next object), and the
// pages of a region (2 MB of blocks) left empty are the system's to take
// back when it runs short of memory, the region kept for the next objects
// until then. Safe from any thread. Under AddressSanitizer every object is allocated on its
// own, so that the sanitizer still watches each.
namespace ObjectPool {

void *allocate(std::size_t size);
// `size` is the size the object was allocated with.
void release(void *object, std::size_t size) noexcept;
// The bytes of the regions holding blocks now, for the tests; 0 while not
// pooling.
std::size_t heldBytes();
bool isPooling();

} // namespace ObjectPool

// A class deriving from this takes its objects, and those of its subclasses,
// from the pool. None of them may ask for more than 8-byte alignment.
class PooledObject
{
public:
    static void *operator new(std::size_t size) { return ObjectPool::allocate(size); }
    static void operator delete(void *object, std::size_t size) noexcept
    {
        ObjectPool::release(object, size);
    }
};
