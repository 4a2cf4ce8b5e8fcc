#pragma once

#include <cstdint>

// A reference from one dictionary record to another (an attribute type, a type,
// a descriptor, a template): the id as stored until the dictionary is fixed up,
// the element itself afterwards. Written back as the element's id, or as the id
// read while the reference is still unresolved; none is 0.
template <class T>
class DictRef
{
public:
    T *get() const { return m_ptr; }
    T *operator->() const { return m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }

    // The stored form (T carries its id in m_id).
    int32_t id() const { return m_ptr ? m_ptr->m_id : m_id; }

    void set(T *element)
    {
        m_ptr = element;
        m_id = element ? element->m_id : 0;
    }
    // An id waiting for resolve().
    void setId(int32_t id)
    {
        m_ptr = nullptr;
        m_id = id;
    }
    void clear() { set(nullptr); }

    // Looks the stored id up; an id that names nothing becomes none.
    template <class Find>
    void resolve(Find find)
    {
        const int32_t stored = id();
        set(stored != 0 ? find(stored) : nullptr);
    }

    // Both none, or both present with equal ids.
    bool sameAs(const DictRef &other) const { return id() == other.id(); }

private:
    T *m_ptr = nullptr;
    int32_t m_id = 0;
};
