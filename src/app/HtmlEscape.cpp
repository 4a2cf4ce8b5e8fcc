#include "HtmlEscape.h"

static bool isXmlChar(char32_t c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF)
           || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

QString HtmlEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // toUcs4 turns a lone surrogate into U+FFFD already.
    for (const char32_t c : text.toUcs4()) {
        switch (c) {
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
            if (isXmlChar(c))
                out += QString::fromUcs4(&c, 1);
            else
                out += QChar(0xFFFD);
        }
    }
    return out;
}
