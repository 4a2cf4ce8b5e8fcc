#include "PackedTextSharing.h"

#include <QHashFunctions>

#include <new>
#include <vector>

namespace {

// Texts this long and longer are shared.
constexpr qsizetype ShortestShared = 16;

} // namespace

// Open addressing over a power of two of entries, each with its text's hash
// (a kept text is never hashed again).
struct PackedTextSharing::Table
{
    struct Entry
    {
        size_t hash = 0;
        PackedText text; // empty where free
    };
    std::vector<Entry> entries = std::vector<Entry>(1024);
    size_t count = 0;

    size_t slotFor(size_t hash, QStringView text) const
    {
        const size_t mask = entries.size() - 1;
        size_t i = hash & mask;
        while (!entries[i].text.isEmpty()
               && (entries[i].hash != hash || !(entries[i].text == text)))
            i = (i + 1) & mask;
        return i;
    }
    void grow()
    {
        std::vector<Entry> old(entries.size() * 2);
        old.swap(entries);
        const size_t mask = entries.size() - 1;
        for (Entry &e : old) {
            if (e.text.isEmpty())
                continue;
            size_t i = e.hash & mask;
            while (!entries[i].text.isEmpty())
                i = (i + 1) & mask;
            entries[i] = std::move(e);
        }
    }
};

namespace {

thread_local PackedTextSharing::Table *t_table = nullptr;

} // namespace

PackedTextSharing::PackedTextSharing()
{
    if (!t_table) {
        m_table = std::make_unique<Table>();
        t_table = m_table.get();
    }
}

PackedTextSharing::~PackedTextSharing()
{
    if (m_table)
        t_table = nullptr;
}

bool PackedTextSharing::shares(qsizetype length)
{
    return t_table && length >= ShortestShared;
}

PackedText PackedTextSharing::find(QStringView text)
{
    const Table::Entry &e = t_table->entries[t_table->slotFor(qHash(text), text)];
    return e.text;
}

void PackedTextSharing::keep(QStringView text, PackedText packed) noexcept
{
    Table &table = *t_table;
    // At most half full, so that probes stay short.
    if (2 * (table.count + 1) > table.entries.size()) {
        try {
            table.grow();
        } catch (const std::bad_alloc &) {
            return; // no room to keep it: the text is not shared
        }
    }
    const size_t hash = qHash(text);
    Table::Entry &e = table.entries[table.slotFor(hash, text)];
    if (!e.text.isEmpty())
        return;
    e.hash = hash;
    e.text = std::move(packed);
    ++table.count;
}
