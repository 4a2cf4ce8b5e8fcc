/*
 * Finds elements and edits attributes directly in the page's text, without building a tree.
 * FindTagEnd and GetSetTagAttr share one attribute reader, nextAttr: they call it again and again
 * with the position it left behind until it reports the end of the tag or a value that never
 * closes. FindHtmlTag works apart from it, searching a lower-case copy and counting opening
 * against closing tags. Nothing is kept between calls, and an edit shifts the text behind it, so
 * offsets taken earlier must be looked up again afterwards.
 */
#include "HtmlTagScan.h"

#include "HtmlText.h"

namespace {

// Just these five characters separate attributes; a no-break space does not, and stays part of a
// name or an unquoted value.
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
           || c == QLatin1Char('\r') || c == QLatin1Char('\f');
}

// Whether a tag name ends at `pos`: the text ends there, or white space, ">"
// or "/" follows.
bool nameEndsAt(const QString &text, qsizetype pos)
{
    return pos >= text.size() || isBlank(text[pos]) || text[pos] == QLatin1Char('>')
           || text[pos] == QLatin1Char('/');
}

// The next "<" + name at or after `from` that is a whole tag name.
qsizetype findOpening(const QString &lower, const QString &opening, qsizetype from)
{
    // `lower` and `opening` must both be in lower case already, since this search is
    // case-sensitive. A hit inside a longer name is passed over: "<a" found in "<area>" is
    // followed by "r", so the search goes on one character later.
    qsizetype pos = from;
    while ((pos = lower.indexOf(opening, pos)) >= 0) {
        if (nameEndsAt(lower, pos + opening.size()))
            return pos;
        pos += 1;
    }
    return -1;
}

qsizetype skipBlanks(const QString &text, qsizetype pos)
{
    while (pos < text.size() && isBlank(text[pos]))
        ++pos;
    return pos;
}

// One attribute of a tag as scanned: its name and value are views of the
// scanned text (a scan passes over many attributes to find one).
struct AttrSpan
{
    QStringView name;
    qsizetype nameEnd = 0;
    qsizetype valueStart = 0; // the opening quote, or the value's first character
    qsizetype valueEnd = 0;   // after the closing quote or the value's last character
    bool hasValue = false;
    QStringView value;
};

// Malformed means that the closing delimiter of a value was not found; the callers then give up on
// the whole tag, as no later position in it can be relied on.
enum class Step {
    Attr,
    End,
    Malformed
};

// Reads the attribute at or after `pos`; End when the tag ends first (pos is
// then at its ">", its "/>" or the end of the text).
Step nextAttr(const QString &text, qsizetype &pos, AttrSpan &attr)
{
    // An Attr answer leaves pos further on than it was, because even a lone "=" is consumed as an
    // attribute with an empty name. The callers' loops depend on this to come to an end.
    const qsizetype n = text.size();
    for (;;) {
        pos = skipBlanks(text, pos);
        if (pos >= n || text[pos] == QLatin1Char('>'))
            return Step::End;
        if (text[pos] == QLatin1Char('/')) {
            if (pos + 1 >= n || text[pos + 1] == QLatin1Char('>'))
                return Step::End;
            ++pos; // a stray slash between attributes
            continue;
        }
        break;
    }
    const qsizetype nameStart = pos;
    while (pos < n && !isBlank(text[pos]) && text[pos] != QLatin1Char('=')
           && text[pos] != QLatin1Char('>'))
        ++pos;
    attr.name = QStringView(text).mid(nameStart, pos - nameStart);
    attr.nameEnd = pos;
    // The "=" is looked for through a second index, so that for an attribute without a value pos
    // stays right behind the name. In "nowrap width=5" the first call ends behind "nowrap" and the
    // next one starts at the blank.
    const qsizetype eq = skipBlanks(text, pos);
    if (eq >= n || text[eq] != QLatin1Char('=')) {
        attr.hasValue = false;
        attr.value = QStringView();
        attr.valueStart = attr.valueEnd = attr.nameEnd;
        return Step::Attr;
    }
    attr.hasValue = true;
    const qsizetype v = skipBlanks(text, eq + 1);
    attr.valueStart = v;
    if (v >= n) {
        attr.value = QStringView();
        attr.valueEnd = pos = v;
        return Step::Attr;
    }
    // The value's span includes its quotes while the value itself does not: for a="xy" valueStart
    // is at the opening quote, valueEnd is behind the closing one, and value is xy. A ">" between
    // the quotes is therefore plain text.
    const QChar first = text[v];
    if (first == QLatin1Char('"') || first == QLatin1Char('\'')) {
        const qsizetype close = text.indexOf(first, v + 1);
        if (close < 0)
            return Step::Malformed;
        attr.value = QStringView(text).mid(v + 1, close - v - 1);
        attr.valueEnd = pos = close + 1;
        return Step::Attr;
    }
    // An unquoted script call may hold blanks and ">", so the usual end of an unquoted value would
    // cut it short. In href=javascript:go('a b'); the value runs through the ");", both characters
    // included.
    if (QStringView(text).mid(v).startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive)) {
        const qsizetype close = text.indexOf(QLatin1String(");"), v);
        if (close < 0)
            return Step::Malformed;
        attr.value = QStringView(text).mid(v, close + 2 - v);
        attr.valueEnd = pos = close + 2;
        return Step::Attr;
    }
    qsizetype e = v;
    while (e < n && !isBlank(text[e]) && text[e] != QLatin1Char('>'))
        ++e;
    attr.value = QStringView(text).mid(v, e - v);
    attr.valueEnd = pos = e;
    return Step::Attr;
}

