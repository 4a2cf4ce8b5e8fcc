#pragma once

#include <QString>

#include <array>
#include <memory>

// A text field that most objects leave empty. An empty one takes a single
// pointer instead of a whole QString, which matters on objects that exist by
// the hundred thousand; a set one keeps its QString on the heap. Reads like
// a const QString; assigning a QString sets it.
class RareText
{
public:
    RareText() = default;
    RareText(const RareText &other) { *this = other.text(); }
    RareText(RareText &&) noexcept = default;
    RareText &operator=(const RareText &other)
    {
        if (this != &other)
            *this = other.text();
        return *this;
    }
    RareText &operator=(RareText &&) noexcept = default;
    RareText &operator=(const QString &text)
    {
        if (text.isEmpty())
            m_text.reset();
        else if (m_text)
            *m_text = text;
        else
            m_text = std::make_unique<QString>(text);
        return *this;
    }

    void clear() { m_text.reset(); }

    const QString &text() const { return m_text ? *m_text : empty(); }
    operator const QString &() const { return text(); }
    bool isEmpty() const { return !m_text; }

    friend bool operator==(const RareText &a, const QString &b) { return a.text() == b; }
    friend bool operator==(const RareText &a, const RareText &b) { return a.text() == b.text(); }

private:
    static const QString &empty()
    {
        static const QString none;
        return none;
    }

    std::unique_ptr<QString> m_text; // owned; null while empty
};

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

    const QString &at(int i) const { return m_texts ? (*m_texts)[size_t(i)] : empty(); }
    void set(int i, const QString &text)
    {
        if (!m_texts) {
            if (text.isEmpty())
                return;
            m_texts = std::make_unique<Texts>();
        }
        (*m_texts)[size_t(i)] = text;
    }
    void clear() { m_texts.reset(); }

private:
    using Texts = std::array<QString, N>;
    static const QString &empty()
    {
        static const QString none;
        return none;
    }

    std::unique_ptr<Texts> m_texts; // owned; null while all are empty
};
