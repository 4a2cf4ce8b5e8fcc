#pragma once

#include "PackedText.h"

#include <QString>

#include <bit>
#include <cstdint>
#include <utility>

// The value slots of a model object: each slot holds what its attribute's data
// type asks for (a text, a 32-bit number, a float) or nothing. Reading a slot as
// another kind, or outside the array, gives zero or an empty text; writing
// outside the array does nothing and answers false.
//
// A project holds these by the hundred thousand, most of one or two slots, so
// a slot is one word: its kind in the low two bits, a number or a float in
// the upper half, or a text's block address (whose low bits are clear). The
// array takes one word in its object: nothing for no slots, the slot itself
// (marked) for one, else a pooled block of the slots. A block of two to four
// slots holds the slots alone, its count in the low bits of its address; a
// larger one keeps its count in front of its slots.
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
    ValueArray(const ValueArray &other);
    ValueArray(ValueArray &&other) noexcept : m_word(std::exchange(other.m_word, 0)) {}
    ValueArray &operator=(const ValueArray &other);
    ValueArray &operator=(ValueArray &&other) noexcept
    {
        if (this != &other)
            release(std::exchange(m_word, std::exchange(other.m_word, 0)));
        return *this;
    }
    ~ValueArray()
    {
        if (m_word)
            release(m_word);
    }

    qsizetype size() const { return sizeOf(m_word); }
    // Keeps the first slots; new ones are empty.
    void resize(qsizetype size);
    bool isValidIndex(qsizetype i) const { return i >= 0 && i < size(); }

    SlotKind kindAt(qsizetype i) const { return kindOf(slotOrEmpty(i)); }
    int32_t longAt(qsizetype i) const
    {
        const Slot slot = slotOrEmpty(i);
        return kindOf(slot) == SlotKind::Long ? int32_t(uint32_t(slot >> 32)) : 0;
    }
    float floatAt(qsizetype i) const
    {
        const Slot slot = slotOrEmpty(i);
        return kindOf(slot) == SlotKind::Float ? std::bit_cast<float>(uint32_t(slot >> 32)) : 0.0f;
    }
    QString textAt(qsizetype i) const;

    bool setLong(qsizetype i, int32_t v)
    {
        return store(i, numberSlot(SlotKind::Long, uint32_t(v)));
    }
    bool setFloat(qsizetype i, float v)
    {
        return store(i, numberSlot(SlotKind::Float, std::bit_cast<uint32_t>(v)));
    }
    bool setText(qsizetype i, const PackedText &v);
    bool clearAt(qsizetype i) { return store(i, 0); }

    // Takes a slot out; the later slots move down one place.
    bool removeAt(qsizetype i);

    friend bool operator==(const ValueArray &a, const ValueArray &b);

private:
    using Slot = uint64_t;
    static_assert(sizeof(std::uintptr_t) == sizeof(Slot));
    static constexpr Slot KindBits = 3;
    static constexpr std::uintptr_t InlineMark = 4; // the word is the one slot
    // A block's word: its address, and its count less one when it holds no
    // more than four slots (else 0, the count in front of the slots).
    static constexpr std::uintptr_t CountBits = 3;
    static constexpr qsizetype LargestUncounted = 4;

    static SlotKind kindOf(Slot slot) { return SlotKind(slot & KindBits); }
    static Slot numberSlot(SlotKind kind, uint32_t bits) { return Slot(bits) << 32 | Slot(kind); }

    bool isInline() const { return m_word & InlineMark; }
    static qsizetype sizeOf(std::uintptr_t word)
    {
        if (!word)
            return 0;
        if (word & InlineMark)
            return 1;
        if (word & CountBits)
            return qsizetype(word & CountBits) + 1;
        return *reinterpret_cast<const qsizetype *>(word);
    }
    // The slots of a word that holds a block.
    static Slot *slotsOf(std::uintptr_t word)
    {
        if (word & CountBits)
            return reinterpret_cast<Slot *>(word & ~CountBits);
        return reinterpret_cast<Slot *>(word) + 1;
    }
    // A block of empty slots, and the giving back of one.
    static std::uintptr_t newBlock(qsizetype size);
    static void freeBlock(std::uintptr_t word, qsizetype size) noexcept;
    Slot slotAt(qsizetype i) const
    {
        return isInline() ? m_word & ~InlineMark : slotsOf(m_word)[i];
    }
    Slot slotOrEmpty(qsizetype i) const { return isValidIndex(i) ? slotAt(i) : 0; }
    // Puts the slot in place of slot i, whose text goes; false outside the
    // array (the slot is then dropped).
    bool store(qsizetype i, Slot slot);
    // Ends the slots the word holds and frees their block.
    static void release(std::uintptr_t word) noexcept;

    std::uintptr_t m_word = 0; // owns its slots' texts and its block
};
