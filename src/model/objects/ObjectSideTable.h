#pragma once

#include <mutex>
#include <optional>
#include <unordered_map>

// What a few model objects need beside their fields, kept in one table keyed
// by the object: the hundreds of thousands of objects without it carry no
// field for it. The holder says by a flag of its own whether it has an entry,
// and takes it out before it goes. Safe from any thread.
template <class T>
class ObjectSideTable
{
public:
    void set(const void *holder, const T &value)
    {
        const std::lock_guard lock(m_mutex);
        m_items.insert_or_assign(holder, value);
    }
    std::optional<T> find(const void *holder) const
    {
        const std::lock_guard lock(m_mutex);
        const auto it = m_items.find(holder);
        return it == m_items.end() ? std::nullopt : std::optional<T>(it->second);
    }
    // The holder's entry, made with T's default when it has none. The
    // reference stays good until the entry is taken or erased; only the
    // holder's own thread may use it.
    T &entry(const void *holder)
    {
        const std::lock_guard lock(m_mutex);
        return m_items[holder];
    }
    std::optional<T> take(const void *holder)
    {
        const std::lock_guard lock(m_mutex);
        const auto node = m_items.extract(holder);
        return node ? std::optional<T>(node.mapped()) : std::nullopt;
    }
    void erase(const void *holder)
    {
        const std::lock_guard lock(m_mutex);
        m_items.erase(holder);
    }

private:
    mutable std::mutex m_mutex;
    std::unordered_map<const void *, T> m_items;
};