// The end of the tag name `tagName` in a tag text: the name stands after "<"
// or a prefix's ":" and ends as a whole name. -1 when it does not occur.
qsizetype findTagName(const QString &tagText, const QString &tagName)
{
    // An empty name would match at every position, so it is refused before the search.
    if (tagName.isEmpty())
        return -1;
    qsizetype pos = 0;
    while ((pos = tagText.indexOf(tagName, pos, Qt::CaseInsensitive)) >= 0) {
        // Accepting ":" lets "atr" match in "<zun:atr id=1>"; the answer is then the offset of the
        // blank behind "atr", where reading of the attributes can start.
        const bool startOk =
            pos > 0
            && (tagText[pos - 1] == QLatin1Char('<') || tagText[pos - 1] == QLatin1Char(':'));
        if (startOk && nameEndsAt(tagText, pos + tagName.size()))
            return pos + tagName.size();
        ++pos;
    }
    return -1;
}

bool decodesSpaces(const QString &atrName)
{
    return atrName.compare(QLatin1String("HREF"), Qt::CaseInsensitive) == 0
           || atrName.compare(QLatin1String("SRC"), Qt::CaseInsensitive) == 0
           || atrName.compare(QLatin1String("BACKGROUND"), Qt::CaseInsensitive) == 0;
}

} // namespace

qsizetype FindTagStart(const QString &text, const QString &tag, qsizetype from)
{
    if (tag.isEmpty())
        return -1;
    const QString opening = QLatin1Char('<') + tag;
    qsizetype pos = from;
    while ((pos = text.indexOf(opening, pos, Qt::CaseInsensitive)) >= 0) {
        if (nameEndsAt(text, pos + opening.size()))
            return pos;
        pos += 1;
    }
    return -1;
}

qsizetype FindTagEnd(const QString &text, qsizetype open)
{
    // The tag name is skipped first, as nextAttr would otherwise take it for an attribute.
    qsizetype pos = open + 1;
    while (pos < text.size() && !isBlank(text[pos]) && text[pos] != QLatin1Char('>')
           && text[pos] != QLatin1Char('/'))
        ++pos;
    AttrSpan attr;
    for (;;) {
        const Step step = nextAttr(text, pos, attr);
        if (step == Step::Malformed)
            return -1;
        // pos may be at the "/" of "/>", so the ">" is searched from there; a text that stops
        // inside the tag gives -1 by the same search.
        if (step == Step::End)
            return text.indexOf(QLatin1Char('>'), pos);
    }
}

QString AtrElementName()
{
    return QStringLiteral("zun:atr");
}

