#include "NearPointer.h"

#include "ObjectPool.h"
#include "PointerNumbers.h"

#include <atomic>
#include <mutex>
#include <new>

namespace {

// Far addresses are few (objects made on the stack, or by an allocator far
// from the rest), so their table grows by chunks that never move: a reader
// needs no lock. An address keeps its number for good, as any near pointer
// may still hold it.
constexpr std::uintptr_t Word = 8;
constexpr int64_t NearReach = int64_t(1) << 30; // words either side of the base
constexpr uint32_t ChunkBits = 12;
constexpr uint32_t ChunkSize = uint32_t(1) << ChunkBits;
constexpr uint32_t ChunkCount = 4096;

std::atomic<void **> g_chunks[ChunkCount];
std::mutex g_farMutex;

// Made once and never destroyed: a pointer may be read or set while the
// program ends, after the statics have gone.
PointerNumbers &farNumbers()
{
    static auto *numbers = new PointerNumbers;
    return *numbers;
}

uint32_t farWord(const void *address)
{
    const std::lock_guard lock(g_farMutex);
    PointerNumbers &numbers = farNumbers();
    uint32_t &number = numbers.findOrAdd(address);
    if (number != 0)
        return number << 1;
    if (numbers.size() >= ChunkSize * ChunkCount)
        throw std::bad_alloc();
    number = uint32_t(numbers.size()); // from 1: 0 stays the word of no address
    std::atomic<void **> &chunk = g_chunks[number >> ChunkBits];
    if (!chunk.load(std::memory_order_relaxed))
        chunk.store(new void *[ChunkSize], std::memory_order_release);
    chunk.load(std::memory_order_relaxed)[number & (ChunkSize - 1)] = const_cast<void *>(address);
    return number << 1;
}

} // namespace

std::atomic<std::uintptr_t> NearAddress::detail::g_base{0};

namespace {

// The base lies among the pool's objects, whatever address comes first (one
// on the stack would leave every pooled object far).
std::uintptr_t nearBase()
{
    std::uintptr_t base = NearAddress::detail::g_base.load(std::memory_order_relaxed);
    if (base != 0)
        return base;
    void *probe = ObjectPool::allocate(Word);
    const auto pooled = reinterpret_cast<std::uintptr_t>(probe) & ~(Word - 1);
    ObjectPool::release(probe, Word);
    if (NearAddress::detail::g_base.compare_exchange_strong(base, pooled))
        return pooled;
    return base; // another thread set it first
}

} // namespace

uint32_t NearAddress::encode(const void *address)
{
    if (!address)
        return 0;
    const auto value = reinterpret_cast<std::uintptr_t>(address);
    if (value % Word == 0) {
        const std::uintptr_t base = nearBase();
        const int64_t words = int64_t(value - base) / int64_t(Word);
        if (words >= -NearReach && words < NearReach)
            return (uint32_t(int32_t(words)) << 1) | 1u;
    }
    return farWord(address);
}

void *NearAddress::detail::farAddress(uint32_t word)
{
    const uint32_t number = word >> 1;
    return g_chunks[number >> ChunkBits].load(std::memory_order_acquire)[number & (ChunkSize - 1)];
}
