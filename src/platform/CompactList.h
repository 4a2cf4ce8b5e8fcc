#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// Where the lists' blocks come from, out of line: `bytes` is what the block
// was taken with.
namespace CompactListBlocks {
void release(void *block, std::size_t bytes) noexcept;
// A block of newBytes holding the first keptBytes of the old one (none
// when null), which goes.
void *regrow(void *block, std::size_t oldBytes, std::size_t newBytes, std::size_t keptBytes);
} // namespace CompactListBlocks

// A list of plain values (the pointers an object keeps to its relations and
// symbols) that takes one pointer in its holder: an empty list owns nothing,
// and a filled one keeps its count and room in front of its items, in one
// block. A project holds such lists by the hundred thousand, most of them
// empty or short, where a std::vector takes three pointers each. Reads like a
// std::vector; iterators and references are plain pointers, valid until the
// list next grows or shrinks. The blocks come from the pool of same-sized
// objects: most hold two to four pointers, where the general allocator would
// add a word and round to 16 bytes.
template <class T>
class CompactList
{
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);

public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T *;
    using const_iterator = const T *;
    using reference = T &;
    using const_reference = const T &;

    CompactList() = default;
    CompactList(std::initializer_list<T> items) { assign(items.begin(), items.end()); }
    explicit CompactList(std::span<const T> items)
    {
        assign(items.data(), items.data() + items.size());
    }
    CompactList(const CompactList &other) { assign(other.begin(), other.end()); }
    CompactList(CompactList &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    CompactList &operator=(const CompactList &other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    CompactList &operator=(CompactList &&other) noexcept
    {
        if (this != &other) {
            clear();
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~CompactList() { clear(); }

    size_type size() const { return m_block ? m_block->size : 0; }
    bool empty() const { return size() == 0; }
    size_type capacity() const { return m_block ? m_block->capacity : 0; }

    T *data() { return m_block ? m_block->items() : nullptr; }
    const T *data() const { return m_block ? m_block->items() : nullptr; }
    iterator begin() { return data(); }
    iterator end() { return data() + size(); }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + size(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    T &operator[](size_type i) { return data()[i]; }
    const T &operator[](size_type i) const { return data()[i]; }
    T &front() { return *begin(); }
    const T &front() const { return *begin(); }
    T &back() { return end()[-1]; }
    const T &back() const { return end()[-1]; }

    // The items as a view, and as a copy of their own where one is asked for.
    operator std::span<const T>() const { return {data(), size()}; }
    explicit operator std::vector<T>() const { return std::vector<T>(begin(), end()); }

    void reserve(size_type count)
    {
        if (count > capacity())
            regrow(count);
    }
    void push_back(const T &value)
    {
        const T copy = value; // may live in this list
        if (size() == capacity())
            regrow(grownCapacity(size() + 1));
        data()[m_block->size++] = copy;
    }
    void pop_back() { --m_block->size; }
    iterator insert(const_iterator pos, const T &value)
    {
        const T copy = value;
        const size_type at = size_type(pos - begin());
        if (size() == capacity())
            regrow(grownCapacity(size() + 1));
        T *p = data() + at;
        std::memmove(static_cast<void *>(p + 1), p, (size() - at) * sizeof(T));
        *p = copy;
        ++m_block->size;
        return p;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type at = size_type(first - begin());
        const size_type count = size_type(last - first);
        if (count == 0)
            return begin() + at;
        T *p = data() + at;
        std::memmove(static_cast<void *>(p), p + count, (size() - at - count) * sizeof(T));
        m_block->size -= uint32_t(count);
        return p;
    }
    // Drops the items and the block they were kept in.
    void clear()
    {
        if (!m_block)
            return;
        const std::size_t bytes = bytesFor(m_block->capacity);
        CompactListBlocks::release(std::exchange(m_block, nullptr), bytes);
    }

    friend bool operator==(const CompactList &a, const CompactList &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const CompactList &a, const std::vector<T> &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    struct alignas(alignof(T) > alignof(uint32_t) ? alignof(T) : alignof(uint32_t)) Block
    {
        uint32_t size;
        uint32_t capacity;
        T *items() { return reinterpret_cast<T *>(this + 1); }
        const T *items() const { return reinterpret_cast<const T *>(this + 1); }
    };

    // Lists start small and double, as most hold one to four items.
    static size_type grownCapacity(size_type needed)
    {
        return std::max<size_type>(needed, std::max<size_type>(2, size_type(2) * needed - 2));
    }
    void assign(const T *first, const T *last)
    {
        const size_type count = size_type(last - first);
        if (count == 0) {
            clear();
            return;
        }
        if (count > capacity()) {
            clear();
            regrow(count);
        }
        std::memcpy(static_cast<void *>(data()), first, count * sizeof(T));
        m_block->size = uint32_t(count);
    }
    static std::size_t bytesFor(size_type capacity) { return sizeof(Block) + capacity * sizeof(T); }
    void regrow(size_type capacity)
    {
        const uint32_t count = uint32_t(size());
        m_block = static_cast<Block *>(
            CompactListBlocks::regrow(m_block, m_block ? bytesFor(m_block->capacity) : 0,
                                      bytesFor(capacity), bytesFor(count)));
        m_block->size = count;
        m_block->capacity = uint32_t(capacity);
    }

    Block *m_block = nullptr; // owned; null while the list owns nothing
};
