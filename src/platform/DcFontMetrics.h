#pragma once

#include "DcFont.h"

#include <QFont>
#include <QHash>
#include <QString>

// The metrics of one font in logical units, as whole numbers as the framework
// gives them. They depend on the font alone, never on a device or a mapping.
class DcFontMetrics
{
public:
    explicit DcFontMetrics(const DcFont &font = DcFont());

    const DcFont &font() const { return m_font; }
    const QFont &qfont() const { return m_qfont; }

    int ascent() const { return m_ascent; }
    int descent() const { return m_descent; }
    int height() const { return m_ascent + m_descent; } // the cell height
    int externalLeading() const { return m_leading; }
    int averageCharWidth() const { return m_average; }
    int maxCharWidth() const { return m_max; }

    // The advance of a single line of text. Breaking lines measures the same
    // word runs again and again (a text is laid out to find its size, then
    // again in that size), so the advances measured are kept: one object
    // serves one drawing context, never two threads at once.
    int width(const QString &text) const;

private:
    DcFont m_font;
    QFont m_qfont;
    int m_ascent = 0;
    int m_descent = 0;
    int m_leading = 0;
    int m_average = 0;
    int m_max = 0;
    mutable QHash<QString, int> m_widths;
};
