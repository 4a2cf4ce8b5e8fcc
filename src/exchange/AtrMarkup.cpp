#include "AtrMarkup.h"

#include "HtmlTagScan.h"
#include "HtmlText.h"

#include "CDictObj.h"
#include "CObjType.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

const char *const LocalName = "atr";

// The element's own content without up to two wrapping tags: twice, drop
// everything through the first ">", then everything from the last "<" on.
QString peelFixedText(QString text)
{
    for (int round = 0; round < 2; ++round) {
        const qsizetype gt = text.indexOf(QLatin1Char('>'));
        if (gt >= 0)
            text.remove(0, gt + 1);
        const qsizetype lt = text.lastIndexOf(QLatin1Char('<'));
        if (lt >= 0)
            text.truncate(lt);
    }
    return text;
}

// The next opening tag of an own element at or after `from`: its "<" and ">"
// and the value of one of its attributes (unescaped). False when there is none
// or it never ends.
struct AtrTag
{
    qsizetype open = -1;
    qsizetype end = -1;
    QString text;

    bool findNext(const QString &html, qsizetype from)
    {
        open = FindTagStart(html, AtrElementName(), from);
        end = open < 0 ? -1 : FindTagEnd(html, open);
        if (end < 0)
            return false;
        text = html.mid(open, end + 1 - open);
        return true;
    }
    QString attr(const char *atrName, TagAttrState *state = nullptr) const
    {
        return HtmlUnescape(
            GetTagAttr(text, QLatin1String(LocalName), QLatin1String(atrName), state));
    }
};

QString keptAttr(const QString &name, const QString &value)
{
    return value.isEmpty() ? QString() : XmlAttr(name, value);
}

} // namespace

QString MakeAtrStartTag(const CDictObj *obj, const CObjType *type, const QString &key,
                        const QString &extra, bool close)
{
    QString tag = QLatin1Char('<') + AtrElementName();
    tag += XmlAttr(QStringLiteral("atrtype"), key.isEmpty() ? QStringLiteral("$$$") : key);
    tag += XmlAttr(QStringLiteral("objtype"), type ? type->m_codeShort : QString());
    if (obj) {
        if (type && !type->TestFlag20OrNot40())
            tag += XmlAttr(QStringLiteral("extid_str"), obj->key());
        else
            tag += XmlAttr(QStringLiteral("extid_num"), QString::number(obj->m_number));
    }
    if (!extra.isEmpty())
        tag += QLatin1Char(' ') + extra;
    if (close)
        tag += QLatin1Char('>');
    return tag;
}

QString MakeAtrEndTag()
{
    return QLatin1String("</") + AtrElementName() + QLatin1Char('>');
}

