#include "HtmlElementEdit.h"

#include <HtmlDocument.h>
#include <HtmlParser.h>

#include <libxml/tree.h>

namespace HtmlElementEdit {

namespace {

const QStringList TableParts = {QStringLiteral("TBODY"), QStringLiteral("TD"),
                                QStringLiteral("TFOOT"), QStringLiteral("TH"),
                                QStringLiteral("THEAD"), QStringLiteral("TR")};

bool isElement(const xmlNode *node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

QString tagOf(xmlNode *element)
{
    return HtmlElement(element).tagName();
}

} // namespace

bool RefusesUnwrap(const QString &tagName)
{
    const QString tag = tagName.toUpper();
    return tag == QLatin1String("HTML") || tag == QLatin1String("BODY")
           || tag == QLatin1String("FRAMESET") || TableParts.contains(tag);
}

bool RefusesEdit(const QString &tagName)
{
    return RefusesUnwrap(tagName)
           || tagName.compare(QLatin1String("HEAD"), Qt::CaseInsensitive) == 0;
}

xmlNode *StartElement(xmlNode *selected)
{
    for (xmlNode *up = selected; isElement(up); up = up->parent) {
        if (tagOf(up) == QLatin1String("ATR"))
            return up;
    }
    return selected;
}

xmlNode *ParentElement(xmlNode *element)
{
    return isElement(element) && isElement(element->parent) ? element->parent : nullptr;
}

xmlNode *Climb(xmlNode *element, int levels)
{
    for (; levels > 0; --levels) {
        xmlNode *parent = ParentElement(element);
        if (!parent)
            break;
        element = parent;
    }
    return element;
}

QString OuterHtml(xmlNode *element)
{
    return HtmlElement(element).outerHtml();
}

QString HierarchyLine(xmlNode *element)
{
    QString line = tagOf(element);
    const QString outer = OuterHtml(element);
    // The opening tag's text after its name, up to its ">".
    int nameEnd = 1;
    while (nameEnd < outer.size() && !outer[nameEnd].isSpace() && outer[nameEnd] != QLatin1Char('>')
           && outer[nameEnd] != QLatin1Char('/'))
        ++nameEnd;
    int quote = 0;
    int end = nameEnd;
    for (; end < outer.size(); ++end) {
        const QChar c = outer[end];
        if (quote) {
            if (c.unicode() == quote)
                quote = 0;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c.unicode();
        } else if (c == QLatin1Char('>')) {
            break;
        }
    }
    const QString attributes = outer.mid(nameEnd, end - nameEnd).trimmed();
    if (!attributes.isEmpty())
        line += QStringLiteral(" - ") + attributes;
    return line;
}

bool ReplaceOuter(HtmlDocument &doc, xmlNode *element, const QString &html)
{
    xmlNode *parent = ParentElement(element);
    if (!parent || RefusesEdit(tagOf(element)))
        return false;
    const QList<xmlNode *> nodes =
        ParseHtmlFragment(html.toUtf8(), doc.xmlDocument(),
                          QString::fromUtf8(reinterpret_cast<const char *>(parent->name)));
    if (nodes.isEmpty() && !html.trimmed().isEmpty())
        return false;
    for (xmlNode *node : nodes)
        xmlAddPrevSibling(element, node);
    xmlUnlinkNode(element);
    xmlFreeNode(element);
    return true;
}

bool Unwrap(xmlNode *element)
{
    if (!ParentElement(element) || RefusesUnwrap(tagOf(element)))
        return false;
    while (xmlNode *child = element->children) {
        xmlUnlinkNode(child);
        xmlAddPrevSibling(element, child);
    }
    xmlUnlinkNode(element);
    xmlFreeNode(element);
    return true;
}

} // namespace HtmlElementEdit