qsizetype FindHtmlTag(const QString &text, const QString &tag, QString &part, bool whole)
{
    const QString lower = text.toLower();
    const QString name = tag.toLower();
    if (name.isEmpty())
        return -1;
    const QString opening = QLatin1Char('<') + name;
    const qsizetype open = findOpening(lower, opening, 0);
    if (open < 0)
        return -1;
    qsizetype end = lower.indexOf(QLatin1Char('>'), open);
    if (end < 0)
        return -1;

    const QString own = AtrElementName();
    if (name != own) {
        // Own elements inside an attribute value of the opening tag.
        const QString ownOpening = QLatin1Char('<') + own;
        const QString ownClosing = QLatin1String("</") + own + QLatin1Char('>');
        // Each own element in front of the presumed end proves that this ">" belongs to the value,
        // so the end moves to the first ">" behind that element's closing tag. The loop then
        // checks again, because a further own element may stand before the new end.
        qsizetype from = open + 1;
        qsizetype inner;
        while ((inner = findOpening(lower, ownOpening, from)) >= 0 && inner < end) {
            const qsizetype close = lower.indexOf(ownClosing, inner);
            if (close < 0)
                return -1;
            from = close + ownClosing.size();
            end = lower.indexOf(QLatin1Char('>'), from);
            if (end < 0)
                return -1;
        }
    }

    if (name == QLatin1String("img")) {
        if (whole)
            part = text.mid(open, end - open + 1);
        return open;
    }

    const QString closing = QLatin1String("</") + name + QLatin1Char('>');
    qsizetype pos = end + 1;
    // depth counts the inner openings met so far and closings the inner closing tags. A closing
    // tag met while both are equal belongs to the outer element. In "<b><b></b></b>" the first
    // "</b>" finds depth 1 and closings 0 and is counted; the second finds 1 and 1 and ends the
    // search.
    int depth = 0;
    int closings = 0;
    for (;;) {
        const qsizetype nextClose = lower.indexOf(closing, pos);
        if (nextClose < 0)
            return -1;
        const qsizetype nextOpen = findOpening(lower, opening, pos);
        if (nextOpen >= 0 && nextOpen < nextClose) {
            ++depth;
            pos = nextOpen + opening.size();
            continue;
        }
        if (closings == depth) {
            if (whole)
                part = text.mid(open, nextClose + closing.size() - open);
            else
                part = text.mid(end + 1, nextClose - end - 1);
            return open;
        }
        ++closings;
        pos = nextClose + closing.size();
    }
}

QString GetSetTagAttr(QString &tagText, const QString &tagName, const QString &atrName,
                      QString &newValue, bool remove, TagAttrState *state)
{
    if (state)
        *state = TagAttrState::Absent;
    const qsizetype nameEnd = findTagName(tagText, tagName);
    if (nameEnd < 0)
        return QString();

    qsizetype pos = nameEnd;
    // End of the preceding attribute, or of the tag name. Removal cuts from here, so the
    // separating blanks go too: taking b out of "<td a=1 b=2>" leaves "<td a=1>".
    qsizetype previousEnd = nameEnd;
    AttrSpan attr;
    for (;;) {
        const Step step = nextAttr(tagText, pos, attr);
        if (step == Step::Malformed) {
            if (state)
                *state = TagAttrState::Malformed;
            return QString();
        }
        if (step == Step::End)
            break;
        if (attr.name.compare(atrName, Qt::CaseInsensitive) == 0) {
            if (state)
                *state = TagAttrState::Found;
            QString old = attr.value.toString();
            // The old value is a copy by now, so decoding it leaves the tag text alone; newValue
            // is decoded before it is written below.
            if (decodesSpaces(atrName)) {
                UrlDecodeSpaces(old);
                UrlDecodeSpaces(newValue);
            }
            // Without `remove`, an empty newValue matches none of these branches and the text
            // stays as it is, which is what makes a pure read possible.
            if (remove)
                tagText.remove(previousEnd, attr.valueEnd - previousEnd);
            else if (!newValue.isEmpty() && attr.hasValue)
                tagText.replace(attr.valueStart, attr.valueEnd - attr.valueStart, newValue);
            else if (!newValue.isEmpty())
                tagText.insert(attr.nameEnd, QLatin1Char('=') + newValue);
            return old;
        }
        previousEnd = attr.valueEnd;
    }

    // Absent: pos is at the tag's ">", its "/>" or the end of the text.
    if (!newValue.isEmpty() && !remove) {
        // With a=1 to add, "<br/>" becomes "<br a=1 />".
        QString added = QLatin1Char(' ') + atrName + QLatin1Char('=') + newValue;
        if (pos < tagText.size() && tagText[pos] == QLatin1Char('/'))
            added += QLatin1Char(' '); // "/>" must not join an unquoted value
        tagText.insert(pos, added);
    }
    return QString();
}

QString GetTagAttr(const QString &tagText, const QString &tagName, const QString &atrName,
                   TagAttrState *state)
{
    // GetSetTagAttr takes both texts by non-const reference, so it is given local ones; the empty
    // new value keeps it from writing.
    QString text = tagText;
    QString none;
    return GetSetTagAttr(text, tagName, atrName, none, false, state);
}
