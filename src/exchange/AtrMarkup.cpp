#include "AtrMarkup.h"

#include "HtmlTagScan.h"
#include "HtmlText.h"

#include "CDictObj.h"
#include "CObjType.h"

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

bool FillAtrTags(const CObj *obj, QString &html, const AttrList &list, bool keepTags,
                 const CDictObj *site, bool span)
{
    const auto *dictObj = dynamic_cast<const CDictObj *>(obj);
    if (keepTags && !dictObj)
        return false;
    const bool spanValues = span && site && (site->m_dictFlags & 512);
    const AttrListEntry *href1 = FindListAttr(list, QStringLiteral("href1"));
    const AttrListEntry *href2 = FindListAttr(list, QStringLiteral("href2"));
    const QString link1 = href1 ? href1->value : QString();
    const QString link2 = href2 ? href2->value : QString();
    const QString element = AtrElementName();
    const QString closing = MakeAtrEndTag();
    const QString name = QLatin1String(LocalName);

    QString out;
    qsizetype done = 0; // the text before this is in `out`
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = FindTagStart(html, element, from);
        if (open < 0)
            break;
        const qsizetype tagEnd = FindTagEnd(html, open);
        if (tagEnd < 0)
            break;
        const qsizetype close = html.indexOf(closing, tagEnd + 1, Qt::CaseInsensitive);
        if (close < 0)
            break;
        from = close + closing.size();

        const QString openTag = html.mid(open, tagEnd + 1 - open);
        TagAttrState state;
        const QString key = HtmlUnescape(GetTagAttr(openTag, name, QStringLiteral("atrtype"),
                                                    &state)).toLower();
        if (key.isEmpty() || state == TagAttrState::Malformed)
            continue; // left as it stands
        const QString href = HtmlUnescape(GetTagAttr(openTag, name, QStringLiteral("href")));
        out += QStringView(html).mid(done, open - done);
        done = from;

        if (keepTags) {
            QString extra = keptAttr(QStringLiteral("href"), href);
            extra += keptAttr(QStringLiteral("aname"),
                              HtmlUnescape(GetTagAttr(openTag, name, QStringLiteral("aname"))));
            extra += keptAttr(QStringLiteral("desctype"),
                              HtmlUnescape(GetTagAttr(openTag, name, QStringLiteral("desctype"))));
            out += MakeAtrStartTag(dictObj, dictObj->type(), key, extra.mid(1), true);
        }

        QString value;
        bool hasValue = true;
        if (key == QLatin1String("fixedtext")) {
            value = peelFixedText(html.mid(tagEnd + 1, close - tagEnd - 1));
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
        if (keepTags)
            out += closing;
    }
    out += QStringView(html).mid(done);
    html = out;
    return true;
}

void CollectAtrTagTypes(const QString &html, AttrList &list)
{
    const QString element = AtrElementName();
    const QString name = QLatin1String(LocalName);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = FindTagStart(html, element, from);
        if (open < 0)
            return;
        const qsizetype tagEnd = FindTagEnd(html, open);
        if (tagEnd < 0)
            return;
        from = tagEnd + 1;
        const QString openTag = html.mid(open, tagEnd + 1 - open);
        const QString key =
            HtmlUnescape(GetTagAttr(openTag, name, QStringLiteral("atrtype"))).toLower();
        if (key.isEmpty())
            continue;
        SetListAttr(list, key, QString(), 0, 0, false, false);
        const QString href =
            HtmlUnescape(GetTagAttr(openTag, name, QStringLiteral("href"))).toLower();
        if (!href.isEmpty())
            SetListAttr(list, QStringLiteral("href") + href, QString(), 0, 0, false, false);
    }
}
