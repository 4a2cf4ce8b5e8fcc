#include "HtmlSurfaceBytes.h"

#include "HtmlSurfaceIds.h"

#include <HtmlParser.h>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QList>
#include <QPair>

#include <charconv>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace HtmlSurfaceBytes {

namespace {

const char *text(const xmlChar *value)
{
    return reinterpret_cast<const char *>(value);
}

// Elements whose content the writer leaves out (a line break holds none
// that is written), by name; asked once per name a page uses.
class VoidElements
{
public:
    bool holds(const xmlNode *element)
    {
        if (element->ns)
            return false;
        const std::string_view name(text(element->name));
        const auto known = m_known.find(name);
        if (known != m_known.end())
            return known->second;
        const htmlElemDesc *info = htmlTagLookup(element->name);
        const bool empty = info && info->empty;
        // The name lives as long as the tree, which outlives the walk.
        m_known.emplace(name, empty);
        return empty;
    }

private:
    std::unordered_map<std::string_view, bool> m_known;
};

// Text the writer writes as it stands, not escaped: a script's or a style
// sheet's, or a text made to be written so. (Text taken for such that is
// not is found out where its bytes are compared.)
bool isRawText(const xmlNode *node)
{
    const xmlNode *parent = node->parent;
    return xmlStrEqual(node->name, BAD_CAST "textnoenc")
           || (parent && parent->type == XML_ELEMENT_NODE
               && (xmlStrcasecmp(parent->name, BAD_CAST "script") == 0
                   || xmlStrcasecmp(parent->name, BAD_CAST "style") == 0));
}

// Goes through the written page along the tree's nodes in document order,
// copying it with the numbers put in. A "<" stands in the writing only
// where a tag, a comment or an instruction starts, outside what is written
// as it stands (values in quotes, comments, raw text), which is gone
// through by its known length: each element's start tag is the next "<"
// that starts no end tag.
class Follower
{
public:
    explicit Follower(const QByteArray &bytes) : m_in(bytes)
    {
        // Room for a number at every few bytes: what is not written to
        // is never touched.
        m_out.reserve(2 * bytes.size());
    }

    bool doctype()
    {
        if (!take("<!DOCTYPE "))
            return false;
        while (m_pos < m_in.size()) {
            const char c = m_in[m_pos];
            if (c == '>') {
                ++m_pos;
                m_exact = false;
                return true;
            }
            if (c != '"' && c != '\'')
                ++m_pos;
            else if (!quoted())
                return false;
        }
        return false;
    }

    bool element(const xmlNode *node)
    {
        if (!nextOpening() || !take("<"))
            return false;
        if (node->ns && node->ns->prefix && !(take(text(node->ns->prefix)) && take(":")))
            return false;
        if (!take(text(node->name)) || node->nsDef)
            return false;
        qsizetype ownFrom = -1;
        qsizetype ownTo = -1;
        for (const xmlAttr *attr = node->properties; attr; attr = attr->next) {
            if (!take(" "))
                return false;
            if (attr->ns && attr->ns->prefix && !(take(text(attr->ns->prefix)) && take(":")))
                return false;
            if (!take(text(attr->name)))
                return false;
            const qsizetype valueFrom = m_pos;
            if (m_pos < m_in.size() && m_in[m_pos] == '=') {
                ++m_pos;
                if (!quoted())
                    return false;
            }
            if (ownFrom < 0 && !attr->ns
                && xmlStrEqual(attr->name, BAD_CAST HtmlSurfaceIds::Attribute)) {
                ownFrom = valueFrom;
                ownTo = m_pos;
            }
        }
        if (m_pos >= m_in.size() || m_in[m_pos] != '>')
            return false;
        if (const uint64_t id = HtmlSurfaceIds::idOf(node)) {
            // The page's own attribute of that name gives its value to the
            // number, where it stands.
            if (ownFrom >= 0) {
                copyTo(ownFrom);
                m_out += "=\"";
                m_copied = ownTo;
            } else {
                copyTo(m_pos);
                m_out += ' ';
                m_out += HtmlSurfaceIds::Attribute;
                m_out += "=\"";
            }
            char digits[24];
            const auto [end, error] = std::to_chars(digits, digits + sizeof digits, id);
            (void)error;
            m_out.append(digits, end - digits);
            m_out += '"';
        }
        ++m_pos;
        m_exact = true;
        return true;
    }

    bool comment(const xmlNode *node)
    {
        if (!node->content)
            return true;
        if (!nextOpening() || !take("<!--") || !take(text(node->content)) || !take("-->"))
            return false;
        m_exact = true;
        return true;
    }

    bool instruction(const xmlNode *node)
    {
        if (!node->name)
            return true;
        if (!nextOpening() || !take("<?") || !take(text(node->name)))
            return false;
        if (node->content && !(take(" ") && take(text(node->content))))
            return false;
        if (!take(">"))
            return false;
        m_exact = true;
        return true;
    }

    // Raw text is found only where the writing's place is known: right
    // after a start tag, or after what is written as it stands.
    bool rawText(const xmlNode *node)
    {
        return !node->content || (m_exact && take(text(node->content)));
    }

    // What follows (escaped text, an end tag) holds no "<" but where a tag
    // starts, and has a length of its own.
    void passed() { m_exact = false; }

