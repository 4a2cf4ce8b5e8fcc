/*
 * Rounds Qt's floating-point metrics of one font to whole numbers at construction, then measures
 * single lines on demand and keeps each advance by its text.
 */
#include "DcFontMetrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

// Rounds up, ignoring the float noise of sums of advances.
static int ceilUnits(qreal v)
{
    // An advance of 12.0004 gives 12 rather than 13, while 12.01 still gives 13.
    return int(std::ceil(v - 1e-3));
}

DcFontMetrics::DcFontMetrics(const DcFont &font) : m_font(font), m_qfont(font.toQFont())
{
    const QFontMetricsF fm(m_qfont);
    m_ascent = ceilUnits(fm.ascent());
    m_descent = ceilUnits(fm.descent());
    m_leading = std::max(0, int(std::lround(fm.leading())));
    m_average = std::max(1, int(std::lround(fm.averageCharWidth())));
    m_max = std::max(1, ceilUnits(fm.maxWidth()));
}

int DcFontMetrics::width(const QString &text) const
{
    if (text.isEmpty())
        return 0;
    if (const auto kept = m_widths.constFind(text); kept != m_widths.constEnd())
        return *kept;
    constexpr qsizetype Kept = 4096; // a long session's texts are not all kept
    // Emptying the whole table is harmless to callers, as they hold plain numbers, not references
    // into it.
    if (m_widths.size() >= Kept)
        m_widths.clear();
    const int w = std::max(0, ceilUnits(QFontMetricsF(m_qfont).horizontalAdvance(text)));
    m_widths.insert(text, w);
    return w;
}