namespace {

// A page or link template cut at its own elements: the text before each
// element, then the element; the text after the last one. Filling it again
// with other values reads none of its markup again.
struct ParsedTemplate
{
    struct Element
    {
        QString before;
        QString key;   // lower case; "fixedtext" with `fixed`
        QString fixed; // the element's own content, peeled
        QString href;
        QString extra; // the kept attributes (href, aname, desctype), for keepTags
    };
    std::vector<Element> elements;
    QString after;
};

ParsedTemplate parseTemplate(const QString &html)
{
    ParsedTemplate parsed;
    const QString closing = MakeAtrEndTag();
    qsizetype done = 0; // the text before this is taken
    qsizetype from = 0;
    AtrTag tag;
    while (tag.findNext(html, from)) {
        const qsizetype close = html.indexOf(closing, tag.end + 1, Qt::CaseInsensitive);
        if (close < 0)
            break;
        from = close + closing.size();

        TagAttrState state;
        const QString key = tag.attr("atrtype", &state).toLower();
        if (key.isEmpty() || state == TagAttrState::Malformed)
            continue; // left as it stands
        ParsedTemplate::Element element;
        element.before = html.mid(done, tag.open - done);
        element.key = key;
        element.href = tag.attr("href");
        QString extra = keptAttr(QStringLiteral("href"), element.href);
        extra += keptAttr(QStringLiteral("aname"), tag.attr("aname"));
        extra += keptAttr(QStringLiteral("desctype"), tag.attr("desctype"));
        element.extra = extra.mid(1);
        if (key == QLatin1String("fixedtext"))
            element.fixed = peelFixedText(html.mid(tag.end + 1, close - tag.end - 1));
        parsed.elements.push_back(std::move(element));
        done = from;
    }
    parsed.after = html.mid(done);
    return parsed;
}

// The parsed form of a template, kept per thread for the few templates a
// site's pages and links are made from.
const ParsedTemplate &parsedTemplate(const QString &html)
{
    constexpr size_t Kept = 8;
    thread_local std::vector<std::pair<QString, ParsedTemplate>> kept;
    for (auto &entry : kept) {
        if (entry.first == html)
            return entry.second;
    }
    if (kept.size() >= Kept)
        kept.erase(kept.begin());
    kept.emplace_back(html, parseTemplate(html));
    return kept.back().second;
}

// The elements of the template replaced by their values; with `startTag`
// each is kept around its value, opened by what startTag makes of its key and
// its kept attributes (href, aname, desctype).
QString fillTags(const ParsedTemplate &parsed, qsizetype sizeHint, const AttrList &list,
                 bool spanValues,
                 const std::function<QString(const QString &key, const QString &extra)> &startTag)
{
    const AttrListEntry *href1 = FindListAttr(list, QStringLiteral("href1"));
    const AttrListEntry *href2 = FindListAttr(list, QStringLiteral("href2"));
    const QString link1 = href1 ? href1->value : QString();
    const QString link2 = href2 ? href2->value : QString();
    const QString closing = MakeAtrEndTag();

    QString out;
    out.reserve(sizeHint + sizeHint / 2);
    for (const ParsedTemplate::Element &element : parsed.elements) {
        out += element.before;
        if (startTag)
            out += startTag(element.key, element.extra);

        const QString *value = nullptr;
        if (element.key == QLatin1String("fixedtext")) {
            value = &element.fixed;
        } else if (const AttrListEntry *entry = FindListAttr(list, element.key)) {
            value = &entry->value;
        }
        if (value) {
            const bool link = (element.href == QLatin1String("1") && !link1.isEmpty())
                              || (element.href == QLatin1String("2") && !link2.isEmpty());
            if (link)
                out += element.href == QLatin1String("1") ? link1 : link2;
            if (spanValues)
                out += QLatin1String("<SPAN>");
            out += *value;
            if (spanValues)
                out += QLatin1String("</SPAN>");
            if (link)
                out += QLatin1String("</A>");
        }
        if (startTag)
            out += closing;
    }
    out += parsed.after;
    return out;
}

} // namespace

bool SiteSpansValues(const CDictObj *site)
{
    return site && (site->m_dictFlags & 512);
}

bool FillAtrTags(const CObj *obj, QString &html, const AttrList &list, bool keepTags,
                 const CDictObj *site, bool span)
{
    const auto *dictObj = dynamic_cast<const CDictObj *>(obj);
    if (keepTags && !dictObj)
        return false;
    const bool spanValues = span && SiteSpansValues(site);
    if (!keepTags) {
        html = FillAtrTagValues(html, list, spanValues);
        return true;
    }
    html = fillTags(parseTemplate(html), html.size(), list, spanValues,
                    [dictObj](const QString &key, const QString &extra) {
                        return MakeAtrStartTag(dictObj, dictObj->type(), key, extra, true);
                    });
    return true;
}

QString FillAtrTagValues(const QString &html, const AttrList &list, bool spanValues)
{
    return fillTags(parsedTemplate(html), html.size(), list, spanValues, {});
}

void CollectAtrTagTypes(const QString &html, AttrList &list)
{
    AtrTag tag;
    for (qsizetype from = 0; tag.findNext(html, from); from = tag.end + 1) {
        const QString key = tag.attr("atrtype").toLower();
        if (key.isEmpty())
            continue;
        SetListAttr(list, key, QString(), 0, 0, false, false);
        const QString href = tag.attr("href").toLower();
        if (!href.isEmpty())
            SetListAttr(list, QStringLiteral("href") + href, QString(), 0, 0, false, false);
    }
}
