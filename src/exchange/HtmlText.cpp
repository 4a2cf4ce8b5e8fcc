/*
 * Converts short texts between plain form and what HTML, XML, URLs and scripts can hold. The
 * functions are independent of one another except for two file-local helpers: hexDigit serves both
 * character references and colours, and appendReference writes the output of the UTF-8 conversion.
 * Input that cannot be read does not stop a conversion: it is kept, replaced by a substitute
 * character or answered with 0, depending on the function.
 */
#include "HtmlText.h"

static int hexDigit(QChar ch);

QString HtmlUnescape(const QString &text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    static const struct
    {
        const char *entity;
        char16_t c;
    } named[] = {
        {"&amp;", '&'},  {"&lt;", '<'},   {"&gt;", '>'},
        {"&quot;", '"'}, {"&#39;", '\''}, {"&apos;", '\''},
    };
    QString out;
    out.reserve(text.size());
    // One pass from left to right, and what has been decoded is not read again: "&amp;lt;" becomes
    // "&lt;", not "<".
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i++];
            continue;
        }
        const QStringView rest = QStringView(text).mid(i);
        bool done = false;
        for (const auto &n : named) {
            const QLatin1String entity(n.entity);
            if (rest.startsWith(entity)) {
                out += QChar(n.c);
                i += entity.size();
                done = true;
                break;
            }
        }
        if (!done && rest.startsWith(QLatin1String("&#"))) {
            const qsizetype semi = rest.indexOf(QLatin1Char(';'));
            const bool hex =
                rest.size() > 2 && (rest[2] == QLatin1Char('x') || rest[2] == QLatin1Char('X'));
            const qsizetype first = hex ? 3 : 2;
            // At least one and at most eight digits are accepted, so the sum below cannot overflow
            // 32 bits even in hexadecimal. A semicolon further away belongs to other text.
            if (semi > first && semi <= first + 8) {
                uint32_t code = 0;
                bool ok = true;
                for (qsizetype k = first; k < semi && ok; ++k) {
                    const int d = hexDigit(rest[k]);
                    // A failed digit adds a meaningless number to code, but ok is false by then
                    // and the result is not used.
                    ok = d >= 0 && (hex || d < 10);
                    code = code * (hex ? 16 : 10) + uint32_t(d);
                }
                // Zero, surrogates and values above 0x10FFFF are no characters, so such a
                // reference stays as text. "&#x41;" passes with 0x41 and gives "A".
                if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                    const char32_t c = code;
                    out += QString::fromUcs4(&c, 1);
                    i += semi + 1;
                    done = true;
                }
            }
        }
        // Just the "&" is copied; the characters behind it are read again as ordinary text.
        if (!done)
            out += text[i++];
    }
    return out;
}

QString XmlAttr(const QString &name, const QString &value)
{
    return QLatin1Char(' ') + name + QLatin1String("=\"") + HtmlEscape(value) + QLatin1Char('"');
}

int UrlDecodeSpaces(QString &text)
{
    const int count = int(text.count(QLatin1String("%20")));
    if (count)
        text.replace(QLatin1String("%20"), QLatin1String(" "));
    return count;
}

// A "%20" already in the text is not marked in any way, so decoding later turns it into a blank as
// well.
int UrlEncodeSpaces(QString &text)
{
    const int count = int(text.count(QLatin1Char(' ')));
    if (count)
        text.replace(QLatin1Char(' '), QLatin1String("%20"));
    return count;
}

void StripXmlProlog(QString &text)
{
    if (!text.startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive))
        return;
    // The search starts behind the five characters of "<?xml".
    const qsizetype end = text.indexOf(QLatin1Char('>'), 5);
    if (end >= 0)
        text.remove(0, end + 1);
}

static void appendReference(QByteArray &out, char32_t c)
{
    switch (c) {
    case 34:
        out += "&quot;";
        break;
    case 38:
        out += "&amp;";
        break;
    case 60:
        out += "&lt;";
        break;
    case 62:
        out += "&gt;";
        break;
    case 160:
        out += "&nbsp;";
        break;
    default:
        out += "&#";
        out += QByteArray::number(uint32_t(c));
        out += ';';
    }
}

QByteArray Utf8ToHtmlEntities(const char *bytes, qsizetype length)
{
    QByteArray out;
    if (!bytes || length <= 0)
        return out;
    out.reserve(length);
    // Read as unsigned, since bytes from 0x80 up would be negative where char is signed and fail
    // the range tests.
    const auto *in = reinterpret_cast<const unsigned char *>(bytes);
    qsizetype i = 0;
    while (i < length) {
        const unsigned char lead = in[i];
        if (lead < 0xC0) {
            out += char(lead);
            ++i;
            continue;
        }
        int more;
        char32_t c;
        char32_t least; // the smallest code point the length may carry
        if (lead < 0xE0) {
            more = 1;
            // The lead byte gives its low bits and each continuation byte six more: E2 82 AC
            // yields 2, then 0x82, then 0x20AC, written as "&#8364;".
            c = lead & 0x1F;
            least = 0x80;
        } else if (lead < 0xF0) {
            more = 2;
            c = lead & 0x0F;
            least = 0x800;
        } else if (lead < 0xF8) {
            more = 3;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            // No sequence starts with F8 or above, so this byte alone is replaced and reading
            // resumes at the next one.
            appendReference(out, 0xFFFD);
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        bool whole = true;
        for (int k = 0; k < more; ++k, ++j) {
            if (j >= length || (in[j] & 0xC0) != 0x80) {
                whole = false;
                break;
            }
            c = (c << 6) | (in[j] & 0x3F);
        }
        // A broken sequence ends before the byte that broke it, which is read
        // again on its own.
        if (!whole || c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        appendReference(out, c);
        i = j;
    }
    return out;
}

static int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The pairs change order, not just notation: "#FF8000" is read as 0xFF8000 and returned as
// 0x0080FF. Unreadable text gives 0, which is also black, so a caller cannot tell the two apart.
uint32_t HtmlColorToRgb(const QString &text)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    if (digits.size() < 6)
        return 0;
    uint32_t rrggbb = 0;
    for (const QChar ch : digits.right(6)) {
        const int digit = hexDigit(ch);
        if (digit < 0)
            return 0;
        rrggbb = (rrggbb << 4) | uint32_t(digit);
    }
    const uint32_t red = (rrggbb >> 16) & 0xFF;
    const uint32_t green = (rrggbb >> 8) & 0xFF;
    const uint32_t blue = rrggbb & 0xFF;
    return red | (green << 8) | (blue << 16);
}

QString RgbToHtmlColor(uint32_t rgb)
{
    const uint32_t red = rgb & 0xFF;
    const uint32_t green = (rgb >> 8) & 0xFF;
    const uint32_t blue = (rgb >> 16) & 0xFF;
    // Each part is padded to two digits; without that, 0x0080FF would lose a zero and come out
    // shorter than "#FF8000".
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString JsStringLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == '\\' || u == '\'' || u == '"' || u == '<' || u == '>' || u == '&'
            || u == 0x2028 || u == 0x2029)
            out += QStringLiteral("\\u%1").arg(uint(u), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    out += QLatin1Char('\'');
    return out;
}
