#include "HtmlEscape.h"
#include "EscapeReplacements.h"

#include <utility>

namespace {

// Whether a UTF-16 unit needs more than copying: a character to escape, one
// XML cannot hold, or part of a pair to check.
bool needsWork(char16_t unit)
{
    switch (unit) {
    case '&':
    case '<':
    case '>':
    case '\'':
    case '"':
        return true;
    default:
        return (unit < 0x20 && unit != 0x9 && unit != 0xA && unit != 0xD) || unit == 0x7F
               || QChar::isSurrogate(unit) || unit >= 0xFFFE;
    }
}

thread_local int t_replaced = 0;

} // namespace

int TakeEscapeReplacements()
{
    return std::exchange(t_replaced, 0);
}

QString HtmlEscape(const QString &text)
{
    const qsizetype size = text.size();
    const QChar *units = text.constData();
    qsizetype i = 0;
    while (i < size && !needsWork(units[i].unicode()))
        ++i;
    // Most texts need nothing: they are given back as they are, uncopied.
    if (i == size)
        return text;
    QString out;
    out.reserve(size + 16);
    out.append(units, i);
    for (; i < size; ++i) {
        const char16_t unit = units[i].unicode();
        switch (unit) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            if (QChar::isHighSurrogate(unit) && i + 1 < size
                && QChar::isLowSurrogate(units[i + 1].unicode())) {
                out.append(units + i, 2);
                ++i;
            } else if (needsWork(unit)) {
                out += QChar(0xFFFD); // a lone surrogate or a character XML cannot hold
                ++t_replaced;
            } else {
                out += units[i];
            }
        }
    }
    return out;
}
