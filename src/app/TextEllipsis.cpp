/*
 * Cuts texts and paths to a width by measuring candidate strings. The two text functions share
 * longestFitting, which halves the range of possible lengths, and differ in how they end when
 * nothing fits; EllipsizePath instead drops folders from the left and measures with the font it is
 * given.
 */
#include "TextEllipsis.h"

#include "DrawContext.h"
#include "PathUtil.h"

#include <QFontMetrics>

static const QString Dots = QStringLiteral("...");

// The longest length below limit (at least 1) whose leading part passes; 0 when
// none does. Lengths that would split a surrogate pair are not tried.
template <typename Fits>
static qsizetype longestFitting(const QString &text, qsizetype limit, Fits fits)
{
    // n counts the characters kept, so text[n] is the first one cut off; a low surrogate there
    // means its other half would be left behind.
    auto valid = [&](qsizetype n) { return n < text.size() && !text[n].isLowSurrogate(); };
    qsizetype lo = 1, hi = limit - 1, best = 0;
    while (lo <= hi) {
        qsizetype mid = lo + (hi - lo) / 2;
        qsizetype n = mid;
        while (n > 0 && !valid(n))
            --n;
        if (n >= lo && fits(text.left(n))) {
            best = n;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    return best;
}

static QString firstCharacter(const QString &text)
{
    return text.left(text.size() > 1 && text[0].isHighSurrogate() ? 2 : 1);
}

bool EllipsizeText(DrawContext &dc, QString *text, int width, int margin)
{
    if (!text || text->isEmpty() || dc.textExtent(*text).cx + margin <= width)
        return false;
    // Passing the full size makes size - 1 the longest length tried, as the whole text has just
    // failed to fit.
    const qsizetype n = longestFitting(*text, text->size(), [&](const QString &part) {
        return dc.textExtent(part + Dots).cx + margin <= width;
    });
    *text = n > 0 ? text->left(n) + Dots : firstCharacter(*text);
    return true;
}

QString EllipsizeTextBuf(DrawContext &dc, const QString &text, int width, int margin)
{
    if (text.isEmpty() || dc.textExtent(text).cx + margin <= width)
        return text;
    const qsizetype n = longestFitting(text, text.size(), [&](const QString &part) {
        return dc.textExtent(part + Dots).cx + margin <= width;
    });
    return (n > 0 ? text.left(n) : firstCharacter(text)) + Dots;
}

bool EllipsizePath(QString *path, int width, const QFont &font, int margin)
{
    if (!path)
        return false;
    const QFontMetrics fm(font);
    auto fits = [&](const QString &s) { return fm.horizontalAdvance(s) + margin <= width; };
    if (fits(*path))
        return false;

    qsizetype rootLength = -1;
    for (const QString &drive : {QStringLiteral(":\\"), QStringLiteral(":/")}) {
        const qsizetype at = path->indexOf(drive);
        // The leftmost drive mark wins, and the root includes its separator: in c:\data the mark
        // is at 1, so the root is the first 3 characters.
        if (at >= 0 && (rootLength < 0 || at + 2 < rootLength))
            rootLength = at + 2;
    }
    if (rootLength < 0 && path->startsWith(u'/'))
        rootLength = 1;
    if (rootLength < 0)
        return false;

    const QString root = path->left(rootLength);
    const QChar separator = root.back();
    QString rest = path->mid(rootLength);
    while (true) {
        qsizetype cut = 0;
        while (cut < rest.size() && !IsPathSeparator(rest[cut]))
            ++cut;
        if (cut >= rest.size())
            return false; // only the file name is left
        // Each round drops one more folder: /a/b/f.txt is tried as /.../b/f.txt, then as
        // /.../f.txt.
        rest = rest.mid(cut + 1);
        const QString candidate = root + Dots + separator + rest;
        if (fits(candidate)) {
            *path = candidate;
            return true;
        }
    }
}
