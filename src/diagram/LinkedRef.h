#pragma once

#include "NearPointer.h"

#include <cstdint>

// How a linked reference keeps the object or the id in one 32-bit word:
//   0                   none;
//   low bit 1           a near address, as a near pointer keeps it;
//   low bits 00         a far address: the near pointer's far word, shifted up;
//   low bits 10         an id of 30 bits, shifted up.
// An id wider than that is kept in the table of far addresses as an odd
// value, which no object's address is, so that every id comes back exactly.
namespace LinkedWord {

inline uint32_t fromAddress(const void *object)
{
    const uint32_t word = NearAddress::encode(object);
    return (word & 1u) ? word : word << 1;
}

inline void *address(uint32_t word)
{
    if (word & 1u)
        return NearAddress::decode(word);
    if (word == 0 || (word & 2u))
        return nullptr;
    void *far = NearAddress::decode(word >> 1);
    return (reinterpret_cast<std::uintptr_t>(far) & 1u) ? nullptr : far;
}

inline uint32_t fromId(int32_t id)
{
    constexpr int32_t Reach = int32_t(1) << 29;
    if (id == 0)
        return 0;
    if (id >= -Reach && id < Reach)
        return uint32_t(id) << 2 | 2u;
    const std::uintptr_t odd = std::uintptr_t(uint32_t(id)) << 1 | 1u;
    return NearAddress::encode(reinterpret_cast<const void *>(odd)) << 1;
}

inline int32_t id(uint32_t word)
{
    if ((word & 3u) == 2u)
        return int32_t(word) >> 2;
    if (word == 0 || (word & 1u))
        return 0;
    const auto value = reinterpret_cast<std::uintptr_t>(NearAddress::decode(word >> 1));
    return (value & 1u) ? int32_t(uint32_t(value >> 1)) : 0;
}

} // namespace LinkedWord

// A reference a symbol keeps to another object in 32 bits: the object once
// it is linked, else the id read for it (a record being read, a compact
// record just restored, a name the dictionary does not know). A diagram holds
// its symbols by the ten thousand, and a pointer and an id side by side cost
// four times the room. Reads like the pointer it becomes: null while unlinked.
template <class T>
class LinkedRef
{
public:
    LinkedRef() = default;
    explicit LinkedRef(T *object) { *this = object; }

    LinkedRef &operator=(T *object)
    {
        m_word = LinkedWord::fromAddress(object);
        return *this;
    }

    T *get() const { return static_cast<T *>(LinkedWord::address(m_word)); }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

    // The id kept while unlinked, 0 once linked.
    int32_t unlinkedId() const { return LinkedWord::id(m_word); }
    // Forgets the object and keeps an id to find it again by.
    void setUnlinkedId(int32_t id) { m_word = LinkedWord::fromId(id); }
    // The id of the object, linked or not.
    int32_t id() const
    {
        const T *object = get();
        return object ? object->id() : unlinkedId();
    }
    // Lets go of the object but keeps its id, as a deleted symbol still names
    // what it stood on.
    void unlink() { setUnlinkedId(id()); }

private:
    uint32_t m_word = 0;
};
