/*
 * Keeps one finished layout per slot and rebuilds it only when text, format, width or font differ
 * from those it was made with.
 */
#include "DcTextLayoutCache.h"

#include "DcFontMetrics.h"

const DcTextLayout &DcTextLayoutCache::layout(size_t slot, const QString &text, uint32_t format,
                                              int width, const DcFontMetrics &metrics)
{
    if (!m_entries)
        m_entries = std::make_unique<std::vector<Entry>>();
    // Growing can move the entries, so a reference returned earlier must not be used after a call
    // with a higher slot.
    if (slot >= m_entries->size())
        m_entries->resize(slot + 1);
    Entry &e = (*m_entries)[slot];
    if (!e.layout || e.format != format || e.width != width || e.text != text
        || !(e.font == metrics.font())) {
        e.layout.emplace(text, format, width, metrics);
        e.text = text;
        e.font = metrics.font();
        e.format = format;
        e.width = width;
    }
    return *e.layout;
}
