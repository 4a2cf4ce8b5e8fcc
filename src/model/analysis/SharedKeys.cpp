#include "SharedKeys.h"

#include "CDictObj.h"
#include "CObjType.h"

#include <QHashFunctions>

#include <algorithm>

namespace {
constexpr SharedKeys::Kind AllKinds[] = {SharedKeys::Name, SharedKeys::Number, SharedKeys::KeyText};

// The two bits of a kind in a position's byte.
constexpr uint8_t otherBit(SharedKeys::Kind kind)
{
    return uint8_t(1u << (2 * kind));
}
constexpr uint8_t laterBit(SharedKeys::Kind kind)
{
    return uint8_t(2u << (2 * kind));
}
} // namespace

SharedKeys::SharedKeys(const ObjList &list, uint32_t hashMask) : m_list(list), m_hashMask(hashMask)
{
    // Most objects of a large project are relations and symbols, which have
    // no keys; the room is only reserved, and what stays unused costs nothing.
    m_entries.reserve(list.size());
}

bool SharedKeys::kindCounts(const CObjType *type, Kind kind)
{
    switch (kind) {
    case Name: {
        const int32_t id = type->m_id;
        return id != 34 && id != 48 && id != 41;
    }
    case Number:
        return type->testFlag(CObjType::FlagKeyNumber);
    case KeyText:
        return type->testFlag(CObjType::FlagKeyText);
    }
    return false;
}

const CDictObj *SharedKeys::keyed(const CObj *obj)
{
    return obj && obj->isKindOf(CDictObj::staticClass()) && obj->type()
               ? static_cast<const CDictObj *>(obj)
               : nullptr;
}

bool SharedKeys::keyOf(const CDictObj *obj, Kind kind, Key &key)
{
    const CObjType *type = obj->type();
    if (!kindCounts(type, kind))
        return false;
    switch (kind) {
    case Name:
        key = {type, 0, obj->m_name};
        return !obj->m_name.isEmpty();
    case Number:
        key = {type, obj->m_number, PackedText()};
        return obj->m_number != 0;
    case KeyText:
        key = {type, 0, obj->key()};
        return !obj->key().isEmpty();
    }
    return false;
}

uint32_t SharedKeys::hashOf(const Key &key, Kind kind) const
{
    return uint32_t(qHashMulti(0, key.type, int(kind), key.number, key.text)) & m_hashMask;
}

SharedKeys::Key SharedKeys::keyAt(uint64_t entry) const
{
    const auto *obj = static_cast<const CDictObj *>(m_list[size_t(entry & PositionMask)].get());
    Key key;
    keyOf(obj, Kind((entry >> PositionBits) & 3), key);
    return key;
}

void SharedKeys::add(const CDictObj *obj, size_t position)
{
    // A list of a billion objects does not fit in memory.
    if (position > PositionMask)
        return;
    for (const Kind kind : AllKinds) {
        Key key;
        if (keyOf(obj, kind, key))
            m_entries.push_back((uint64_t(hashOf(key, kind)) << 32)
                                | (uint64_t(kind) << PositionBits) | position);
    }
}

void SharedKeys::finish()
{
    std::sort(m_entries.begin(), m_entries.end());
    m_sharing.assign(m_list.size(), 0);
    // Runs of one hash and kind; a key of its own is the common case.
    const uint64_t *const end = m_entries.data() + m_entries.size();
    for (const uint64_t *run = m_entries.data(); run != end;) {
        const uint64_t *next = run + 1;
        while (next != end && (*next >> PositionBits) == (*run >> PositionBits))
            ++next;
        if (next - run > 1)
            markRun(run, next);
        run = next;
    }
    m_runState = {};
}

void SharedKeys::markRun(const uint64_t *begin, const uint64_t *end)
{
    // The run is in list order. Its entries nearly always share one key; keys
    // of different texts with equal hashes are told apart here, one key at a
    // time: 0 not yet placed, 1 of the key in hand, 2 done.
    const size_t n = size_t(end - begin);
    const Kind kind = Kind((*begin >> PositionBits) & 3);
    m_runState.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (m_runState[i] != 0)
            continue;
        const Key key = keyAt(begin[i]);
        size_t count = 0;
        uint64_t last = 0;
        for (size_t j = i; j < n; ++j) {
            if (m_runState[j] == 0 && (j == i || keyAt(begin[j]) == key)) {
                m_runState[j] = 1;
                ++count;
                last = begin[j] & PositionMask;
            }
        }
        for (size_t j = i; j < n; ++j) {
            if (m_runState[j] != 1)
                continue;
            m_runState[j] = 2;
            const uint64_t position = begin[j] & PositionMask;
            uint8_t &bits = m_sharing[size_t(position)];
            if (count > 1)
                bits |= otherBit(kind);
            if (position < last)
                bits |= laterBit(kind);
        }
    }
}

bool SharedKeys::shared(const CObj *obj, int position, Kind kind, bool afterOnly) const
{
    if (position >= 0 && size_t(position) < m_sharing.size()
        && m_list[size_t(position)].get() == obj)
        return m_sharing[size_t(position)] & (afterOnly ? laterBit(kind) : otherBit(kind));
    // An object asked for by itself (a list view's row, the selection): its
    // key's run is found by its hash.
    const CDictObj *dict = keyed(obj);
    Key key;
    if (!dict || !keyOf(dict, kind, key))
        return false;
    const uint64_t first = (uint64_t(hashOf(key, kind)) << 32) | (uint64_t(kind) << PositionBits);
    const auto begin = std::lower_bound(m_entries.begin(), m_entries.end(), first);
    const auto end = std::lower_bound(begin, m_entries.end(), first + PositionMask + 1);
    // Where the object first stands; -1 when it is not in the list.
    int64_t own = -1;
    for (auto it = begin; it != end && own < 0; ++it) {
        if (m_list[size_t(*it & PositionMask)].get() == obj)
            own = int64_t(*it & PositionMask);
    }
    return std::any_of(begin, end, [&](uint64_t entry) {
        const int64_t at = int64_t(entry & PositionMask);
        return (afterOnly ? at > own : at != own) && keyAt(entry) == key;
    });
}
