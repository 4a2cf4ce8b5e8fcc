#include "ValueArray.h"

#include "ObjectPool.h"

#include <algorithm>
#include <cstring>

namespace {

using Slot = uint64_t;
constexpr Slot TextKind = Slot(ValueArray::SlotKind::Text);
constexpr Slot AddressBits = ~Slot(7);

bool holdsText(Slot slot)
{
    return (slot & 3) == TextKind;
}

// The text a slot holds, read in place: the slot keeps its share.
class TextInSlot
{
public:
    explicit TextInSlot(Slot slot) : m_text(PackedText::fromWord(slot & AddressBits)) {}
    ~TextInSlot() { (void)PackedText::toWord(std::move(m_text)); }
    TextInSlot(const TextInSlot &) = delete;
    TextInSlot &operator=(const TextInSlot &) = delete;
    const PackedText &text() const { return m_text; }

private:
    PackedText m_text;
};

Slot textSlot(PackedText text)
{
    return Slot(PackedText::toWord(std::move(text))) | TextKind;
}

// A copy of the slot with a share of its text.
Slot copyOf(Slot slot)
{
    return holdsText(slot) ? textSlot(TextInSlot(slot).text()) : slot;
}

// Gives the slot's text its share back.
void drop(Slot slot) noexcept
{
    if (holdsText(slot))
        PackedText::fromWord(slot & AddressBits); // the text goes here
}

bool sameValue(Slot a, Slot b)
{
    if ((a & 3) != (b & 3))
        return false;
    switch (ValueArray::SlotKind(a & 3)) {
    case ValueArray::SlotKind::Float:
        // As floats compare: 0 and -0 alike, no NaN like another.
        return std::bit_cast<float>(uint32_t(a >> 32)) == std::bit_cast<float>(uint32_t(b >> 32));
    case ValueArray::SlotKind::Text:
        return a == b || TextInSlot(a).text() == TextInSlot(b).text();
    case ValueArray::SlotKind::Long:
    case ValueArray::SlotKind::Empty:
        break;
    }
    return a == b;
}

} // namespace

std::uintptr_t ValueArray::newBlock(qsizetype size)
{
    const bool counted = size > LargestUncounted;
    auto *memory = static_cast<Slot *>(
        ObjectPool::allocate((std::size_t(size) + (counted ? 1 : 0)) * sizeof(Slot)));
    const auto address = reinterpret_cast<std::uintptr_t>(memory);
    // The pool aligns to 8 bytes: the count fits below the address.
    Q_ASSERT((address & 7) == 0);
    if (counted)
        *reinterpret_cast<qsizetype *>(memory) = size;
    const std::uintptr_t word = counted ? address : address | std::uintptr_t(size - 1);
    std::fill_n(slotsOf(word), size, Slot(0));
    return word;
}

void ValueArray::freeBlock(std::uintptr_t word, qsizetype size) noexcept
{
    const bool counted = size > LargestUncounted;
    ObjectPool::release(reinterpret_cast<void *>(word & ~CountBits),
                        (std::size_t(size) + (counted ? 1 : 0)) * sizeof(Slot));
}

ValueArray::ValueArray(const ValueArray &other)
{
    *this = other;
}

ValueArray &ValueArray::operator=(const ValueArray &other)
{
    if (this == &other)
        return *this;
    const qsizetype size = other.size();
    std::uintptr_t copy = 0;
    if (size == 1) {
        copy = copyOf(other.slotAt(0)) | InlineMark;
    } else if (size > 1) {
        // Only taking the block may fail: sharing a text cannot, so no copy
        // is left half made.
        copy = newBlock(size);
        const Slot *from = slotsOf(other.m_word);
        std::transform(from, from + size, slotsOf(copy), copyOf);
    }
    release(std::exchange(m_word, copy));
    return *this;
}

void ValueArray::release(std::uintptr_t word) noexcept
{
    if (!word)
        return;
    if (word & InlineMark) {
        drop(word & ~InlineMark);
        return;
    }
    const qsizetype size = sizeOf(word);
    std::for_each(slotsOf(word), slotsOf(word) + size, drop);
    freeBlock(word, size);
}

void ValueArray::resize(qsizetype size)
{
    size = std::max<qsizetype>(size, 0);
    const qsizetype old = this->size();
    if (size == old)
        return;
    // The new block first: only taking it may fail, and the array is then
    // as it was.
    std::uintptr_t word = size > 1 ? newBlock(size) : 0;
    const qsizetype kept = std::min(size, old);
    for (qsizetype i = kept; i < old; ++i)
        drop(slotAt(i));
    if (word) {
        // The kept slots move, their texts' shares with them.
        for (qsizetype i = 0; i < kept; ++i)
            slotsOf(word)[i] = slotAt(i);
    } else if (size == 1) {
        word = (old > 1 ? slotAt(0) : 0) | InlineMark;
    }
    if (old > 1)
        freeBlock(m_word, old);
    m_word = word;
}

QString ValueArray::textAt(qsizetype i) const
{
    const Slot slot = slotOrEmpty(i);
    return holdsText(slot) ? TextInSlot(slot).text().toString() : QString();
}

bool ValueArray::setText(qsizetype i, const PackedText &v)
{
    return isValidIndex(i) && store(i, textSlot(v));
}

bool ValueArray::store(qsizetype i, Slot slot)
{
    if (!isValidIndex(i)) {
        drop(slot);
        return false;
    }
    if (isInline()) {
        drop(std::exchange(m_word, slot | InlineMark) & ~InlineMark);
    } else {
        drop(std::exchange(slotsOf(m_word)[i], slot));
    }
    return true;
}

bool ValueArray::removeAt(qsizetype i)
{
    if (!isValidIndex(i))
        return false;
    const qsizetype size = this->size();
    if (size > 1) {
        Slot *slots = slotsOf(m_word);
        drop(slots[i]);
        std::memmove(slots + i, slots + i + 1, std::size_t(size - i - 1) * sizeof(Slot));
        slots[size - 1] = 0; // moved down: the last place holds nothing now
    }
    resize(size - 1);
    return true;
}

bool operator==(const ValueArray &a, const ValueArray &b)
{
    const qsizetype size = a.size();
    if (size != b.size())
        return false;
    for (qsizetype i = 0; i < size; ++i) {
        if (!sameValue(a.slotAt(i), b.slotAt(i)))
            return false;
    }
    return true;
}
