/*
 * Packs a text into one counted block, a header with its characters behind it, and reads, compares
 * and hashes it there. pack() either takes over a block that PackedTextSharing already has or
 * fills a new one from ObjectPool; share() and release() count the holders, and the last one gives
 * the memory back. An empty text has no block, so a null pointer is a regular value throughout.
 */
#include "PackedText.h"

#include "ObjectPool.h"
#include "PackedTextSharing.h"

#include <QLatin1StringView>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <stdexcept>

// The characters follow the header: one byte each, or UTF-16 when `wide`.
// A text is packed one way only (one byte a character whenever it can be),
// so that two blocks of different widths never hold the same text.
struct PackedText::Block
{
    std::atomic<uint32_t> holders{0};
    // 31 bits hold lengths up to INT32_MAX, the limit pack() enforces; the last bit of the word is
    // the width.
    uint32_t length : 31 = 0;
    uint32_t wide : 1 = 0;

    const char *narrowChars() const { return reinterpret_cast<const char *>(this + 1); }
    const char16_t *wideChars() const { return reinterpret_cast<const char16_t *>(this + 1); }
    std::size_t bytes() const { return bytesFor(length, wide); }
    static std::size_t bytesFor(std::size_t length, bool wide)
    {
        // Five characters take 13 bytes narrow and 18 wide.
        return sizeof(Block) + length * (wide ? sizeof(char16_t) : sizeof(char));
    }
};
static_assert(sizeof(PackedText) == sizeof(void *));
static_assert(sizeof(PackedText::Block) == 8);

namespace {

// The block a text holds, its share with it.
PackedText::Block *toBlock(PackedText text)
{
    return reinterpret_cast<PackedText::Block *>(PackedText::toWord(std::move(text)));
}

} // namespace

// The block returned carries one share, which the caller must release.
PackedText::Block *PackedText::pack(QStringView text)
{
    if (text.isEmpty())
        return nullptr;
    if (text.size() > qsizetype(INT32_MAX))
        throw std::length_error("a text too long to keep");
    const bool sharing = PackedTextSharing::shares(text.size());
    if (sharing) {
        if (Block *same = toBlock(PackedTextSharing::find(text)))
            return same;
    }
    // One character above 0xFF makes the whole text wide: "é" (0xE9) still fits a byte, "ł"
    // (0x142) does not.
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    const std::size_t length = std::size_t(text.size());
    void *memory = ObjectPool::allocate(Block::bytesFor(length, wide));
    // The pool and the heap both align to 8 bytes at least, which toWord
    // promises.
    Q_ASSERT((reinterpret_cast<std::uintptr_t>(memory) & 7) == 0);
    auto *block = new (memory) Block;
    // Relaxed is enough, as no other thread can know the block yet.
    block->holders.store(1, std::memory_order_relaxed);
    block->length = uint32_t(length);
    block->wide = wide;
    if (wide) {
        std::memcpy(static_cast<void *>(block + 1), text.utf16(), length * sizeof(char16_t));
    } else {
        auto *narrow = reinterpret_cast<unsigned char *>(block + 1);
        std::transform(text.begin(), text.end(), narrow,
                       [](QChar c) { return static_cast<unsigned char>(c.unicode()); });
    }
    // The share added here goes to the table, so a new shared block leaves with two holders: the
    // table and the caller.
    if (sharing)
        PackedTextSharing::keep(text, fromWord(reinterpret_cast<std::uintptr_t>(share(block))));
    return block;
}

// The caller must already have a share, which keeps the block alive during the count.
PackedText::Block *PackedText::share(Block *block) noexcept
{
    if (block)
        block->holders.fetch_add(1, std::memory_order_relaxed);
    return block;
}

void PackedText::release(Block *block) noexcept
{
    // fetch_sub() answers the count before it, so 1 means the last holder. Acquire-release makes
    // the other holders' use of the block end before it is destroyed.
    if (!block || block->holders.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Worked out before the destructor runs, because the length stands in the header and the pool
    // needs the size that was allocated.
    const std::size_t bytes = block->bytes();
    block->~Block();
    ObjectPool::release(block, bytes);
}

qsizetype PackedText::size() const
{
    return m_block ? qsizetype(m_block->length) : 0;
}

QString PackedText::toString() const
{
    if (!m_block)
        return QString();
    if (m_block->wide)
        return QString(reinterpret_cast<const QChar *>(m_block->wideChars()), size());
    return QString::fromLatin1(m_block->narrowChars(), size());
}

bool PackedText::equals(QStringView text) const
{
    if (!m_block)
        return text.isEmpty();
    if (m_block->wide)
        return QStringView(m_block->wideChars(), size()) == text;
    return QLatin1StringView(m_block->narrowChars(), size()) == text;
}

bool PackedText::equals(const PackedText &other) const
{
    const Block *a = m_block;
    const Block *b = other.m_block;
    if (a == b)
        return true;
    // Different widths settle it without looking at the characters, since a text is packed one way
    // only.
    if (!a || !b || a->length != b->length || a->wide != b->wide)
        return false;
    return std::memcmp(a + 1, b + 1, a->bytes() - sizeof(Block)) == 0;
}

// Equal texts have the same width, so they take the same branch and get the same hash for a seed.
size_t PackedText::hash(size_t seed) const noexcept
{
    if (!m_block)
        return qHash(QStringView(), seed);
    if (m_block->wide)
        return qHash(QStringView(m_block->wideChars(), size()), seed);
    return qHash(QLatin1StringView(m_block->narrowChars(), size()), seed);
}
