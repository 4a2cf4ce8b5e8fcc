/*
 * Breaks a text into measured lines for one font. The constructor does all the work: it removes
 * prefixes, unifies line ends, splits paragraphs, expands tabs if asked, and hands each paragraph
 * to addParagraph(), which wraps it or passes it on whole. Every line ends up in addLine(), which
 * measures it and keeps the largest width.
 */
#include "DcTextLayout.h"

#include "DcFontMetrics.h"

#include <QStringList>

#include <algorithm>

static bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

static QString expandTabs(const QString &paragraph)
{
    QString out;
    for (const QChar c : paragraph) {
        if (c == u'\t') {
            // Tab stops count characters, not widths: in "ab\tc" the tab becomes 6 blanks and c
            // lands in column 8. A tab already on a stop adds a full 8.
            const qsizetype n = 8 - out.size() % 8;
            out.append(QString(n, u' '));
        } else {
            out.append(c);
        }
    }
    return out;
}

QString DcTextLayout::stripPrefixes(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Ampersands are taken in pairs from the left, so "a&&&b" shows "a&b"; a single one at the
        // very end is dropped as well.
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(text[i]);
    }
    return out;
}

DcTextLayout::DcTextLayout(const QString &text, uint32_t format, int width,
                           const DcFontMetrics &metrics)
{
    m_lineHeight =
        metrics.height() + ((format & DcText::ExternalLeading) ? metrics.externalLeading() : 0);
    QString shown = (format & DcText::NoPrefix) ? text : stripPrefixes(text);

    if (format & DcText::SingleLine) {
        // The pair must go first, or a carriage return plus line feed would turn into two blanks.
        // The same order below keeps it from giving an extra empty line.
        shown.replace(QLatin1String("\r\n"), QLatin1String(" "));
        shown.replace(u'\r', u' ');
        shown.replace(u'\n', u' ');
        if (format & DcText::ExpandTabs)
            shown = expandTabs(shown);
        addLine(shown, metrics);
        return;
    }

    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    shown.replace(u'\r', u'\n');
    // Empty parts are kept: "a\n\nb" gives three lines, and an empty text gives one line of width
    // 0.
    const QStringList paragraphs = shown.split(u'\n');
    for (const QString &p : paragraphs) {
        addParagraph((format & DcText::ExpandTabs) ? expandTabs(p) : p,
                     (format & DcText::WordBreak) != 0, width, metrics);
    }
}

void DcTextLayout::addLine(const QString &text, const DcFontMetrics &metrics)
{
    Line line;
    line.text = text;
    line.width = metrics.width(text);
    m_maxWidth = std::max(m_maxWidth, line.width);
    m_lines.push_back(line);
}

void DcTextLayout::addParagraph(const QString &p, bool wordBreak, int width,
                                const DcFontMetrics &metrics)
{
    if (!wordBreak || p.isEmpty()) {
        addLine(p, metrics);
        return;
    }
    const qsizetype n = p.size();
    qsizetype pos = 0;
    bool first = true;
    while (pos < n) {
        // Ends of the words after pos: the line takes as many as fit, at least one.
        qsizetype best = -1;
        qsizetype i = pos;
        while (i < n) {
            qsizetype j = i;
            while (j < n && isBlank(p[j]))
                ++j;
            qsizetype k = j;
            while (k < n && !isBlank(p[k]))
                ++k;
            if (k == j)
                break; // only blanks remain
            // The whole run from the line's start is measured, blanks included, rather than a sum
            // of words. With one unit per character and width 6, "aaa bb cc" takes "aaa" (3) and
            // "aaa bb" (6), then stops at 9, so the break falls at 6.
            const int w = metrics.width(p.mid(pos, k - pos));
            if (best >= 0 && w > width)
                break;
            best = k;
            if (w > width)
                break; // a lone word wider than the line
            i = k;
        }
        if (best < 0) {
            // Nothing but blanks left: they make a line only when they are all
            // the paragraph has.
            if (first)
                addLine(p.mid(pos), metrics);
            break;
        }
        addLine(p.mid(pos, best - pos), metrics);
        first = false;
        pos = best;
        // Only blanks at a break are skipped; those leading the paragraph stay in its first line
        // and count towards its width.
        while (pos < n && isBlank(p[pos]))
            ++pos;
    }
}
