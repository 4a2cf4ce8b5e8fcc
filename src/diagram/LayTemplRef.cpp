/*
 * One word holds three states, told apart by its two low bits: a template's address (00), a key
 * packed in place (01) or the address of a key on the heap (10). Each change of state first goes
 * through clear(), which frees that heap block, so a block belongs to exactly one word.
 */
#include "LayTemplRef.h"

#include "CLayTempl.h"

static_assert(sizeof(uintptr_t) == 8, "the packed key needs a 64-bit word");
static_assert(alignof(CLayTempl) >= 4, "the tag takes the two low bits");

LayTemplRef &LayTemplRef::operator=(const LayTemplRef &other)
{
    if (this == &other)
        return *this;
    // A wide key gets a fresh block, since copying the address would have both words delete it.
    if ((other.m_bits & TagMask) == WideKey) {
        setKey(other.key());
        return *this;
    }
    clear();
    m_bits = other.m_bits;
    return *this;
}

void LayTemplRef::clear()
{
    if ((m_bits & TagMask) == WideKey)
        delete reinterpret_cast<Key *>(m_bits & ~TagMask);
    m_bits = 0;
}

void LayTemplRef::set(CLayTempl *templ)
{
    clear();
    m_bits = reinterpret_cast<uintptr_t>(templ);
}

bool LayTemplRef::fitsPacked(const Key &key)
{
    // Thirty bits, signed, for the number.
    return key.number >= -(1 << 29) && key.number < (1 << 29);
}

LayTemplRef::Key LayTemplRef::key() const
{
    switch (m_bits & TagMask) {
    case PackedKey:
        // Number -3 is packed as the low word 0xFFFFFFF5; the signed shift by two drops the tag
        // and restores -3.
        return Key{int32_t(uint32_t(m_bits >> 32)), int32_t(uint32_t(m_bits)) >> 2};
    case WideKey:
        return *reinterpret_cast<const Key *>(m_bits & ~TagMask);
    default:
        if (const CLayTempl *templ = get())
            return Key{templ->m_idDrt, templ->m_seqNrLt};
        return Key{};
    }
}

void LayTemplRef::setKey(const Key &key)
{
    clear();
    if (key == Key{})
        return;
    if (fitsPacked(key)) {
        m_bits = uintptr_t(uint32_t(key.typeId)) << 32 | uintptr_t(uint32_t(key.number) << 2)
                 | PackedKey;
        return;
    }
    m_bits = reinterpret_cast<uintptr_t>(new Key(key)) | WideKey;
}
