#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <span>
#include <type_traits>
#include <utility>
#include <vector>

// A list of plain values (the pointers an object keeps to its relations and
// symbols) that takes one pointer in its holder: an empty list owns nothing,
// and a filled one keeps its count and room in front of its items, in one
// block. A project holds such lists by the hundred thousand, most of them
// empty or short, where a std::vector takes three pointers each. Reads like a
// std::vector; iterators and references are plain pointers, valid until the
// list next grows or shrinks.
template <class T>
class CompactList
{
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::max_align_t));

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
            std::free(m_block);
            m_block = std::exchange(other.m_block, nullptr);
        }
        return *this;
    }
    ~CompactList() { std::free(m_block); }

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
        std::free(m_block);
        m_block = nullptr;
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
    void regrow(size_type capacity)
    {
        void *grown = std::realloc(m_block, sizeof(Block) + capacity * sizeof(T));
        if (!grown)
            throw std::bad_alloc();
        const bool fresh = !m_block;
        m_block = static_cast<Block *>(grown);
        if (fresh)
            m_block->size = 0;
        m_block->capacity = uint32_t(capacity);
    }

    Block *m_block = nullptr; // owned; null while the list owns nothing
};
