/*
 * Compares libxml2 nodes with a string of HTML by walking both in step. Reported cuts the string
 * into tokens on demand, while holds walks the nodes, pulls the token a node calls for and gives
 * up at the first mismatch. A pulled token cannot be put back, so a step may call next only when
 * it needs the result. Both sides merge runs of text, each with a flag of its own, so what counts
 * as blank, text or raw content must be changed on both together.
 */
#include "HtmlSurfaceShape.h"

#include "HtmlSurfaceIds.h"

#include <QString>

#include <libxml/tree.h>

#include <cstring>

namespace HtmlSurfaceShape {

namespace {

// Elements written without an end tag, and those whose content is written
// as it stands (no elements in it), as the surface's engine writes HTML.
bool isVoid(QStringView name)
{
    // Only the walk in holds asks this: a br gives a Start token and no Close, so waiting for one
    // would take the token of whatever follows.
    static const char *const names[] = {"area",  "base",  "basefont", "bgsound", "br",    "col",
                                        "embed", "frame", "hr",       "img",     "input", "keygen",
                                        "link",  "meta",  "param",    "source",  "track", "wbr"};
    for (const char *known : names) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Both sides use this list: startTag jumps over what such an element holds, and holds does not
// descend into it.
bool isRawText(QStringView name)
{
    static const char *const names[] = {"script",  "style",    "xmp",      "iframe",
                                        "noembed", "noframes", "plaintext"};
    for (const char *known : names) {
        if (name.compare(QLatin1String(known), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The same five characters as in isBlank, or a run could count as text on one side only. A
// no-break space is not among them and counts as text.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

bool isLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

struct Token
{
    enum Kind {
        End,
        Start,
        Close,
        Text
    } kind = End;
    QString name;    // Start and Close
    uint64_t id = 0; // Start

    bool operator==(const Token &other) const
    {
        // Text matches text whatever it says, and a Close carries no number, so only two Start
        // tokens are compared by id.
        return kind == other.kind
               && (kind == Text || kind == End
                   || (name.compare(other.name, Qt::CaseInsensitive) == 0
                       && (kind == Close || id == other.id)));
    }
};

// The tokens of HTML as the surface's engine writes it: every attribute's
// value quoted, text with "<" written as "&lt;", void elements without an
// end tag.
class Reported
{
public:
    explicit Reported(QStringView html) : m_html(html) {}

    // Moves m_at past what it reads and returns at the first token that counts. For a p numbered 7
    // that holds "a", a comment and "b", the calls give Start p 7, Text, Close p, then End on
    // every further call.
    Token next()
    {
        const qsizetype size = m_html.size();
        while (m_at < size) {
            // A "<" that is the very last character opens nothing and is taken as text.
            if (m_html[m_at] != u'<' || m_at + 1 >= size) {
                const qsizetype end = m_html.indexOf(u'<', m_at + 1);
                const qsizetype from = m_at;
                m_at = end < 0 ? size : end;
                if (text(from, m_at))
                    return {Token::Text};
                continue;
            }
            const QChar after = m_html[m_at + 1];
            if (m_html.mid(m_at).startsWith(QLatin1String("<!--"))) {
                // m_afterText is left alone here, so text after the comment still belongs to the
                // run before it.
                skipPast(QStringLiteral("-->"), m_at + 4);
            } else if (after == u'/' && m_at + 2 < size && isLetter(m_html[m_at + 2])) {
                m_afterText = false;
                const QString name = nameAt(m_at + 2);
                skipPast(QStringLiteral(">"), m_at);
                return {Token::Close, name};
            } else if (isLetter(after)) {
                m_afterText = false;
                return startTag();
            } else if (after == u'!' || after == u'?' || after == u'/') {
                skipPast(QStringLiteral(">"), m_at + 1);
            } else {
                // A "<" before a space or a digit, say, is text. Only that character is taken; the
                // rest of the run follows in the next round and merges with it.
                const qsizetype from = m_at++;
                if (text(from, m_at))
                    return {Token::Text};
            }
        }
        return {Token::End};
    }

private:
    // A run of text: a token unless it is white space only or follows
    // text (a comment between does not part two runs).
    bool text(qsizetype from, qsizetype to)
    {
        for (qsizetype i = from; i < to; ++i) {
            if (!isSpace(m_html[i])) {
                const bool first = !m_afterText;
                m_afterText = true;
                return first;
            }
        }
        return false;
    }
    void skipPast(const QString &end, qsizetype from)
    {
        const qsizetype at = m_html.indexOf(end, from);
        // Without the end mark the rest of the string is used up, so the next token is End.
        m_at = at < 0 ? m_html.size() : at + end.size();
    }
    QString nameAt(qsizetype from)
    {
        qsizetype i = from;
        while (i < m_html.size() && !isSpace(m_html[i]) && m_html[i] != u'/' && m_html[i] != u'>')
            ++i;
        // Leaves m_at just behind the name, where both callers go on reading.
        m_at = i;
        return m_html.mid(from, i - from).toString();
    }
    Token startTag()
    {
        // nameAt has to run before i is set, since it moves m_at from the "<" to the first
        // attribute.
        Token token{Token::Start, nameAt(m_at + 1)};
        const qsizetype size = m_html.size();
        qsizetype i = m_at;
        while (i < size) {
            // A slash is passed over like a space, so a tag closed with "/>" still gives a plain
            // Start token.
            while (i < size && (isSpace(m_html[i]) || m_html[i] == u'/'))
                ++i;
            if (i >= size)
                break;
            if (m_html[i] == u'>') {
                ++i;
                break;
            }
            const qsizetype nameFrom = i;
            while (i < size && !isSpace(m_html[i]) && m_html[i] != u'=' && m_html[i] != u'>'
                   && m_html[i] != u'/')
                ++i;
            const QStringView attribute = m_html.mid(nameFrom, i - nameFrom);
            while (i < size && isSpace(m_html[i]))
                ++i;
            QStringView value;
            if (i < size && m_html[i] == u'=') {
                ++i;
                while (i < size && isSpace(m_html[i]))
                    ++i;
                if (i < size && (m_html[i] == u'"' || m_html[i] == u'\'')) {
                    const QChar quote = m_html[i++];
                    qsizetype end = m_html.indexOf(quote, i);
                    end = end < 0 ? size : end;
                    value = m_html.mid(i, end - i);
                    // With no closing quote, end equals size and end + 1 would lie beyond the
                    // string.
                    i = std::min(end + 1, size);
                } else {
                    const qsizetype from = i;
                    while (i < size && !isSpace(m_html[i]) && m_html[i] != u'>')
                        ++i;
                    value = m_html.mid(from, i - from);
                }
            }
            // A value that is no number gives 0, the same as a tag without the attribute.
            if (attribute.compare(QLatin1String(HtmlSurfaceIds::Attribute), Qt::CaseInsensitive)
                == 0)
                token.id = value.toULongLong();
        }
        m_at = i;
        // What a script or a style element holds is no part of the shape.
        if (isRawText(token.name)) {
            // Stops at the end tag, not behind it, so the next call returns the Close token that
            // holds expects. Markup inside a script thus never becomes a token.
            const QString close = QStringLiteral("</") + token.name;
            const qsizetype end = m_html.indexOf(close, m_at, Qt::CaseInsensitive);
            m_at = end < 0 ? size : end;
        }
        return token;
    }

    // A view, not a copy: the string must outlive the reader.
    QStringView m_html;
    qsizetype m_at = 0;
    // Set by the first text that shows and cleared by a tag, so one run gives one Text token.
    bool m_afterText = false;
};

// The attribute wins over the tree's number; one without a value falls back to that number.
uint64_t numberOf(const xmlNode *node)
{
    if (xmlAttrPtr attribute = xmlHasProp(node, BAD_CAST HtmlSurfaceIds::Attribute)) {
        if (attribute->children && attribute->children->content)
            return QByteArray(reinterpret_cast<const char *>(attribute->children->content))
                .toULongLong();
    }
    return HtmlSurfaceIds::idOf(node);
}

bool isBlank(const xmlChar *text)
{
    for (; text && *text; ++text) {
        if (!std::strchr(" \t\n\r\f", *text))
            return false;
    }
    return true;
}

QString nameOf(const xmlNode *node)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(node->name));
}

} // namespace

// With no nodes at all, the content must give no token either: empty, blank or comments only.
bool holds(const _xmlNode *first, QStringView content)
{
    Reported reported(content);
    bool afterText = false;
    // The parent's own tags are not part of the content, so the climb ends here without asking for
    // its Close.
    const xmlNode *stop = first ? first->parent : nullptr;
    const xmlNode *node = first;
    // A walk, not a recursion: pages may nest deeper than the stack goes.
    while (node) {
        bool descend = false;
        if (node->type == XML_ELEMENT_NODE) {
            const QString name = nameOf(node);
            if (!(reported.next() == Token{Token::Start, name, numberOf(node)}))
                return false;
            afterText = false;
            descend = node->children && !isRawText(name);
            // The order of the tests matters: next may run only for an element that is not
            // descended into and has an end tag. One with children gets its Close checked on the
            // way up.
            if (!descend && !isVoid(name) && !(reported.next() == Token{Token::Close, name}))
                return false;
        } else if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE
                   || node->type == XML_ENTITY_REF_NODE) {
            // An entity reference counts as text without a look at its content.
            if (!isBlank(node->content) || node->type == XML_ENTITY_REF_NODE) {
                // Neighbouring text nodes, or two parted by a comment, share the one Text token
                // already pulled.
                if (!afterText && reported.next().kind != Token::Text)
                    return false;
                afterText = true;
            }
        }
        if (descend) {
            node = node->children;
            continue;
        }
        // After a last sibling, each parent left behind must match a Close, innermost first, until
        // one has a sibling to go on with.
        while (node && !node->next) {
            node = node->parent;
            if (!node || node == stop)
                return reported.next().kind == Token::End;
            if (!(reported.next() == Token{Token::Close, nameOf(node)}))
                return false;
            afterText = false;
        }
        node = node ? node->next : nullptr;
    }
    return reported.next().kind == Token::End;
}

} // namespace HtmlSurfaceShape
