#include "HtmlDocProps.h"

#include <HtmlDocument.h>
#include <HtmlText.h>

#include <libxml/tree.h>

namespace HtmlDocProps {

namespace {

xmlNode *firstChildNamed(xmlNode *parent, const char *name)
{
    for (xmlNode *child = parent ? parent->children : nullptr; child; child = child->next) {
        if (child->type == XML_ELEMENT_NODE && xmlStrcasecmp(child->name, BAD_CAST name) == 0)
            return child;
    }
    return nullptr;
}

// The TITLE, made in the HEAD (made first in the root) when there is none.
xmlNode *titleElement(HtmlDocument &doc)
{
    const QList<HtmlElement> titles = doc.tags(QStringLiteral("title"));
    if (!titles.isEmpty())
        return titles.first().node();
    xmlNode *root = doc.documentElement().node();
    if (!root)
        return nullptr;
    xmlNode *head = firstChildNamed(root, "head");
    if (!head) {
        head = xmlNewDocNode(root->doc, nullptr, BAD_CAST "head", nullptr);
        if (root->children)
            xmlAddPrevSibling(root->children, head);
        else
            xmlAddChild(root, head);
    }
    return xmlAddChild(head, xmlNewDocNode(root->doc, nullptr, BAD_CAST "title", nullptr));
}

QString titleOf(const HtmlDocument &doc)
{
    const QList<HtmlElement> titles = doc.tags(QStringLiteral("title"));
    return titles.isEmpty() ? QString() : titles.first().innerText();
}

} // namespace

Values Read(const HtmlDocument &doc, bool *hasBody)
{
    Values values;
    values.title = titleOf(doc);
    const HtmlElement body = doc.body();
    *hasBody = !body.isNull() && body.tagName() == QLatin1String("BODY");
    if (*hasBody) {
        for (size_t i = 0; i < BodyAttributes.size(); ++i)
            values.body[i] = body.attribute(QLatin1String(BodyAttributes[i]));
    }
    return values;
}

bool WriteTitle(HtmlDocument &doc, const QString &title)
{
    if (title == titleOf(doc))
        return false;
    xmlNode *element = titleElement(doc);
    if (!element)
        return false;
    xmlNodeSetContent(element, nullptr);
    xmlNodeAddContent(element, BAD_CAST title.toUtf8().constData());
    return true;
}

xmlNode *TitleScope(const HtmlDocument &doc)
{
    const QList<HtmlElement> titles = doc.tags(QStringLiteral("title"));
    if (!titles.isEmpty())
        return titles.first().node();
    xmlNode *root = doc.documentElement().node();
    xmlNode *head = firstChildNamed(root, "head");
    return head ? head : root;
}

bool WriteBody(HtmlDocument &doc, const Values &values)
{
    bool hasBody = false;
    const Values before = Read(doc, &hasBody);
    if (!hasBody)
        return false;
    xmlNode *body = doc.body().node();
    bool changed = false;
    for (size_t i = 0; i < BodyAttributes.size(); ++i) {
        QString value = values.body[i].trimmed();
        if (i == Background)
            UrlEncodeSpaces(value);
        if (value == before.body[i])
            continue;
        const QByteArray name = QByteArray(BodyAttributes[i]).toLower();
        if (value.isEmpty())
            xmlUnsetProp(body, BAD_CAST name.constData());
        else
            xmlSetProp(body, BAD_CAST name.constData(), BAD_CAST value.toUtf8().constData());
        changed = true;
    }
    return changed;
}

} // namespace HtmlDocProps
