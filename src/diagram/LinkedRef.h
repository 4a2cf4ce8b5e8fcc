#pragma once

#include <cstdint>

// A reference a symbol keeps to another object in one word: the object once
// it is linked, else the id read for it (a record being read, a compact record
// just restored, a name the dictionary does not know). A diagram holds its
// symbols by the ten thousand, and a pointer and an id side by side cost twice
// the room. Reads like the pointer it becomes: null while unlinked.
template <class T>
class LinkedRef
{
public:
    LinkedRef() = default;
    explicit LinkedRef(T *object) { *this = object; }

    LinkedRef &operator=(T *object)
    {
        m_bits = reinterpret_cast<uintptr_t>(object);
        return *this;
    }

    T *get() const { return linked() ? reinterpret_cast<T *>(m_bits) : nullptr; }
    operator T *() const { return get(); }
    T *operator->() const { return get(); }

    // The id kept while unlinked, 0 once linked.
    int32_t unlinkedId() const { return linked() ? 0 : int32_t(uint32_t(m_bits >> 1)); }
    // Forgets the object and keeps an id to find it again by.
    void setUnlinkedId(int32_t id) { m_bits = id ? uintptr_t(uint32_t(id)) << 1 | 1 : 0; }
    // The id of the object, linked or not.
    int32_t id() const { return linked() ? (m_bits ? get()->id() : 0) : unlinkedId(); }
    // Lets go of the object but keeps its id, as a deleted symbol still names
    // what it stood on.
    void unlink() { setUnlinkedId(id()); }

private:
    bool linked() const { return (m_bits & 1) == 0; }

    uintptr_t m_bits = 0; // the pointer, or the id shifted up with the low bit set
};
