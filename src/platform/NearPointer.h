#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>

// Where near pointers keep their addresses, out of line.
namespace NearAddress {
// The 32-bit word of an address: 0 for none.
uint32_t encode(const void *address);
// The address a word other than 0 stands for.
inline void *decode(uint32_t word);

namespace detail {
extern std::atomic<std::uintptr_t> g_base;
void *farAddress(uint32_t word);
} // namespace detail
} // namespace NearAddress

// A pointer kept in 32 bits, that reads and assigns like the plain pointer it
// stands for: the objects a project holds by the hundred thousand refer to
// each other through such pointers, where a plain one takes 64 bits. The word
// is the distance in 8-byte words from a base among the pool's objects (a
// project's objects lie within a few gigabytes of each other); an address
// farther away, or not 8-byte aligned, is kept whole in a table of far
// addresses that the word numbers, so that every address comes back exactly.
// Not owning: it neither makes nor deletes what it points to.
template <class T>
class NearPointer
{
public:
    NearPointer() = default;
    NearPointer(T *pointer) : m_word(NearAddress::encode(pointer)) {} // implicit: reads like a T *
    NearPointer &operator=(T *pointer)
    {
        m_word = NearAddress::encode(pointer);
        return *this;
    }

    T *get() const { return m_word ? static_cast<T *>(NearAddress::decode(m_word)) : nullptr; }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return m_word != 0; }

private:
    uint32_t m_word = 0;
};

// A near pointer that owns what it points to, as a std::unique_ptr does.
template <class T>
class NearUnique
{
public:
    NearUnique() = default;
    explicit NearUnique(T *pointer) : m_pointer(pointer) {}
    NearUnique(std::unique_ptr<T> &&pointer) : m_pointer(pointer.release()) {}
    NearUnique(NearUnique &&other) noexcept : m_pointer(other.release()) {}
    NearUnique &operator=(NearUnique &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    NearUnique &operator=(std::unique_ptr<T> &&pointer)
    {
        reset(pointer.release());
        return *this;
    }
    NearUnique(const NearUnique &) = delete;
    NearUnique &operator=(const NearUnique &) = delete;
    ~NearUnique() { delete m_pointer.get(); }

    T *get() const { return m_pointer.get(); }
    T *operator->() const { return get(); }
    T &operator*() const { return *get(); }
    explicit operator bool() const { return bool(m_pointer); }
    T *release() { return std::exchange(m_pointer, nullptr); }
    void reset(T *pointer = nullptr)
    {
        T *old = release();
        m_pointer = pointer;
        delete old;
    }

private:
    NearPointer<T> m_pointer;
};

// An address near the base is kept as its signed distance in words, shifted
// left, with the low bit set; a far one by its number in the far table,
// shifted left (numbers start at 1, so its word is never 0).
inline void *NearAddress::decode(uint32_t word)
{
    if (word & 1u)
        return reinterpret_cast<void *>(detail::g_base.load(std::memory_order_relaxed)
                                        + std::uintptr_t(std::intptr_t(int32_t(word) >> 1) * 8));
    return detail::farAddress(word);
}
