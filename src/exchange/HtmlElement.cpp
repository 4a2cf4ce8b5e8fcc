/*
 * Reads and edits single elements of a libxml2 tree through light handles, converting between its
 * UTF-8 and QString. An edit is announced to the HtmlDocument stored in the tree's `_private`
 * pointer before the nodes change, so the old state can still be recorded. New HTML is parsed
 * before the announcement, so text that cannot be parsed leaves both the tree and the undo stack
 * alone.
 */
#include "HtmlElement.h"

#include "HtmlDocument.h"
#include "HtmlParser.h"

#include <libxml/tree.h>

namespace {

// A null pointer gives a null string, so results of xmlNodeGetContent need no test of their own.
QString text(const xmlChar *value)
{
    return QString::fromUtf8(reinterpret_cast<const char *>(value));
}

// The attribute node of that name, compared without regard to case.
xmlAttrPtr findAttr(xmlNodePtr node, const QString &name)
{
    if (!node)
        return nullptr;
    for (xmlAttrPtr attr = node->properties; attr; attr = attr->next) {
        if (text(attr->name).compare(name, Qt::CaseInsensitive) == 0)
            return attr;
    }
    return nullptr;
}

// Each change is one unit of the document's undo stack.
void aboutToChange(xmlNodePtr node)
{
    // The cast relies on `_private` holding an HtmlDocument or null; with null the change goes
    // ahead unannounced.
    if (node && node->doc && node->doc->_private)
        static_cast<HtmlDocument *>(node->doc->_private)->aboutToChange(node);
}

// The nodes of a fragment for `node`'s document; false when a fragment that
// is not empty gave nothing.
bool parsedFragment(xmlNodePtr node, const QString &html, QList<xmlNodePtr> &nodes)
{
    nodes = ParseHtmlFragment(html.toUtf8(), node->doc);
    // No nodes from blank HTML is a valid result: it means the content or the element is to be
    // removed.
    return !nodes.isEmpty() || html.trimmed().isEmpty();
}

// The nodes of a fragment that replaces part of `node`, the change announced.
bool fragmentFor(xmlNodePtr node, const QString &html, QList<xmlNodePtr> &nodes)
{
    if (!parsedFragment(node, html, nodes))
        return false;
    aboutToChange(node);
    return true;
}

// Puts the nodes in the element's place; the element is freed.
void replaceWith(xmlNodePtr node, const QList<xmlNodePtr> &nodes)
{
    // Each node goes directly before the element, which keeps their order. libxml2 may merge a
    // text node into a neighbouring one and free it, so the pointers in the list must not be used
    // afterwards.
    for (xmlNodePtr replacement : nodes)
        xmlAddPrevSibling(node, replacement);
    // xmlFreeNode does not unlink, so without this step the siblings and the parent would still
    // point at freed memory. Freeing takes the descendants too, and handles to them end here.
    xmlUnlinkNode(node);
    xmlFreeNode(node);
}

} // namespace

QString HtmlElement::qualifiedName() const
{
    return m_node ? text(m_node->name) : QString();
}

QString HtmlElement::tagName() const
{
    const QString name = qualifiedName();
    // For "zun:atr" the last colon is at 3 and the name is taken from 4. Without a colon
    // lastIndexOf gives -1, so the name is taken whole from 0.
    return name.mid(name.lastIndexOf(QLatin1Char(':')) + 1).toUpper();
}

bool HtmlElement::hasAttribute(const QString &name) const
{
    return findAttr(m_node, name) != nullptr;
}

QString HtmlElement::attribute(const QString &name) const
{
    xmlAttrPtr attr = findAttr(m_node, name);
    if (!attr)
        return QString();
    // The content comes back as a newly allocated string, which has to be released with xmlFree.
    xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
    const QString result = text(value);
    xmlFree(value);
    return result;
}

void HtmlElement::setAttribute(const QString &name, const QString &value)
{
    if (!m_node)
        return;
    const QByteArray utf8 = value.toUtf8();
    // Announced even when the value stays the same; a caller that wants no undo step for that
    // compares first, as UpdateGenerator does.
    aboutToChange(m_node);
    if (xmlAttrPtr attr = findAttr(m_node, name)) {
        // The name is passed as the tree spells it, because xmlSetProp compares case: setting
        // "href" beside an existing "HREF" would add a second attribute.
        xmlSetProp(m_node, attr->name, BAD_CAST utf8.constData());
        return;
    }
    xmlSetProp(m_node, BAD_CAST name.toLower().toUtf8().constData(), BAD_CAST utf8.constData());
}

void HtmlElement::removeAttribute(const QString &name)
{
    if (xmlAttrPtr attr = findAttr(m_node, name)) {
        // Announced only once the attribute is found, so removing an absent one adds no undo step.
        aboutToChange(m_node);
        xmlRemoveProp(attr);
    }
}

QString HtmlElement::outerHtml() const
{
    return m_node ? QString::fromUtf8(SerializeHtmlNode(m_node->doc, m_node)) : QString();
}

QString HtmlElement::innerHtml() const
{
    QString html;
    if (!m_node)
        return html;
    for (xmlNodePtr child = m_node->children; child; child = child->next)
        html += QString::fromUtf8(SerializeHtmlNode(m_node->doc, child));
    return html;
}

QString HtmlElement::innerText() const
{
    if (!m_node)
        return QString();
    xmlChar *content = xmlNodeGetContent(m_node);
    const QString result = text(content);
    xmlFree(content);
    return result;
}

bool HtmlElement::setOuterHtml(const QString &html)
{
    QList<xmlNodePtr> nodes;
    if (!m_node || !fragmentFor(m_node, html, nodes))
        return false;
    replaceWith(m_node, nodes);
    m_node = nullptr;
    return true;
}

bool HtmlElement::updateOuterHtml(const QString &html)
{
    QList<xmlNodePtr> nodes;
    if (!m_node || !parsedFragment(m_node, html, nodes))
        return false;
    // Both sides go through the same serializer, so differences in how the source text was
    // written, such as its quoting, do not count. HTML that gives no node, or more than one, is
    // taken as a change.
    if (nodes.size() == 1
        && SerializeHtmlNode(m_node->doc, nodes.first())
               == SerializeHtmlNode(m_node->doc, m_node)) {
        // The parsed node was never linked into the tree, so nothing else would free it.
        xmlFreeNode(nodes.first());
        return false;
    }
    aboutToChange(m_node);
    replaceWith(m_node, nodes);
    m_node = nullptr;
    return true;
}

bool HtmlElement::setInnerHtml(const QString &html)
{
    QList<xmlNodePtr> nodes;
    if (!m_node || !fragmentFor(m_node, html, nodes))
        return false;
    // Unlinking the first child makes the next one first, which is what ends the loop.
    while (xmlNodePtr child = m_node->children) {
        xmlUnlinkNode(child);
        xmlFreeNode(child);
    }
    for (xmlNodePtr node : nodes)
        xmlAddChild(m_node, node);
    return true;
}

HtmlElement HtmlElement::parent() const
{
    // The root element's parent is the document node, which is no element; the null handle
    // returned for it ends upward walks such as GetParentElWithTag.
    if (!m_node || !m_node->parent || m_node->parent->type != XML_ELEMENT_NODE)
        return HtmlElement();
    return HtmlElement(m_node->parent);
}

QList<HtmlElement> HtmlElement::children() const
{
    QList<HtmlElement> out;
    if (!m_node)
        return out;
    for (xmlNodePtr child = m_node->children; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE)
            out.append(HtmlElement(child));
    }
    return out;
}
