#include "HtmlPageEncoding.h"

#include "Win1252.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iconv.h>

namespace {

const QByteArray Replacement("\xEF\xBF\xBD");

bool startsWithAt(const QByteArray &bytes, qsizetype at, const char *text)
{
    const qsizetype length = qsizetype(qstrlen(text));
    return at + length <= bytes.size() && qstrnicmp(bytes.constData() + at, text, length) == 0;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// An attribute of a tag at `at` (just past the tag's name or the previous
// attribute): its lower-case name and its value; `at` moves past it. False
// at the tag's end.
bool nextAttribute(const QByteArray &bytes, qsizetype &at, QByteArray *name, QByteArray *value)
{
    const qsizetype end = bytes.size();
    while (at < end && (isSpace(bytes[at]) || bytes[at] == '/'))
        ++at;
    if (at >= end || bytes[at] == '>')
        return false;
    name->clear();
    value->clear();
    while (at < end && !isSpace(bytes[at]) && bytes[at] != '=' && bytes[at] != '>'
           && (bytes[at] != '/' || name->isEmpty()))
        name->append(char(QChar::toLower(uchar(bytes[at++]))));
    while (at < end && isSpace(bytes[at]))
        ++at;
    if (at >= end || bytes[at] != '=')
        return true;
    ++at;
    while (at < end && isSpace(bytes[at]))
        ++at;
    if (at < end && (bytes[at] == '"' || bytes[at] == '\'')) {
        const char quote = bytes[at++];
        const qsizetype close = bytes.indexOf(quote, at);
        const qsizetype stop = close < 0 ? end : close;
        *value = bytes.mid(at, stop - at);
        at = stop + 1;
        return true;
    }
    while (at < end && !isSpace(bytes[at]) && bytes[at] != '>')
        value->append(bytes[at++]);
    return true;
}

// The charset of a META's content ("text/html; charset=iso-8859-2").
QByteArray charsetOfContent(const QByteArray &content)
{
    const qsizetype at = content.toLower().indexOf("charset");
    if (at < 0)
        return {};
    qsizetype from = at + 7;
    while (from < content.size() && isSpace(content[from]))
        ++from;
    if (from >= content.size() || content[from] != '=')
        return {};
    ++from;
    while (from < content.size() && isSpace(content[from]))
        ++from;
    qsizetype to = from;
    if (to < content.size() && (content[to] == '"' || content[to] == '\''))
        ++from, ++to;
    while (to < content.size() && !isSpace(content[to]) && content[to] != ';' && content[to] != '"'
           && content[to] != '\'')
        ++to;
    return content.mid(from, to - from);
}

// The encoding the first usable META of the head declares; empty when none.
QByteArray declaredEncoding(const QByteArray &bytes)
{
    qsizetype at = 0;
    while ((at = bytes.indexOf('<', at)) >= 0) {
        if (startsWithAt(bytes, at, "<!--")) {
            // "<!-->" ends where it begins, as for a browser.
            const qsizetype close = bytes.indexOf("-->", at + 2);
            if (close < 0)
                return {};
            at = close + 3;
            continue;
        }
        if (startsWithAt(bytes, at, "</head") || startsWithAt(bytes, at, "<body"))
            return {};
        if (startsWithAt(bytes, at, "<meta") && at + 5 < bytes.size()
            && (isSpace(bytes[at + 5]) || bytes[at + 5] == '/')) {
            at += 5;
            QByteArray name;
            QByteArray value;
            QByteArray charset;
            QByteArray content;
            bool contentType = false;
            while (nextAttribute(bytes, at, &name, &value)) {
                if (name == "charset" && charset.isEmpty())
                    charset = value;
                else if (name == "content" && content.isEmpty())
                    content = value;
                else if (name == "http-equiv")
                    contentType = value.trimmed().toLower() == "content-type";
            }
            if (charset.isEmpty() && contentType)
                charset = charsetOfContent(content);
            if (const QByteArray encoding = EncodingOfCharsetLabel(charset); !encoding.isEmpty())
                return encoding;
            continue;
        }
        // Any other tag, or markup declaration, ends at its '>' outside quotes.
        ++at;
        char quote = 0;
        while (at < bytes.size() && (quote || bytes[at] != '>')) {
            if (quote && bytes[at] == quote)
                quote = 0;
            else if (!quote && bytes[at] == '=' && at + 1 < bytes.size()
                     && (bytes[at + 1] == '"' || bytes[at + 1] == '\''))
                quote = bytes[++at];
            ++at;
        }
    }
    return {};
}

bool isUtf8Label(const QByteArray &label)
{
    static const QSet<QByteArray> labels{"utf-8",         "utf8",          "unicode-1-1-utf-8",
                                         "unicode11utf8", "unicode20utf8", "x-unicode20utf8"};
    return labels.contains(label);
}

bool isWindows1252Label(const QByteArray &label)
{
    static const QSet<QByteArray> labels{
        "windows-1252",   "cp1252",          "x-cp1252",    "iso-8859-1", "iso8859-1",
        "iso88591",       "iso_8859-1",      "iso-ir-100",  "latin1",     "l1",
        "cp819",          "ibm819",          "csisolatin1", "us-ascii",   "ascii",
        "ansi_x3.4-1968", "iso_8859-1:1987", "us",          "iso646-us",  "csascii"};
    return labels.contains(label);
}

// The bytes converted by iconv; each byte (or UTF-16 unit) that does not
// belong to the encoding becomes U+FFFD.
HtmlPageText throughIconv(const QByteArray &bytes, const QByteArray &encoding, qsizetype skipped)
{
    HtmlPageText page;
    page.encoding = encoding;
    iconv_t cd = iconv_open("UTF-8", encoding.constData());
    if (cd == iconv_t(-1)) {
        page.encoding = "windows-1252";
        page.utf8 = Win1252::decode(bytes).toUtf8();
        return page;
    }
    const qsizetype unit = encoding.startsWith("UTF-16") ? 2 : 1;
    QByteArray out;
    out.resize(bytes.size() * 2 + 16);
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    qsizetype written = 0;
    while (inLeft > 0) {
        char *to = out.data() + written;
        size_t outLeft = size_t(out.size() - written);
        const size_t result = iconv(cd, &in, &inLeft, &to, &outLeft);
        written = to - out.data();
        if (result != size_t(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut off by the end.
        if (page.badByte < 0)
            page.badByte = skipped + (in - bytes.constData());
        const size_t skip = std::min(size_t(unit), inLeft);
        in += skip;
        inLeft -= skip;
        out.resize(std::max(out.size(), written + Replacement.size() + 16));
        memcpy(out.data() + written, Replacement.constData(), size_t(Replacement.size()));
        written += Replacement.size();
    }
    // A stateful encoding ends in its initial state.
    out.resize(written + 16);
    char *to = out.data() + written;
    size_t outLeft = 16;
    if (iconv(cd, nullptr, nullptr, &to, &outLeft) != size_t(-1))
        written = to - out.data();
    iconv_close(cd);
    out.resize(written);
    page.utf8 = out;
    return page;
}

} // namespace

QByteArray EncodingOfCharsetLabel(const QByteArray &label)
{
    const QByteArray name = label.trimmed().toLower();
    if (name.isEmpty())
        return {};
    if (isUtf8Label(name) || name.startsWith("utf-16") || name == "unicode" || name == "ucs-2")
        return "UTF-8";
    if (isWindows1252Label(name))
        return "windows-1252";
    iconv_t cd = iconv_open("UTF-8", name.constData());
    if (cd == iconv_t(-1))
        return {};
    iconv_close(cd);
    return name.toUpper();
}

HtmlPageText DecodeHtmlPage(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return throughIconv(bytes.mid(3), "UTF-8", 3);
    if (bytes.startsWith("\xFF\xFE"))
        return throughIconv(bytes.mid(2), "UTF-16LE", 2);
    if (bytes.startsWith("\xFE\xFF"))
        return throughIconv(bytes.mid(2), "UTF-16BE", 2);
    QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty()) {
        const HtmlPageText utf8 = throughIconv(bytes, "UTF-8", 0);
        if (utf8.badByte < 0)
            return utf8;
        encoding = "windows-1252";
    }
    if (encoding == "windows-1252") {
        HtmlPageText page;
        page.encoding = encoding;
        page.utf8 = Win1252::decode(bytes).toUtf8();
        return page;
    }
    return throughIconv(bytes, encoding, 0);
}

bool HtmlPageReadsWhole(const QByteArray &bytes, QString *why)
{
    const HtmlPageText text = DecodeHtmlPage(bytes);
    if (text.badByte < 0)
        return true;
    if (why)
        *why = QStringLiteral("byte %1 (0x%2) is not %3, the encoding the page is read in: it "
                              "could not be saved unchanged.")
                   .arg(text.badByte + 1)
                   .arg(uchar(bytes.at(text.badByte)), 2, 16, QLatin1Char('0'))
                   .arg(QString::fromLatin1(text.encoding));
    return false;
}

namespace {

// Rewrites the references of a page's text that the HTML parser here reads
// otherwise than a browser. It walks the text as that parser does (comments,
// tags and their attributes, the raw text of SCRIPT and STYLE), so that only
// references the parser reads as references are touched.
class BrowserReferences
{
public:
    explicit BrowserReferences(const QByteArray &utf8) : m_in(utf8) {}

    QByteArray rewritten()
    {
        const qsizetype end = m_in.size();
        qsizetype at = 0;
        while (at < end) {
            const char c = m_in[at];
            if (c == '&')
                at = reference(at, true);
            else if (c != '<')
                ++at;
            else if (startsWithAt(m_in, at, "<!--"))
                at = after(m_in.indexOf("-->", at + 4), 3);
            else if (startsWithAt(m_in, at, "<!DOCTYPE") || startsWithAt(m_in, at, "<?")
                     || (startsWithAt(m_in, at, "</") && at + 2 < end && isLetter(m_in[at + 2])))
                at = after(m_in.indexOf('>', at), 1);
            else if (at + 1 < end && isLetter(m_in[at + 1]))
                at = startTag(at + 1);
            else
                ++at;
        }
        if (m_copied == 0)
            return m_in;
        m_out.append(m_in.constData() + m_copied, end - m_copied);
        return m_out;
    }

private:
    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool isNameStart(char c) { return isLetter(c) || c == '_' || c == ':' || c == '.'; }
    static bool isNamePart(char c) { return isNameStart(c) || (c >= '0' && c <= '9') || c == '-'; }

    qsizetype after(qsizetype found, qsizetype length) const
    {
        return found < 0 ? m_in.size() : found + length;
    }

    qsizetype skipBlanks(qsizetype at) const
    {
        while (at < m_in.size() && isBlank(m_in[at]))
            ++at;
        return at;
    }

    qsizetype name(qsizetype at) const
    {
        while (at < m_in.size() && isNamePart(m_in[at]))
            ++at;
        return at;
    }

    bool tagEndsAt(qsizetype at) const
    {
        return m_in[at] == '>' || (m_in[at] == '/' && at + 1 < m_in.size() && m_in[at + 1] == '>');
    }

    // A start tag whose name begins at `at`: its attributes' references are
    // rewritten; after SCRIPT or STYLE, their text is passed over. Answers
    // where the reading goes on.
    qsizetype startTag(qsizetype at)
    {
        const qsizetype nameEnd = name(at);
        const QByteArray tag = m_in.mid(at, nameEnd - at).toLower();
        const qsizetype end = m_in.size();
        at = skipBlanks(nameEnd);
        while (at < end && !tagEndsAt(at)) {
            if (isNameStart(m_in[at])) {
                at = skipBlanks(name(at));
                if (at < end && m_in[at] == '=')
                    at = value(skipBlanks(at + 1));
            } else {
                // What is no attribute is passed over up to a blank or the end.
                while (at < end && !isBlank(m_in[at]) && !tagEndsAt(at))
                    ++at;
            }
            at = skipBlanks(at);
        }
        if (at >= end)
            return end;
        if (m_in[at] == '/')
            return at + 2;
        ++at;
        if (tag != "script" && tag != "style")
            return at;
        // Raw text ends at the first end tag, whatever its name.
        for (qsizetype close = m_in.indexOf("</", at); close >= 0;
             close = m_in.indexOf("</", close + 2)) {
            if (close + 2 < end && isLetter(m_in[close + 2]))
                return close;
        }
        return end;
    }

    // An attribute's value from `at`, quoted or not.
    qsizetype value(qsizetype at)
    {
        const qsizetype end = m_in.size();
        if (at >= end)
            return end;
        const char quote = m_in[at] == '"' || m_in[at] == '\'' ? m_in[at] : 0;
        if (quote)
            ++at;
        while (at < end) {
            const char c = m_in[at];
            if (quote ? c == quote : (isBlank(c) || c == '>'))
                break;
            at = c == '&' ? reference(at, false) : at + 1;
        }
        return quote && at < end ? at + 1 : at;
    }

    // A reference at `at` ("&#", maybe "x", digits, maybe ";") as the parser
    // takes it in; rewritten where the parser reads it otherwise than a
    // browser. Answers the place after it.
    qsizetype reference(qsizetype at, bool inText)
    {
        const qsizetype end = m_in.size();
        if (at + 1 >= end || m_in[at + 1] != '#')
            return at + 1;
        qsizetype digitsAt = at + 2;
        const bool hex = digitsAt < end && (m_in[digitsAt] == 'x' || m_in[digitsAt] == 'X');
        if (hex)
            ++digitsAt;
        char32_t number = 0;
        qsizetype stop = digitsAt;
        for (; stop < end; ++stop) {
            const char c = m_in[stop];
            const char lower = char(c | 0x20);
            const int digit = c >= '0' && c <= '9'                  ? c - '0'
                              : hex && lower >= 'a' && lower <= 'f' ? lower - 'a' + 10
                                                                    : -1;
            if (digit < 0)
                break;
            if (number <= 0x10FFFF)
                number = number * (hex ? 16 : 10) + char32_t(digit);
        }
        // Without digits a browser reads the text as it stands; the parser
        // would take the reference for a character it cannot hold.
        if (stop == digitsAt)
            return replace(at, at + 1, "&amp;");
        if (stop < end && m_in[stop] == ';')
            ++stop;
        const char32_t read = readByABrowser(number);
        if (read == number && parserHolds(number))
            return stop;
        if (inText && read == U'\f')
            return replace(at, stop, " ");
        return replace(at, stop, QString::fromUcs4(&read, 1).toUtf8());
    }

    // The character a browser reads for a reference's number.
    static char32_t readByABrowser(char32_t number)
    {
        if (number == 0 || number > 0x10FFFF || (number >= 0xD800 && number <= 0xDFFF))
            return 0xFFFD;
        if (number >= 0x80 && number < 0xA0)
            return Win1252::unitOf(uchar(number));
        // A noncharacter the parser cannot take in stands as what the page
        // could not hold.
        if (number == 0xFFFE || number == 0xFFFF)
            return 0xFFFD;
        return number;
    }

    // Whether the parser reads a reference to the character as that
    // character: XML's characters.
    static bool parserHolds(char32_t c)
    {
        return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c <= 0xD7FF)
               || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    }

    qsizetype replace(qsizetype from, qsizetype to, const QByteArray &with)
    {
        if (m_out.isEmpty())
            m_out.reserve(m_in.size() + 64);
        m_out.append(m_in.constData() + m_copied, from - m_copied);
        m_out.append(with);
        m_copied = to;
        return to;
    }

    const QByteArray &m_in;
    QByteArray m_out;
    qsizetype m_copied = 0;
};

} // namespace

QByteArray WithReferencesReadAsABrowserReadsThem(const QByteArray &utf8)
{
    if (!utf8.contains("&#"))
        return utf8;
    return BrowserReferences(utf8).rewritten();
}
