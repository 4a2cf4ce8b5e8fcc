#pragma once

#include <cstdint>
#include <utility>

class CLayTempl;

// A symbol's layout template in one word: the template once found, else the
// key it was stored under (element-type id and number), kept so that saving
// the project under another dictionary loses nothing. A key too wide for the
// word is kept in a small block of its own.
class LayTemplRef
{
public:
    struct Key
    {
        int32_t typeId = 0;
        int32_t number = 0;
        friend bool operator==(const Key &, const Key &) = default;
    };

    LayTemplRef() = default;
    LayTemplRef(const LayTemplRef &other) { *this = other; }
    LayTemplRef &operator=(const LayTemplRef &other);
    ~LayTemplRef() { clear(); }

    CLayTempl *get() const
    {
        return (m_bits & TagMask) == 0 ? reinterpret_cast<CLayTempl *>(m_bits) : nullptr;
    }
    void set(CLayTempl *templ);
    // The key: the template's own once found, else the one kept.
    Key key() const;
    // Keeps a key for a template not (yet) found.
    void setKey(const Key &key);

private:
    static constexpr uintptr_t TagMask = 3;
    static constexpr uintptr_t PackedKey = 1; // number in bits 2..31, type id in 32..63
    static constexpr uintptr_t WideKey = 2;   // a Key block of its own
    void clear();
    static bool fitsPacked(const Key &key);

    uintptr_t m_bits = 0; // null: no template and no key
};
