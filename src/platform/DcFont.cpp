/*
 * Turns a font description of the drawing context into a QFont. The face name is kept when the
 * font database has it, otherwise pitch and family bits choose a DejaVu face; the size is set
 * before the width, because the stretch is measured against the sized font.
 */
#include "DcFont.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cmath>

static const int DefaultEmHeight = 12;

static QString fallbackFamily(uint8_t pitchAndFamily)
{
    if ((pitchAndFamily & 0x03) == DcFont::FixedPitch
        || (pitchAndFamily & 0xF0) == DcFont::FamilyModern)
        return QStringLiteral("DejaVu Sans Mono");
    if ((pitchAndFamily & 0xF0) == DcFont::FamilyRoman)
        return QStringLiteral("DejaVu Serif");
    return QStringLiteral("DejaVu Sans");
}

QString DcFont::resolvedFamily() const
{
    // Pictures are measured and drawn on several threads at once.
    static QMutex mutex;
    // Misses are remembered too, so a family added later is not noticed while the program runs.
    static QHash<QString, bool> known;
    const QString name = face.trimmed();
    if (!name.isEmpty()) {
        const QMutexLocker lock(&mutex);
        auto it = known.find(name);
        if (it == known.end())
            it = known.insert(name, QFontDatabase::hasFamily(name));
        if (it.value())
            return name;
    }
    return fallbackFamily(pitchAndFamily);
}

QFont DcFont::toQFont() const
{
    QFont font(resolvedFamily());
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setWeight(QFont::Weight(std::clamp(weight > 0 ? weight : int32_t(Normal), 1, 1000)));
    font.setItalic(italic);
    font.setUnderline(underline);
    font.setStrikeOut(strikeOut);

    int pixels = DefaultEmHeight;
    if (height < 0) {
        // Negating INT32_MIN would overflow; the clamp below cuts the substitute to 100000.
        pixels = height == INT32_MIN ? INT32_MAX : -height;
    } else if (height > 0) {
        // A cell height: the em that gives that ascent plus descent.
        QFont probe = font;
        probe.setPixelSize(1000);
        const QFontMetricsF fm(probe);
        const qreal cell = fm.ascent() + fm.descent();
        // With a cell of 1164 at 1000 pixels, a height of 20 gives an em of 17.
        pixels = cell > 0 ? int(std::lround(height * 1000.0 / cell)) : height;
    }
    font.setPixelSize(std::clamp(pixels, 1, 100000));

    if (width > 0) {
        const qreal average = QFontMetricsF(font).averageCharWidth();
        if (average > 0)
            font.setStretch(std::clamp(int(std::lround(width * 100.0 / average)), 1, 4000));
    }
    return font;
}
