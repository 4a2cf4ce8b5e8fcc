// The HTML text layer over any page: the tag scanner and attribute editor,
// the program's own elements filled and stripped, keyword templates, the
// entity and colour conversions, and the parsed document's round trip.

#include "FuzzSupport.h"

#include "AtrMarkup.h"
#include "AttrList.h"
#include "CTemplFile.h"
#include "HtmlDocument.h"
#include "HtmlTagScan.h"
#include "HtmlText.h"

#include "HtmlEscape.h"

#include <QStringList>

// Runs one input through the string-based HTML helpers and then the document parser, after a setup
// done once per process. The three local helpers take the text by const reference and edit copies,
// so each step starts from the same input. No result is compared with an expected one, so a fault
// shows only when the called code crashes, hangs or aborts.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    return 0;
}

namespace {

const char *const Tags[] = {"A", "TABLE", "IMG", "AREA", "BODY", "zun:atr", "atr"};
const char *const Attributes[] = {"HREF", "SRC", "NOWRAP", "atrtype", "objtype", "onclick"};

void scanTags(const QString &text)
{
    for (const char *tag : Tags) {
        const QString name = QString::fromLatin1(tag);
        QString part;
        FindHtmlTag(text, name, part, true);
        FindHtmlTag(text, name, part, false);
        // Every tag of that name, its attributes read, replaced, removed and added.
        int seen = 0;
        for (qsizetype open = FindTagStart(text, name, 0); open >= 0 && seen < 50; ++seen) {
            const qsizetype close = FindTagEnd(text, open);
            // A close before open ends the scan. With -1, the search below would restart at 0 and
            // meet the same tags again until the cap of 50.
            if (close < open)
                break;
            const QString tagText = text.mid(open, close - open + 1);
            for (const char *attribute : Attributes) {
                const QString atr = QString::fromLatin1(attribute);
                TagAttrState state = TagAttrState::Absent;
                GetTagAttr(tagText, name, atr, &state);
                // A fresh copy for each attribute keeps one edit from reaching the next. The
                // second call works on the first one's result.
                QString edited = tagText;
                QString value = QStringLiteral("\"new%20value\"");
                GetSetTagAttr(edited, name, atr, value, false, &state);
                QString none;
                GetSetTagAttr(edited, name, atr, none, true, &state);
            }
            open = FindTagStart(text, name, close + 1);
        }
    }
}

void fillOwnElements(const QString &text)
{
    AttrList list;
    CollectAtrTagTypes(text, list);
    // The prefix test is case-sensitive: href1 gets an opening anchor tag, HREF1 the loop element.
    for (AttrListEntry &entry : list)
        entry.value = entry.name.startsWith(QLatin1String("href"))
                          ? QStringLiteral("<A HREF=\"x.htm\">")
                          : QStringLiteral("<zun:atr atrtype=\"loop\">v</zun:atr>");
    QString html = text;
    FillAtrTags(nullptr, html, list, false, nullptr, true);
}

void expandTemplate(const QString &text)
{
    CTemplFile templ;
    // The replacement contains its own keyword, so an expansion that scanned its output again
    // would never finish.
    templ.AddKeyword(QStringLiteral("zun:name"), QStringLiteral("<zun:name>again</zun:name>"),
                     false);
    templ.AddKeyword(QStringLiteral("zun:text"), QStringLiteral("a & b"), false);
    templ.AddKeyword(QStringLiteral("zun:text"), QStringLiteral("c"), true);
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int strip = 0; strip < 2; ++strip) {
        templ.m_stripTags = strip == 1;
        int n = 0;
        for (const QString &line : lines) {
            if (++n > 200)
                break;
            QString message;
            templ.ProcessLine(line, &message, false);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    scanTags(text);
    fillOwnElements(text);
    expandTemplate(text);

    HtmlUnescape(text);
    HtmlEscape(text);
    // Decoded and then encoded in place, so the encoder sees the decoder's output.
    QString spaces = text.left(512);
    UrlDecodeSpaces(spaces);
    UrlEncodeSpaces(spaces);
    QString prolog = text;
    StripXmlProlog(prolog);
    // Takes the raw bytes, since fromUtf8 has already replaced malformed sequences in the text
    // with U+FFFD.
    Utf8ToHtmlEntities(bytes.constData(), bytes.size());
    HtmlColorToRgb(text.left(16));

    if (std::unique_ptr<HtmlDocument> doc = HtmlDocument::fromBytes(bytes)) {
        doc->toBytes();
        doc->tags(QStringLiteral("atr"));
    }
    return 0;
}