    QByteArray finished()
    {
        copyTo(m_in.size());
        return std::move(m_out);
    }

private:
    bool take(const char *expected)
    {
        const qsizetype length = qsizetype(std::strlen(expected));
        if (m_in.size() - m_pos < length
            || std::memcmp(m_in.constData() + m_pos, expected, size_t(length)) != 0)
            return false;
        m_pos += length;
        return true;
    }

    // A value in quotes: the writer escapes the quote it chose inside it.
    bool quoted()
    {
        if (m_pos >= m_in.size() || (m_in[m_pos] != '"' && m_in[m_pos] != '\''))
            return false;
        const qsizetype end = m_in.indexOf(m_in[m_pos], m_pos + 1);
        if (end < 0)
            return false;
        m_pos = end + 1;
        return true;
    }

    // To the next "<" that starts no end tag.
    bool nextOpening()
    {
        for (;;) {
            const qsizetype at = m_in.indexOf('<', m_pos);
            if (at < 0)
                return false;
            m_pos = at;
            if (at + 1 >= m_in.size() || m_in[at + 1] != '/')
                return true;
            const qsizetype end = m_in.indexOf('>', at);
            if (end < 0)
                return false;
            m_pos = end + 1;
        }
    }

    void copyTo(qsizetype to)
    {
        m_out.append(m_in.constData() + m_copied, to - m_copied);
        m_copied = to;
    }

    const QByteArray &m_in;
    QByteArray m_out;
    qsizetype m_pos = 0;
    qsizetype m_copied = 0;
    bool m_exact = true;
};

// While the tree is written for the surface, each numbered element bears
// its number as an attribute; afterwards the tree is as it was.
class IdsWritten
{
public:
    explicit IdsWritten(xmlDocPtr doc)
    {
        ForEachHtmlElement(doc->children, [this](xmlNodePtr node) {
            if (const uint64_t id = HtmlSurfaceIds::idOf(node))
                bear(node, id);
        });
    }
    ~IdsWritten()
    {
        for (xmlAttrPtr added : std::as_const(m_added))
            xmlRemoveProp(added);
        for (const auto &[node, value] : std::as_const(m_replaced))
            xmlSetProp(node, BAD_CAST HtmlSurfaceIds::Attribute, BAD_CAST value.constData());
    }
    IdsWritten(const IdsWritten &) = delete;
    IdsWritten &operator=(const IdsWritten &) = delete;

private:
    void bear(xmlNodePtr node, uint64_t id)
    {
        const QByteArray number = QByteArray::number(id);
        // A page's own attribute of that name gives way to the number for
        // the while, and comes back after.
        if (xmlAttrPtr own = xmlHasNsProp(node, BAD_CAST HtmlSurfaceIds::Attribute, nullptr)) {
            xmlChar *value = xmlNodeListGetString(node->doc, own->children, 1);
            m_replaced.append({node, QByteArray(reinterpret_cast<const char *>(value))});
            xmlFree(value);
            xmlSetProp(node, BAD_CAST HtmlSurfaceIds::Attribute, BAD_CAST number.constData());
        } else if (xmlAttrPtr added = xmlNewProp(node, BAD_CAST HtmlSurfaceIds::Attribute,
                                                 BAD_CAST number.constData())) {
            m_added.append(added);
        }
    }

    QList<xmlAttrPtr> m_added;
    QList<QPair<xmlNodePtr, QByteArray>> m_replaced;
};

} // namespace

std::optional<QByteArray> numbered(const _xmlDoc *doc, const QByteArray &bytes)
{
    Follower follower(bytes);
    if (doc->intSubset && !follower.doctype())
        return std::nullopt;
    VoidElements voids;
    const xmlNode *node = doc->children;
    while (node) {
        bool into = false;
        switch (node->type) {
        case XML_ELEMENT_NODE:
            if (!follower.element(node))
                return std::nullopt;
            into = node->children && !voids.holds(node);
            if (!into)
                follower.passed(); // its end tag, if it has one
            break;
        case XML_TEXT_NODE:
            if (!isRawText(node))
                follower.passed();
            else if (!follower.rawText(node))
                return std::nullopt;
            break;
        case XML_CDATA_SECTION_NODE: // a script's content, as the reader leaves it
            if (!follower.rawText(node))
                return std::nullopt;
            break;
        case XML_ENTITY_REF_NODE:
            follower.passed();
            break;
        case XML_COMMENT_NODE:
            if (!follower.comment(node))
                return std::nullopt;
            break;
        case XML_PI_NODE:
            if (!follower.instruction(node))
                return std::nullopt;
            break;
        case XML_DTD_NODE:
            break; // written first, as the document's type
        default:
            return std::nullopt;
        }
        if (into) {
            node = node->children;
            continue;
        }
        while (!node->next) {
            node = node->parent;
            if (!node || node->type != XML_ELEMENT_NODE)
                return follower.finished();
            follower.passed(); // the element's end tag
        }
        node = node->next;
    }
    return follower.finished();
}

QByteArray written(_xmlDoc *doc)
{
    const QByteArray bytes = SerializeHtmlDocument(doc, "UTF-8");
    if (std::optional<QByteArray> withNumbers = numbered(doc, bytes))
        return *std::move(withNumbers);
    const IdsWritten ids(doc);
    return SerializeHtmlDocument(doc, "UTF-8");
}

} // namespace HtmlSurfaceBytes
