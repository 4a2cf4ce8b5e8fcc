#pragma once

#include "DcFont.h"
#include "DcTextLayout.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The line breaks of texts drawn again and again in the same place (a symbol's
// text lines), one per slot, each kept until its text, font, format or width
// changes. Breaking a line measures every word prefix; a repaint that finds
// all of that unchanged only compares it.
class DcTextLayoutCache
{
public:
    // The layout of `text` in the metrics' font, laid out afresh only when
    // something it depends on differs from what the slot holds.
    const DcTextLayout &layout(size_t slot, const QString &text, uint32_t format, int width,
                               const DcFontMetrics &metrics);
    // Whether nothing was laid out yet.
    bool empty() const { return !m_entries; }

private:
    struct Entry
    {
        QString text;
        DcFont font;
        uint32_t format = 0;
        int width = 0;
        std::optional<DcTextLayout> layout;
    };
    // Made by the first layout: most symbols of a large project are never
    // painted, and each takes one pointer until it is.
    std::unique_ptr<std::vector<Entry>> m_entries;
};
