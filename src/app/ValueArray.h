#pragma once

#include "PackedText.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>

// The value slots of a model object: each slot holds what its attribute's data
// type asks for (a text, a 32-bit number, a float) or nothing. Reading a slot as
// another kind, or outside the array, gives zero or an empty text; writing
// outside the array does nothing and answers false. A slot takes 16 bytes and
// the array one pointer: a project holds hundreds of thousands of them, most
// of them numbers.
class ValueArray
{
public:
    enum class SlotKind : uint8_t {
        Empty,
        Long,
        Float,
        Text
    };

    ValueArray() = default;
    explicit ValueArray(qsizetype size) { resize(size); }
    ValueArray(const ValueArray &other) { *this = other; }
    ValueArray(ValueArray &&other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
    ValueArray &operator=(const ValueArray &other)
    {
        if (this != &other) {
            // Only the allocation may fail: copying a slot cannot, so a new
            // block is never left half made.
            static_assert(std::is_nothrow_copy_constructible_v<Slot>);
            Block *copy = allocate(other.size());
            std::uninitialized_copy(other.begin(), other.end(), copy ? copy->slots() : nullptr);
            release(std::exchange(m_block, copy));
        }
        return *this;
    }
    ValueArray &operator=(ValueArray &&other) noexcept
    {
        if (this != &other)
            release(std::exchange(m_block, std::exchange(other.m_block, nullptr)));
        return *this;
    }
    ~ValueArray() { release(m_block); }

    qsizetype size() const { return m_block ? m_block->size : 0; }
    // Keeps the first slots; new ones are empty.
    void resize(qsizetype size);
    bool isValidIndex(qsizetype i) const { return i >= 0 && i < size(); }

    SlotKind kindAt(qsizetype i) const { return isValidIndex(i) ? slot(i).kind : SlotKind::Empty; }
    int32_t longAt(qsizetype i) const { return kindAt(i) == SlotKind::Long ? slot(i).number : 0; }
    float floatAt(qsizetype i) const { return kindAt(i) == SlotKind::Float ? slot(i).real : 0.0f; }
    QString textAt(qsizetype i) const
    {
        return kindAt(i) == SlotKind::Text ? slot(i).text.toString() : QString();
    }

    bool setLong(qsizetype i, int32_t v)
    {
        if (!isValidIndex(i))
            return false;
        slot(i) = Slot();
        slot(i).kind = SlotKind::Long;
        slot(i).number = v;
        return true;
    }
    bool setFloat(qsizetype i, float v)
    {
        if (!isValidIndex(i))
            return false;
        slot(i) = Slot();
        slot(i).kind = SlotKind::Float;
        slot(i).real = v;
        return true;
    }
    bool setText(qsizetype i, const PackedText &v)
    {
        if (!isValidIndex(i))
            return false;
        slot(i) = Slot();
        slot(i).kind = SlotKind::Text;
        slot(i).text = v;
        return true;
    }
    bool clearAt(qsizetype i)
    {
        if (!isValidIndex(i))
            return false;
        slot(i) = Slot();
        return true;
    }

    // Takes a slot out; the later slots move down one place.
    bool removeAt(qsizetype i);

    friend bool operator==(const ValueArray &a, const ValueArray &b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    struct Slot
    {
        SlotKind kind = SlotKind::Empty;
        union
        {
            int32_t number = 0;
            float real;
        };
        PackedText text;
        friend bool operator==(const Slot &a, const Slot &b)
        {
            if (a.kind != b.kind)
                return false;
            switch (a.kind) {
            case SlotKind::Long:
                return a.number == b.number;
            case SlotKind::Float:
                return a.real == b.real;
            case SlotKind::Text:
                return a.text == b.text;
            case SlotKind::Empty:
                break;
            }
            return true;
        }
    };
    static_assert(sizeof(Slot) == 16);
    // The slots with their count in front, in one block: an object holds the
    // array in one pointer, and an object without slots holds no block.
    struct alignas(Slot) Block
    {
        qsizetype size;
        Slot *slots() { return reinterpret_cast<Slot *>(this + 1); }
    };

    // A block of `size` slots not yet made; none for no slots.
    static Block *allocate(qsizetype size);
    // Ends the slots and frees the block.
    static void release(Block *block);

    Slot &slot(qsizetype i) { return m_block->slots()[i]; }
    const Slot &slot(qsizetype i) const { return m_block->slots()[i]; }
    const Slot *begin() const { return m_block ? m_block->slots() : nullptr; }
    const Slot *end() const { return begin() + size(); }

    Block *m_block = nullptr; // owned
};
