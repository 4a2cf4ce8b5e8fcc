#pragma once

#include "PackedText.h"

#include <cstdint>
#include <memory>
#include <vector>

class CDictObj;
class CObj;
class CObjType;

// Which objects of the project's list share a name, a number or a key with
// another object of their type. Each key is hashed once into 64 bits with
// its kind and its position in the list, and the sorted entries put equal
// keys side by side: no text is copied (equal hashes are told apart by the
// objects' own texts), and for each position two bits per kind answer a run
// over the list without hashing again. A project of half a million objects
// takes a few megabytes where a table of groups took several times more.
class SharedKeys
{
public:
    enum Kind : uint8_t {
        Name,
        Number,
        KeyText
    };

    using ObjList = std::vector<std::unique_ptr<CObj>>;

    // An index of the list's keys, which add() fills and finish() closes; the
    // list must outlive it and keep its objects and their keys as they are.
    // A narrower hash mask makes equal hashes of different keys common (for
    // tests).
    explicit SharedKeys(const ObjList &list, uint32_t hashMask = ~uint32_t(0));
    // Adds the keys of the dictionary object at that position (one with a
    // type); positions come in order.
    void add(const CDictObj *obj, size_t position);
    void finish();

    // Whether another object of the list shares the object's key of that
    // kind; with afterOnly, one after where the object first stands.
    // `position` is where the object stands when the caller knows it, else
    // -1. An object with an empty key, or whose type does not count the key,
    // shares none.
    bool shared(const CObj *obj, int position, Kind kind, bool afterOnly) const;

private:
    // Whether objects of the type are told apart by the key, so that two of
    // them sharing it are reported.
    static bool kindCounts(const CObjType *type, Kind kind);
    // A key where the object holds it.
    struct Key
    {
        const CObjType *type = nullptr;
        int32_t number = 0;
        PackedText text; // shares the object's block
        bool operator==(const Key &other) const = default;
    };
    static const CDictObj *keyed(const CObj *obj);
    static bool keyOf(const CDictObj *obj, Kind kind, Key &key);
    uint32_t hashOf(const Key &key, Kind kind) const;
    Key keyAt(uint64_t entry) const;
    // Sets the bits of a run of entries with one hash and kind.
    void markRun(const uint64_t *begin, const uint64_t *end);

    static constexpr int PositionBits = 30;
    static constexpr uint64_t PositionMask = (uint64_t(1) << PositionBits) - 1;

    const ObjList &m_list;
    uint32_t m_hashMask;
    // (hash << 32) | (kind << 30) | position, sorted.
    std::vector<uint64_t> m_entries;
    // Scratch of markRun().
    std::vector<uint8_t> m_runState;
    // Per position, two bits per kind: another object shares the key, and one
    // after it does.
    std::vector<uint8_t> m_sharing;
};
