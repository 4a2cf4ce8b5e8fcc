#pragma once

#include "SharedKeys.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

class CDictVwObj;
class CObj;
class CProjDoc;
struct AnalysisContext;

// Positions in the object list grouped by a key: each key's group in an
// open-addressed table of (hash, group) slots, and the positions of all
// groups side by side in one array, so that indexing a project of a quarter
// of a million objects costs a handful of allocations, not one for every
// object, and each key is hashed once. Positions are added in list order and
// each group keeps that order.
template <class Key>
class PositionGroups
{
public:
    void reserve(qsizetype keys)
    {
        size_t slots = 16;
        while (slots < size_t(keys) * 2)
            slots *= 2;
        if (slots > m_slots.size())
            rehash(slots);
        m_keys.reserve(size_t(keys));
    }
    // Answers the key's group.
    int add(const Key &key, int position)
    {
        if ((m_keys.size() + 1) * 2 > m_slots.size())
            rehash(std::max<size_t>(16, m_slots.size() * 2));
        const uint32_t hash = uint32_t(qHash(key, 0));
        Slot *slot = find(key, hash);
        if (slot->group < 0) {
            *slot = {hash, int(m_keys.size())};
            m_keys.push_back(key);
            m_starts.push_back(0);
        }
        ++m_starts[size_t(slot->group)]; // the group's size until finish()
        m_added.push_back({slot->group, position});
        return slot->group;
    }
    // After the last add: lays the groups out one after another.
    void finish()
    {
        // m_starts holds each group's size: it becomes where each group ends,
        // and filling from the back of each group moves it to where it starts.
        int end = 0;
        for (int &start : m_starts)
            start = end += start;
        m_starts.push_back(end);
        m_positions.resize(size_t(end));
        for (auto it = m_added.rbegin(); it != m_added.rend(); ++it)
            m_positions[size_t(--m_starts[size_t(it->first)])] = it->second;
        m_added = {};
    }
    std::span<const int> of(const Key &key) const
    {
        if (m_slots.empty())
            return {};
        return ofGroup(find(key, uint32_t(qHash(key, 0)))->group);
    }
    std::span<const int> ofGroup(int group) const
    {
        if (group < 0)
            return {};
        const size_t g = size_t(group);
        return std::span<const int>(m_positions)
            .subspan(size_t(m_starts[g]), size_t(m_starts[g + 1] - m_starts[g]));
    }

private:
    struct Slot
    {
        uint32_t hash = 0;
        int group = -1; // -1: free
    };
    // The key's slot, or the free one where it belongs.
    Slot *find(const Key &key, uint32_t hash) const
    {
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.group < 0 || (slot.hash == hash && m_keys[size_t(slot.group)] == key))
                return const_cast<Slot *>(&slot);
        }
    }
    void rehash(size_t slots)
    {
        std::vector<Slot> old = std::exchange(m_slots, std::vector<Slot>(slots));
        const size_t mask = slots - 1;
        for (const Slot &slot : old) {
            if (slot.group < 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].group >= 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots; // a power of two, at most half used
    std::vector<Key> m_keys;   // each group's key
    std::vector<int> m_starts; // group g: [m_starts[g], m_starts[g + 1]) of m_positions
    std::vector<int> m_positions;
    std::vector<std::pair<int, int>> m_added; // (group, position) until finish()
};

// The lookups the checks of one analysis run share over the document's
// object list, so that the duplicate tests cost one pass, not one pass for
// every object: where each object stands in the list, where each id stands,
// and which objects share a name, number or key. Each lookup is made on its
// first question: a run over the whole project in list order never asks
// where an object stands.
class AnalysisIndex
{
public:
    // The context's index, made on first use from its document's list.
    static AnalysisIndex &of(const AnalysisContext &ctx);

    // The object's position in the list, -1 when it is not there.
    int positionOf(const CObj *obj) const;
    // The positions of the objects with that id, and of that address, in order.
    std::span<const int> positionsOfId(int32_t id) const;
    std::span<const int> positionsOfObj(const CObj *obj) const;
    // Whether another object of the list shares the object's name (number,
    // key) within its type; with afterOnly, one after it. `position` is where
    // the object stands in the list when the caller knows it, else -1.
    bool sharesKey(const CObj *obj, int position, SharedKeys::Kind kind, bool afterOnly) const;

    // The diagrams and matrices of the list, in its order.
    const std::vector<const CDictVwObj *> &views() const;
    // Whether a text line of some diagram or matrix shows the object; the
    // views are asked once, on the first question of the run.
    bool shownByTemplateLine(const CObj *obj) const;

    // A lookup that the checks of a higher layer share over the run (one of
    // each type, default-made on its first question, dropped with the index).
    template <class Lookup>
    Lookup &shared() const
    {
        std::shared_ptr<void> &slot = m_shared[std::type_index(typeid(Lookup))];
        if (!slot)
            slot = std::make_shared<Lookup>();
        return *static_cast<Lookup *>(slot.get());
    }

private:
    explicit AnalysisIndex(const AnalysisContext &ctx);

    // Finds the views and the keys of the list.
    void indexObjects() const;

    const CProjDoc *m_doc = nullptr;
    mutable std::optional<PositionGroups<const CObj *>> m_positions;
    mutable std::optional<PositionGroups<int32_t>> m_ids;
    mutable std::optional<SharedKeys> m_keys;
    mutable std::optional<std::vector<const CDictVwObj *>> m_views;
    mutable std::optional<std::vector<const CObj *>> m_shownByLines; // sorted
    mutable std::unordered_map<std::type_index, std::shared_ptr<void>> m_shared;
};
