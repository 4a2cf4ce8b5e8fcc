#include "HtmlElementEdit.h"

#include "DocumentReferences.h"
#include "HtmlEditSelection.h"

#include <HtmlDocument.h>
#include <HtmlParser.h>

#include <QFileInfo>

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

// The references an element holds before an edit, and what the edit left in
// its place: the nodes put where the element stood.
class ReferencesOfEdit
{
public:
    ReferencesOfEdit(xmlNode *element, const QString &pagePath)
        : m_folder(QFileInfo(pagePath).absolutePath()), m_fileName(QFileInfo(pagePath).fileName())
    {
        if (!pagePath.isEmpty())
            m_keep = SchemeReferences({HtmlElement(element)}, m_folder);
        m_active = !pagePath.isEmpty();
    }
    void rewrite(const QList<xmlNode *> &placed) const
    {
        if (!m_active)
            return;
        QList<HtmlElement> elements;
        for (xmlNode *node : placed) {
            if (isElement(node))
                elements.append(HtmlElement(node));
        }
        RewriteFileReferences(elements, m_folder, m_fileName, m_keep);
    }

private:
    QString m_folder;
    QString m_fileName;
    QStringList m_keep;
    bool m_active = false;
};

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

bool ReplaceOuter(HtmlDocument &doc, xmlNode *element, const QString &html, const QString &pagePath)
{
    xmlNode *parent = ParentElement(element);
    if (!parent || RefusesEdit(tagOf(element)))
        return false;
    const QList<xmlNode *> nodes =
        ParseHtmlFragment(html.toUtf8(), doc.xmlDocument(),
                          QString::fromUtf8(reinterpret_cast<const char *>(parent->name)));
    if (nodes.isEmpty() && !html.trimmed().isEmpty())
        return false;
    const ReferencesOfEdit references(element, pagePath);
    for (xmlNode *node : nodes)
        xmlAddPrevSibling(element, node);
    xmlUnlinkNode(element);
    xmlFreeNode(element);
    references.rewrite(nodes);
    return true;
}

bool Unwrap(xmlNode *element, const QString &pagePath)
{
    if (!ParentElement(element) || RefusesUnwrap(tagOf(element)))
        return false;
    const ReferencesOfEdit references(element, pagePath);
    references.rewrite(HtmlEditSelect::unwrap(element));
    return true;
}

} // namespace HtmlElementEdit
