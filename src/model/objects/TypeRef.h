#pragma once

#include <cstdint>

class CObjType;

// The types by number: every type takes a number of 16 bits while it lives,
// so that the objects of a project (hundreds of thousands of them) can name
// their type in 2 bytes where a pointer takes 8. Number 0 is no type. A
// number freed by a type that goes is given again last of all, after every
// other free one.
namespace TypeNumbers {
// A number for a new type; throws std::bad_alloc when all are taken.
uint16_t enter(CObjType *type);
void leave(uint16_t number);
// The type's own number (0 for none).
uint16_t numberOf(const CObjType *type);

extern CObjType *g_types[];
inline CObjType *type(uint16_t number)
{
    return g_types[number];
}
} // namespace TypeNumbers

// A reference to a type kept as its number, that reads and assigns like a
// pointer to the type.
class TypeRef
{
public:
    TypeRef() = default;
    // Implicit, to read like a pointer.
    TypeRef(CObjType *type) : m_number(TypeNumbers::numberOf(type)) {}
    TypeRef &operator=(CObjType *type)
    {
        m_number = TypeNumbers::numberOf(type);
        return *this;
    }

    CObjType *get() const { return TypeNumbers::type(m_number); }
    operator CObjType *() const { return get(); }
    CObjType *operator->() const { return get(); }

private:
    uint16_t m_number = 0;
};
