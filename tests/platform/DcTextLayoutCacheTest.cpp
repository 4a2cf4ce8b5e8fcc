#include "DcTextLayoutCache.h"

#include "DcFontMetrics.h"

#include <gtest/gtest.h>

namespace {

std::vector<QString> linesOf(const DcTextLayout &layout)
{
    std::vector<QString> lines;
    for (const DcTextLayout::Line &line : layout.lines())
        lines.push_back(line.text);
    return lines;
}

} // namespace

// A slot keeps its layout while nothing it depends on changes, and lays the
// text out afresh as soon as the text, the font, the width or the format does:
// each time it answers what a fresh layout of the same would.
TEST(DcTextLayoutCacheTest, RenewsOnlyWhatChanged)
{
    const QString text = QStringLiteral("Check the order against the credit limit");
    const DcFontMetrics normal(DcFont(QStringLiteral("Arial"), -100));
    const DcFontMetrics large(DcFont(QStringLiteral("Arial"), -200));
    const int width = normal.width(QStringLiteral("Check the order"));
    const uint32_t wrap = DcText::WordBreak;

    DcTextLayoutCache cache;
    const DcTextLayout *first = &cache.layout(0, text, wrap, width, normal);
    EXPECT_EQ(&cache.layout(0, text, wrap, width, normal), first);
    EXPECT_EQ(linesOf(*first), linesOf(DcTextLayout(text, wrap, width, normal)));
    EXPECT_GT(first->lines().size(), 1u); // the width breaks it

    struct Case
    {
        const char *what;
        QString text;
        uint32_t format;
        int width;
        const DcFontMetrics *metrics;
    };
    const Case cases[] = {
        {"text", QStringLiteral("Approve the order"), wrap, width, &normal},
        {"width", text, wrap, width * 3, &normal},
        {"font", text, wrap, width, &large},
        {"format", text, DcText::SingleLine, width, &normal},
        {"back as it was", text, wrap, width, &normal},
    };
    for (const Case &c : cases) {
        const DcTextLayout &cached = cache.layout(0, c.text, c.format, c.width, *c.metrics);
        const DcTextLayout fresh(c.text, c.format, c.width, *c.metrics);
        EXPECT_EQ(linesOf(cached), linesOf(fresh)) << c.what;
        EXPECT_EQ(cached.height(), fresh.height()) << c.what;
        EXPECT_EQ(cached.maxWidth(), fresh.maxWidth()) << c.what;
    }
    // Slots stand apart: another slot leaves this one's layout alone.
    cache.layout(0, text, wrap, width, normal);
    cache.layout(1, QStringLiteral("Other"), wrap, width, normal);
    EXPECT_EQ(linesOf(cache.layout(0, text, wrap, width, normal)),
              linesOf(DcTextLayout(text, wrap, width, normal)));
}
