#pragma once

#include "ObjectPool.h"
#include "PackedText.h"

#include <QString>

#include <array>
#include <memory>

// Several texts that most objects leave all empty, in one block made when
// the first is set: the holder takes one pointer for all of them.
template <int N>
class RareTexts
{
public:
    RareTexts() = default;
    RareTexts(const RareTexts &other) { *this = other; }
    RareTexts(RareTexts &&) noexcept = default;
    RareTexts &operator=(const RareTexts &other)
    {
        if (this != &other)
            m_texts = other.m_texts ? std::make_unique<Texts>(*other.m_texts) : nullptr;
        return *this;
    }
    RareTexts &operator=(RareTexts &&) noexcept = default;

    QString at(int i) const { return m_texts ? m_texts->texts[size_t(i)].toString() : QString(); }
    void set(int i, const PackedText &text)
    {
        if (!m_texts) {
            if (text.isEmpty())
                return;
            m_texts = std::make_unique<Texts>();
        }
        m_texts->texts[size_t(i)] = text;
    }
    void clear() { m_texts.reset(); }

private:
    // As many blocks as objects with a text: from the pool of same-sized
    // objects.
    struct Texts : PooledObject
    {
        std::array<PackedText, N> texts;
    };

    std::unique_ptr<Texts> m_texts; // owned; null while all are empty
};
