#include "AtrMarkup.h"

#include "HtmlTagScan.h"
#include "HtmlText.h"

#include "CDictObj.h"
#include "CObjType.h"

#include <functional>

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
            tag += XmlAttr(QStringLiteral("extid_str"), obj->m_key);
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

// The elements of `html` replaced by their values; with `startTag` each is
// kept around its value, opened by what startTag makes of its key and its
// kept attributes (href, aname, desctype).
QString fillTags(const QString &html, const AttrList &list, bool spanValues,
                 const std::function<QString(const QString &key, const QString &extra)> &startTag)
{
    const AttrListEntry *href1 = FindListAttr(list, QStringLiteral("href1"));
    const AttrListEntry *href2 = FindListAttr(list, QStringLiteral("href2"));
    const QString link1 = href1 ? href1->value : QString();
    const QString link2 = href2 ? href2->value : QString();
    const QString closing = MakeAtrEndTag();

    QString out;
    qsizetype done = 0; // the text before this is in `out`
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
        const QString href = tag.attr("href");
        out += QStringView(html).mid(done, tag.open - done);
        done = from;

        if (startTag) {
            QString extra = keptAttr(QStringLiteral("href"), href);
            extra += keptAttr(QStringLiteral("aname"), tag.attr("aname"));
            extra += keptAttr(QStringLiteral("desctype"), tag.attr("desctype"));
            out += startTag(key, extra.mid(1));
        }

        QString value;
        bool hasValue = true;
        if (key == QLatin1String("fixedtext")) {
            value = peelFixedText(html.mid(tag.end + 1, close - tag.end - 1));
        } else if (const AttrListEntry *entry = FindListAttr(list, key)) {
            value = entry->value;
        } else {
            hasValue = false;
        }
        if (hasValue) {
            if (spanValues)
                value = QLatin1String("<SPAN>") + value + QLatin1String("</SPAN>");
            if (href == QLatin1String("1") && !link1.isEmpty())
                out += link1 + value + QLatin1String("</A>");
            else if (href == QLatin1String("2") && !link2.isEmpty())
                out += link2 + value + QLatin1String("</A>");
            else
                out += value;
        }
        if (startTag)
            out += closing;
    }
    out += QStringView(html).mid(done);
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
    html = fillTags(html, list, spanValues, [dictObj](const QString &key, const QString &extra) {
        return MakeAtrStartTag(dictObj, dictObj->type(), key, extra, true);
    });
    return true;
}

QString FillAtrTagValues(const QString &html, const AttrList &list, bool spanValues)
{
    return fillTags(html, list, spanValues, {});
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
