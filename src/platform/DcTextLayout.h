#pragma once

#include <QString>

#include <cstdint>
#include <vector>

class DcFontMetrics;

// Format flags of DrawContext::drawText, with the framework's values (callers
// pass combinations such as 0xE10 as numbers).
namespace DcText {
enum Format : uint32_t {
    Top = 0x0000,
    Left = 0x0000,
    Center = 0x0001,
    Right = 0x0002,
    VCenter = 0x0004, // single line only
    Bottom = 0x0008,  // single line only
    WordBreak = 0x0010,
    SingleLine = 0x0020,
    ExpandTabs = 0x0040,
    NoClip = 0x0100,
    ExternalLeading = 0x0200,
    CalcRect = 0x0400,
    NoPrefix = 0x0800,
};
} // namespace DcText

// The lines a text breaks into in one font, in logical units. Line feeds (and
// carriage return plus line feed) end lines unless the format is single-line.
// With word break a line ends before the word that would make it wider than the
// given width; the blanks at a break are dropped, and a word wider than the
// width stands alone on its line and overflows it. Without the no-prefix flag an
// ampersand is removed and "&&" shows one ampersand.
class DcTextLayout
{
public:
    struct Line
    {
        QString text;
        int width = 0;
    };

    DcTextLayout(const QString &text, uint32_t format, int width, const DcFontMetrics &metrics);

    const std::vector<Line> &lines() const { return m_lines; }
    // Cell height, plus the external leading when the format asks for it.
    int lineHeight() const { return m_lineHeight; }
    int height() const { return m_lineHeight * int(m_lines.size()); }
    int maxWidth() const { return m_maxWidth; }

    // The text shown for a text with mnemonic prefixes.
    static QString stripPrefixes(const QString &text);

private:
    void addParagraph(const QString &paragraph, bool wordBreak, int width,
                      const DcFontMetrics &metrics);
    void addLine(const QString &text, const DcFontMetrics &metrics);

    std::vector<Line> m_lines;
    int m_lineHeight = 0;
    int m_maxWidth = 0;
};
