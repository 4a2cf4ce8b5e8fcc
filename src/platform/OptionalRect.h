#pragma once

#include "Geom.h"
#include "ObjectPool.h"

#include <new>
#include <optional>
#include <type_traits>
#include <utility>

// A rectangle that may be absent, in one pointer: a relation line's label
// places, absent on most of the lines of a large project, where a
// std::optional<Rect> takes 20 bytes. A present rectangle lives in a block of
// the object pool. Reads and assigns like a std::optional<Rect>.
class OptionalRect
{
public:
    OptionalRect() = default;
    OptionalRect(std::nullopt_t) {}
    OptionalRect(const Rect &rect) { *this = rect; }
    OptionalRect(const std::optional<Rect> &rect) { *this = rect; }
    OptionalRect(const OptionalRect &other) { *this = other; }
    OptionalRect(OptionalRect &&other) noexcept : m_rect(std::exchange(other.m_rect, nullptr)) {}
    ~OptionalRect() { reset(); }

    OptionalRect &operator=(const Rect &rect)
    {
        if (m_rect)
            *m_rect = rect;
        else
            m_rect = new (ObjectPool::allocate(sizeof(Rect))) Rect(rect);
        return *this;
    }
    OptionalRect &operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }
    OptionalRect &operator=(const std::optional<Rect> &rect)
    {
        if (rect)
            return *this = *rect;
        reset();
        return *this;
    }
    OptionalRect &operator=(const OptionalRect &other)
    {
        if (this != &other)
            *this = other.toOptional();
        return *this;
    }
    OptionalRect &operator=(OptionalRect &&other) noexcept
    {
        if (this != &other) {
            reset();
            m_rect = std::exchange(other.m_rect, nullptr);
        }
        return *this;
    }

    bool has_value() const { return m_rect != nullptr; }
    explicit operator bool() const { return has_value(); }
    Rect &operator*() { return *m_rect; }
    const Rect &operator*() const { return *m_rect; }
    Rect *operator->() { return m_rect; }
    const Rect *operator->() const { return m_rect; }
    void reset()
    {
        if (m_rect)
            ObjectPool::release(std::exchange(m_rect, nullptr), sizeof(Rect));
    }
    std::optional<Rect> toOptional() const
    {
        return m_rect ? std::optional<Rect>(*m_rect) : std::nullopt;
    }

    friend bool operator==(const OptionalRect &a, const OptionalRect &b)
    {
        return a.toOptional() == b.toOptional();
    }
    friend bool operator==(const OptionalRect &a, const Rect &b) { return a.toOptional() == b; }

private:
    static_assert(std::is_trivially_destructible_v<Rect> && alignof(Rect) <= 8);
    Rect *m_rect = nullptr; // owned, from the object pool; null while absent
};
