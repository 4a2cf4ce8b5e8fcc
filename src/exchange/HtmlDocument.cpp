#include "HtmlDocument.h"

#include "HtmlPageEncoding.h"
#include "HtmlParser.h"

#include <libxml/HTMLtree.h>
#include <libxml/tree.h>

#include <cstring>
#include <utility>

namespace {

uchar asciiLower(uchar c)
{
    return c >= 'A' && c <= 'Z' ? uchar(c + ('a' - 'A')) : c;
}

// Whether the element's name, past any prefix, is `tag` in any case, as its
// tagName() compares; `ascii` is `tag` in bytes when it is all ASCII. Names
// are compared byte by byte where both are ASCII (nearly always): a page of
// tens of thousands of elements is looked through for one name several
// times as it opens, and a copy of each name took most of that.
bool isNamed(const xmlNode *node, const QString &tag, const QByteArray &ascii)
{
    const char *name = reinterpret_cast<const char *>(node->name);
    const char *colon = std::strrchr(name, ':');
    const char *local = colon ? colon + 1 : name;
    if (!ascii.isEmpty()) {
        const char *wanted = ascii.constData();
        for (;; ++local, ++wanted) {
            const uchar have = uchar(*local);
            if (have >= 0x80)
                break; // a name beyond ASCII: compared as text below
            if (asciiLower(have) != asciiLower(uchar(*wanted)))
                return false;
            if (!have)
                return true;
        }
    }
    return HtmlElement(const_cast<xmlNode *>(node)).tagName().compare(tag, Qt::CaseInsensitive)
           == 0;
}

QByteArray asciiOf(const QString &tag)
{
    for (const QChar c : tag) {
        if (c.unicode() >= 0x80 || c.isNull())
            return QByteArray();
    }
    return tag.toLatin1();
}

void collect(xmlNodePtr first, const QString &tag, QList<HtmlElement> &out)
{
    const QByteArray ascii = asciiOf(tag);
    ForEachHtmlElement(first, [&](xmlNodePtr node) {
        if (tag.isEmpty() || isNamed(node, tag, ascii))
            out.append(HtmlElement(node));
    });
}

} // namespace

HtmlDocument::HtmlDocument(_xmlDoc *doc) : m_doc(nullptr)
{
    adopt(doc);
}

void HtmlDocument::adopt(_xmlDoc *doc)
{
    if (m_doc)
        xmlFreeDoc(m_doc);
    m_doc = doc;
    m_doc->_private = this; // the elements find their document through it
}

HtmlDocument::ChangeWatcher *HtmlDocument::setChangeWatcher(ChangeWatcher *watcher)
{
    return std::exchange(m_watcher, watcher);
}

void HtmlDocument::aboutToChange(_xmlNode *element)
{
    if (m_watcher)
        m_watcher->aboutToChange(element);
    if (!m_keepsPageCopies)
        return;
    if (m_groupDepth > 0) {
        if (m_groupRecorded)
            return;
        m_groupRecorded = true;
    }
    m_undo.append({m_nextUnitId++, SerializeHtmlDocument(m_doc, "UTF-8")});
}

quint64 HtmlDocument::undoUnitId(int position) const
{
    return position >= 0 && position < m_undo.size() ? m_undo[position].id : 0;
}

void HtmlDocument::undoTo(int position)
{
    if (position < 0 || position >= m_undo.size())
        return;
    const QByteArray before = m_undo[position].before;
    // The snapshot is UTF-8 whatever charset the page declares; written
    // back, the page takes its declared one again.
    if (xmlDocPtr doc = ParseHtmlBytes(before, "UTF-8"))
        adopt(doc);
    m_undo.resize(position);
}

bool HtmlDocument::undo()
{
    if (m_undo.isEmpty())
        return false;
    undoTo(int(m_undo.size()) - 1);
    return true;
}

HtmlDocument::~HtmlDocument()
{
    xmlFreeDoc(m_doc);
}

std::unique_ptr<HtmlDocument> HtmlDocument::fromBytes(const QByteArray &bytes, QString *error)
{
    // Read as a browser reads it: written back, it keeps that encoding.
    const HtmlPageText text = DecodeHtmlPage(bytes);
    xmlDocPtr doc = ParseHtmlBytes(text.utf8, "UTF-8", error);
    if (!doc)
        return nullptr;
    std::unique_ptr<HtmlDocument> page(new HtmlDocument(doc));
    page->m_readEncoding = text.encoding;
    return page;
}

QString HtmlDocument::declaredEncoding() const
{
    return QString::fromUtf8(reinterpret_cast<const char *>(htmlGetMetaEncoding(m_doc)));
}

QString HtmlDocument::writtenEncoding() const
{
    const QString declared = declaredEncoding();
    return declared.isEmpty() ? QString::fromLatin1(m_readEncoding) : declared;
}

namespace {

QByteArray serializedIn(_xmlDoc *doc, const QByteArray &encoding)
{
    QByteArray bytes = SerializeHtmlDocument(doc, encoding.constData());
    // UTF-16 is told from other encodings by its byte-order mark alone.
    if (encoding == "UTF-16LE" && !bytes.startsWith("\xFF\xFE"))
        bytes.prepend("\xFF\xFE");
    else if (encoding == "UTF-16BE" && !bytes.startsWith("\xFE\xFF"))
        bytes.prepend("\xFE\xFF");
    return bytes;
}

} // namespace

QByteArray HtmlDocument::toBytes() const
{
    const QByteArray encoding = writtenEncoding().toLatin1().toUpper();
    const QByteArray bytes = serializedIn(m_doc, encoding);
    // The parser here reads some broken markup otherwise than a browser does
    // (attributes run together can make a declaration of a charset): the
    // page written in one encoding could then declare another to a browser,
    // which would show it altered. It is written in the encoding a browser
    // reads it in instead.
    const HtmlPageText read = DecodeHtmlPage(bytes);
    if (read.badByte < 0 || read.encoding.toUpper() == encoding)
        return bytes;
    const QByteArray again = serializedIn(m_doc, read.encoding.toUpper());
    return DecodeHtmlPage(again).badByte < 0 ? again : bytes;
}

HtmlElement HtmlDocument::documentElement() const
{
    return HtmlElement(xmlDocGetRootElement(m_doc));
}

HtmlElement HtmlDocument::body() const
{
    // The first in document order: found where it stands, after the head,
    // not after a walk of the whole page.
    const QString tag = QStringLiteral("BODY");
    const QByteArray ascii = asciiOf(tag);
    for (xmlNodePtr node = m_doc ? m_doc->children : nullptr; node;) {
        if (node->type == XML_ELEMENT_NODE) {
            if (isNamed(node, tag, ascii))
                return HtmlElement(node);
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next)
            node = node->parent;
        node = node ? node->next : nullptr;
    }
    return HtmlElement();
}

QList<HtmlElement> HtmlDocument::all() const
{
    QList<HtmlElement> out;
    collect(m_doc->children, QString(), out);
    return out;
}

QList<HtmlElement> HtmlDocument::tags(const QString &tag) const
{
    QList<HtmlElement> out;
    if (!tag.isEmpty())
        collect(m_doc->children, tag, out);
    return out;
}
