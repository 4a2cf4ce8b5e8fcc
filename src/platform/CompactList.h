#pragma once

#include <algorithm>
#include <bit>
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
// symbols) that takes one word in its holder: an empty list owns nothing, a
// list of one pointer keeps it in the word itself, and a longer one keeps its
// count and room in front of its items, in one block. A project holds such
// lists by the hundred thousand, most of them empty or of one item, where a
// std::vector takes three pointers each. Reads like a std::vector; iterators
// and references are plain pointers, valid until the list next grows or
// shrinks, or moves (the one item kept in place moves with its list). The
// blocks come from the pool of same-sized objects: most hold two to four
// pointers, where the general allocator would add a word and round to 16
// bytes.
//
// The word tells its form by its lowest bit: set, it holds the block's
// address plus one (just 1 while the list owns nothing); clear, it is the one
// item itself. Only pointers to class objects are kept so: their lowest bit
// is always clear (a null pointer's too), also when one is written through a
// reference. Other values always take a block.
template <class T>
class CompactList
{
    static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= 8);
    static_assert(std::endian::native == std::endian::little); // Nothing's byte comes first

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
    CompactList(CompactList &&other) noexcept { takeFrom(other); }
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
            takeFrom(other);
        }
        return *this;
    }
    ~CompactList() { clear(); }

    size_type size() const { return holdsOne() ? 1 : block() ? block()->size : 0; }
    bool empty() const { return size() == 0; }
    size_type capacity() const { return holdsOne() ? 1 : block() ? block()->capacity : 0; }

    T *data() { return holdsOne() ? inPlace() : block() ? block()->items() : nullptr; }
    const T *data() const { return holdsOne() ? inPlace() : block() ? block()->items() : nullptr; }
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

    // Room for one item is always there for an item kept in place.
    void reserve(size_type count)
    {
        if (count > capacity() && !(count == 1 && KeepsOneInPlace))
            regrow(count);
    }
    void push_back(const T &value)
    {
        const T copy = value; // may live in this list
        if (word() == Nothing && keepsInPlace(copy)) {
            setInPlace(copy);
            return;
        }
        if (size() == capacity())
            regrow(grownCapacity(size() + 1));
        data()[block()->size++] = copy;
    }
    void pop_back()
    {
        if (holdsOne()) {
            setWord(Nothing);
        } else {
            --block()->size;
            settle();
        }
    }
    iterator insert(const_iterator pos, const T &value)
    {
        const T copy = value;
        const size_type at = size_type(pos - begin());
        if (word() == Nothing) {
            push_back(copy);
            return begin();
        }
        if (size() == capacity())
            regrow(grownCapacity(size() + 1));
        T *p = data() + at;
        std::memmove(static_cast<void *>(p + 1), p, (size() - at) * sizeof(T));
        *p = copy;
        ++block()->size;
        return p;
    }
    iterator erase(const_iterator pos) { return erase(pos, pos + 1); }
    iterator erase(const_iterator first, const_iterator last)
    {
        const size_type at = size_type(first - begin());
        const size_type count = size_type(last - first);
        if (count == 0)
            return begin() + at;
        if (holdsOne()) {
            setWord(Nothing);
            return nullptr;
        }
        T *p = data() + at;
        std::memmove(static_cast<void *>(p), p + count, (size() - at - count) * sizeof(T));
        block()->size -= uint32_t(count);
        settle();
        return data() + at;
    }
    // Drops the items and the block they were kept in.
    void clear()
    {
        if (Block *owned = block()) {
            const std::size_t bytes = bytesFor(owned->capacity);
            setWord(Nothing);
            CompactListBlocks::release(owned, bytes);
        } else {
            setWord(Nothing);
        }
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

    static constexpr std::uintptr_t Nothing = 1;
    static constexpr bool KeepsOneInPlace =
        std::is_pointer_v<T> && std::is_class_v<std::remove_pointer_t<T>>;

    // The word is read and written as bytes: as the item it holds it is
    // read and written as a T.
    std::uintptr_t word() const
    {
        std::uintptr_t w;
        std::memcpy(&w, m_word, sizeof w);
        return w;
    }
    void setWord(std::uintptr_t w) { std::memcpy(m_word, &w, sizeof w); }
    bool holdsOne() const { return KeepsOneInPlace && (word() & 1) == 0; }
    Block *block() const
    {
        const std::uintptr_t w = word();
        return (w & 1) ? reinterpret_cast<Block *>(w - 1) : nullptr;
    }
    T *inPlace() { return std::launder(reinterpret_cast<T *>(m_word)); }
    const T *inPlace() const { return std::launder(reinterpret_cast<const T *>(m_word)); }
    static bool keepsInPlace(const T &value)
    {
        if constexpr (KeepsOneInPlace)
            return (reinterpret_cast<std::uintptr_t>(value) & 1) == 0;
        else
            return false;
    }
    void setInPlace(const T &value)
    {
        if constexpr (KeepsOneInPlace)
            new (m_word) T(value);
    }
    // A block left with one item that can be kept in place goes.
    void settle()
    {
        if (block()->size == 1 && keepsInPlace(block()->items()[0])) {
            const T one = block()->items()[0];
            clear();
            setInPlace(one);
        }
    }
    void takeFrom(CompactList &other) noexcept
    {
        std::memcpy(m_word, other.m_word, sizeof m_word);
        other.setWord(Nothing);
    }

    // Lists start small and double, as most hold one to four items.
    static size_type grownCapacity(size_type needed)
    {
        return std::max<size_type>(needed, std::max<size_type>(2, size_type(2) * needed - 2));
    }
    void assign(const T *first, const T *last)
    {
        const size_type count = size_type(last - first);
        if (count == 1 && keepsInPlace(*first)) {
            const T copy = *first;
            clear();
            setInPlace(copy);
            return;
        }
        if (count == 0 || count > capacity() || holdsOne())
            clear();
        if (count == 0)
            return;
        if (count > capacity())
            regrow(count);
        std::memcpy(static_cast<void *>(data()), first, count * sizeof(T));
        block()->size = uint32_t(count);
    }
    static std::size_t bytesFor(size_type capacity) { return sizeof(Block) + capacity * sizeof(T); }
    // Into a block of that capacity, the items kept.
    void regrow(size_type capacity)
    {
        const uint32_t count = uint32_t(size());
        Block *grown = nullptr;
        if (holdsOne()) {
            const T one = *inPlace();
            grown =
                static_cast<Block *>(CompactListBlocks::regrow(nullptr, 0, bytesFor(capacity), 0));
            new (grown->items()) T(one);
        } else {
            Block *old = block();
            grown = static_cast<Block *>(CompactListBlocks::regrow(
                old, old ? bytesFor(old->capacity) : 0, bytesFor(capacity), bytesFor(count)));
        }
        grown->size = count;
        grown->capacity = uint32_t(capacity);
        setWord(reinterpret_cast<std::uintptr_t>(grown) + 1);
    }

    // The one item, or the owned block's address plus one (Nothing while
    // there is none).
    alignas(std::uintptr_t) unsigned char m_word[sizeof(std::uintptr_t)] = {Nothing};
};
