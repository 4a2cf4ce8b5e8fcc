#include "HtmlParser.h"

#include "HtmlPageEncoding.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/SAX2.h>
#include <libxml/xmlsave.h>

namespace {

// The deepest nesting of elements a page may have. libxml2's own default
// (256 levels) cuts real pages without a word; deeper than this bound of
// ours, the tree and the code that walks it could not be trusted, and the
// page is not read at all rather than read in part.
constexpr int MaxElementDepth = 4096;

// The HTML parser splits "zun:atr" into a prefix it cannot resolve and the
// local name, and drops the prefix; the element keeps its whole name here.
void startElement(void *context, const xmlChar *name, const xmlChar **attributes)
{
    auto *ctxt = static_cast<xmlParserCtxtPtr>(context);
    if (ctxt->nodeNr >= MaxElementDepth) {
        xmlStopParser(ctxt);
        return;
    }
    xmlSAX2StartElement(context, name, attributes);
    if (ctxt->node && xmlStrchr(name, ':') && !xmlStrEqual(ctxt->node->name, name))
        xmlNodeSetName(ctxt->node, name);
}

int appendBytes(void *context, const char *buffer, int len)
{
    static_cast<QByteArray *>(context)->append(buffer, len);
    return len;
}

// An output buffer that gathers what it is given, converted by `handler`
// (none: UTF-8), into *bytes.
xmlOutputBufferPtr byteOutput(QByteArray *bytes, xmlCharEncodingHandlerPtr handler)
{
    return xmlOutputBufferCreateIO(appendBytes, nullptr, bytes, handler);
}

// Writes nodes as UTF-8 through one output buffer per thread: a buffer
// takes and gives back 4 KB, which costs more than writing a small element,
// and editing operations write many small elements.
class Utf8NodeOutput
{
public:
    Utf8NodeOutput() : m_out(xmlOutputBufferCreateIO(appendToTarget, nullptr, this, nullptr)) {}
    ~Utf8NodeOutput()
    {
        if (m_out)
            xmlOutputBufferClose(m_out);
    }
    Utf8NodeOutput(const Utf8NodeOutput &) = delete;
    Utf8NodeOutput &operator=(const Utf8NodeOutput &) = delete;

    // What `dump` writes into the output.
    template <typename Dump>
    QByteArray write(const Dump &dump)
    {
        QByteArray bytes;
        if (!m_out || m_out->error) {
            xmlOutputBufferPtr out = byteOutput(&bytes, nullptr);
            if (out) {
                dump(out);
                xmlOutputBufferClose(out);
            }
            return bytes;
        }
        m_target = &bytes;
        dump(m_out);
        xmlOutputBufferFlush(m_out);
        m_target = nullptr;
        return bytes;
    }

private:
    static int appendToTarget(void *context, const char *buffer, int len)
    {
        if (QByteArray *target = static_cast<Utf8NodeOutput *>(context)->m_target)
            target->append(buffer, len);
        return len;
    }

    xmlOutputBufferPtr m_out;
    QByteArray *m_target = nullptr;
};

Utf8NodeOutput &utf8NodeOutput()
{
    thread_local Utf8NodeOutput output;
    return output;
}

// libxml2's writer leaves out the C0 control characters of an attribute's
// value (all but tab, line feed and carriage return), which its reader and
// browsers keep: the page saved would read back without them, the words or
// declarations around each run together ("color:re\x01d" became a colour).
// Such a value is written as a browser reads it instead: in an address
// (which the writer escapes) the character as the escape a browser sends,
// and at either end not at all, as a browser strips it there; in any other
// value a form feed as the white space it is, any other as U+FFFD.
bool isDroppedControl(xmlChar c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// The attributes the writer escapes as addresses.
bool isAddress(xmlAttrPtr attr)
{
    return !attr->ns && attr->parent && !attr->parent->ns
           && (xmlStrcasecmp(attr->name, BAD_CAST "href") == 0
               || xmlStrcasecmp(attr->name, BAD_CAST "src") == 0
               || xmlStrcasecmp(attr->name, BAD_CAST "action") == 0);
}

QByteArray writableValue(const QByteArray &value, bool address)
{
    qsizetype first = 0;
    qsizetype last = value.size() - 1;
    while (first <= last && uchar(value[first]) <= 0x20)
        ++first;
    while (last >= first && uchar(value[last]) <= 0x20)
        --last;
    QByteArray written;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const uchar c = uchar(value[i]);
        if (!isDroppedControl(c))
            written += char(c);
        else if (address && i > first && i < last)
            written += '%' + QByteArray::number(c, 16).rightJustified(2, '0').toUpper();
        else if (!address)
            written += c == '\f' ? QByteArray(" ") : QByteArray("\xEF\xBF\xBD");
    }
    return written;
}

// Whether an element's attributes hold what the writer would leave out;
// with `mend`, each such value is set to its writable form.
bool droppedControlsIn(xmlNodePtr element, bool mend)
{
    bool found = false;
    for (xmlAttrPtr attr = element->properties; attr; attr = attr->next) {
        // Looked for in the value's text as it stands, without a copy: most
        // values hold none.
        bool holds = false;
        for (xmlNodePtr text = attr->children; text && !holds; text = text->next) {
            for (const xmlChar *c = text->content; c && *c && !holds; ++c)
                holds = isDroppedControl(*c);
        }
        if (holds && mend) {
            xmlChar *value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attr));
            const QByteArray written =
                writableValue(QByteArray(reinterpret_cast<const char *>(value)), isAddress(attr));
            xmlFree(value);
            xmlSetNsProp(element, attr->ns, attr->name, BAD_CAST written.constData());
        }
        found = found || holds;
        if (found && !mend)
            break;
    }
    return found;
}

// Every element of `node` (with its siblings when told) and below it.
void forEachElementOf(xmlNodePtr node, bool siblings, const std::function<void(xmlNodePtr)> &visit)
{
    if (siblings) {
        ForEachHtmlElement(node, visit);
    } else if (node) {
        if (node->type == XML_ELEMENT_NODE)
            visit(node);
        if (node->children)
            ForEachHtmlElement(node->children, visit);
    }
}

// Whether `node` (with its siblings when told) or any element below holds
// such a value; with `mend`, every one is set to its writable form.
bool droppedControlsBelow(xmlNodePtr node, bool siblings, bool mend)
{
    bool found = false;
    forEachElementOf(node, siblings, [&found, mend](xmlNodePtr element) {
        if (!found || mend)
            found = droppedControlsIn(element, mend) || found;
    });
    return found;
}

// What `write` makes of a copy of `node` whose values are all writable.
QByteArray writtenFromWritableCopy(xmlDocPtr doc, xmlNodePtr node,
                                   QByteArray (*write)(_xmlDoc *, _xmlNode *))
{
    xmlNodePtr copy = xmlDocCopyNode(node, doc, 1);
    if (!copy)
        return QByteArray();
    droppedControlsBelow(copy, false, true);
    const QByteArray bytes = write(doc, copy);
    xmlFreeNode(copy);
    return bytes;
}

// libxml2 writes an empty element whose end tag HTML lets a page leave out
// (a list item) without that end tag: "<li></li><ul>" is written "<li><ul>",
// and every reader, libxml2's own too, reads the next list into the item.
// While nodes are written, each such element holds an empty text, which
// writes nothing but makes the writer end the element where it ends.
class EmptyElementsEnded
{
public:
    // The nodes from `first` on with all they hold: `first` alone, or with
    // the siblings after it.
    EmptyElementsEnded(xmlNodePtr first, bool siblings)
    {
        forEachElementOf(first, siblings, [this](xmlNodePtr element) {
            if (element->children || !endTagLeftOut(element))
                return;
            if (xmlNodePtr text = xmlNewDocText(element->doc, BAD_CAST "")) {
                xmlAddChild(element, text);
                m_added.append(text);
            }
        });
    }
    ~EmptyElementsEnded()
    {
        for (xmlNodePtr text : std::as_const(m_added)) {
            xmlUnlinkNode(text);
            xmlFreeNode(text);
        }
    }
    EmptyElementsEnded(const EmptyElementsEnded &) = delete;
    EmptyElementsEnded &operator=(const EmptyElementsEnded &) = delete;

private:
    // The names of a body's elements that libxml2 writes without an end tag
    // when they are empty, though they are no void elements.
    static bool endTagLeftOut(const xmlNode *node)
    {
        static const QList<QByteArray> names = [] {
            QList<QByteArray> found;
            for (const char *name : {"li", "p", "dt", "dd", "option", "optgroup", "td", "th", "tr",
                                     "thead", "tbody", "tfoot", "colgroup"}) {
                const htmlElemDesc *info = htmlTagLookup(BAD_CAST name);
                if (info && !info->empty && info->saveEndTag)
                    found.append(name);
            }
            return found;
        }();
        if (node->ns)
            return false;
        for (const QByteArray &name : names) {
            if (xmlStrcasecmp(node->name, BAD_CAST name.constData()) == 0)
                return true;
        }
        return false;
    }

    QList<xmlNodePtr> m_added;
};

} // namespace

_xmlDoc *ParseHtmlBytes(const QByteArray &bytes, const char *encoding, QString *error)
{
    xmlInitParser();
    htmlParserCtxtPtr ctxt = htmlNewParserCtxt();
    if (!ctxt) {
        if (error)
            *error = QStringLiteral("The document could not be read as HTML.");
        return nullptr;
    }
    ctxt->sax->startElement = startElement;
    // The parser is given the text in the encoding a browser reads it in,
    // and switches to no other one on the way (a META it meets later, a byte
    // it cannot read).
    QByteArray text;
    if (!encoding) {
        text = DecodeHtmlPage(bytes).utf8;
        encoding = "UTF-8";
    }
    const QByteArray &input = text.isNull() ? bytes : text;
    // XML_PARSE_HUGE lifts the parser's own depth limit; ours stands instead.
    const int options = HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET
                        | HTML_PARSE_NODEFDTD | HTML_PARSE_NOIMPLIED | XML_PARSE_HUGE
                        | HTML_PARSE_IGNORE_ENC;
    xmlDocPtr doc =
        htmlCtxtReadMemory(ctxt, input.constData(), int(input.size()), nullptr, encoding, options);
    // A parser that halted (our bound, or memory) left the rest of the page
    // out: such a tree is never handed on.
    const bool halted = ctxt->disableSAX != 0;
    const bool tooDeep = ctxt->errNo == XML_ERR_USER_STOP;
    htmlFreeParserCtxt(ctxt);
    if (doc && halted) {
        xmlFreeDoc(doc);
        doc = nullptr;
    }
    if (!doc && error) {
        if (tooDeep)
            *error = QStringLiteral("The document's elements are nested deeper than %1 levels; "
                                    "it cannot be read whole.")
                         .arg(MaxElementDepth);
        else if (halted)
            *error = QStringLiteral("The document could not be read whole as HTML.");
        else
            *error = QStringLiteral("The document could not be read as HTML.");
    }
    return doc;
}

QList<_xmlNode *> ParseHtmlFragment(const QByteArray &utf8, _xmlDoc *doc, const QString &contextTag)
{
    // The elements that hold the fragment's nodes, outermost first: tables'
    // parts only parse inside a table.
    QStringList wrappers;
    const QString tag = contextTag.toLower();
    if (tag == QLatin1String("table"))
        wrappers = {QStringLiteral("table")};
    else if (tag == QLatin1String("tbody") || tag == QLatin1String("thead")
             || tag == QLatin1String("tfoot"))
        wrappers = {QStringLiteral("table"), tag};
    else if (tag == QLatin1String("tr"))
        wrappers = {QStringLiteral("table"), QStringLiteral("tbody"), tag};
    // A HEAD's content only stays together inside a HEAD.
    const bool head = tag == QLatin1String("head");
    QByteArray text = head ? "<html><head>" : "<html><body>";
    for (const QString &wrapper : wrappers)
        text += '<' + wrapper.toLatin1() + '>';
    text += utf8;
    QList<xmlNodePtr> nodes;
    xmlDocPtr parsed =
        ParseHtmlBytes(text + (head ? "</head><body></body></html>" : "</body></html>"), "UTF-8");
    if (!parsed)
        return nodes;
    wrappers.prepend(head ? QStringLiteral("head") : QStringLiteral("body"));
    xmlNodePtr holder = xmlDocGetRootElement(parsed);
    for (const QString &wrapper : wrappers) {
        xmlNodePtr child = holder ? holder->children : nullptr;
        while (child
               && !(child->type == XML_ELEMENT_NODE
                    && xmlStrcasecmp(child->name, BAD_CAST wrapper.toLatin1().constData()) == 0))
            child = child->next;
        holder = child;
    }
    for (xmlNodePtr node = holder ? holder->children : nullptr; node; node = node->next) {
        if (xmlNodePtr copy = xmlDocCopyNode(node, doc, 1))
            nodes.append(copy);
    }
    xmlFreeDoc(parsed);
    return nodes;
}

void ForEachHtmlElement(_xmlNode *first, const std::function<void(_xmlNode *)> &f)
{
    const xmlNodePtr stop = first ? first->parent : nullptr;
    for (xmlNodePtr node = first; node;) {
        if (node->type == XML_ELEMENT_NODE) {
            f(node);
            if (node->children) {
                node = node->children;
                continue;
            }
        }
        while (node && !node->next) {
            node = node->parent;
            if (node == stop)
                return;
        }
        node = node ? node->next : nullptr;
    }
}

// A value the writer would leave part of out is written from a copy that
// holds its writable form: the tree keeps what it was given.
QByteArray SerializeHtmlNode(_xmlDoc *doc, _xmlNode *node)
{
    if (droppedControlsBelow(node, false, false))
        return writtenFromWritableCopy(doc, node, SerializeHtmlNode);
    const EmptyElementsEnded ended(node, false);
    return utf8NodeOutput().write(
        [&](xmlOutputBufferPtr out) { htmlNodeDumpFormatOutput(out, doc, node, nullptr, 0); });
}

QByteArray SerializeHtmlContent(_xmlDoc *doc, _xmlNode *node)
{
    if (droppedControlsBelow(node->children, true, false))
        return writtenFromWritableCopy(doc, node, SerializeHtmlContent);
    const EmptyElementsEnded ended(node->children, true);
    return utf8NodeOutput().write([&](xmlOutputBufferPtr out) {
        for (xmlNodePtr child = node->children; child; child = child->next)
            htmlNodeDumpFormatOutput(out, doc, child, nullptr, 0);
    });
}

QByteArray SerializeHtmlDocument(_xmlDoc *doc, const char *encoding)
{
    if (droppedControlsBelow(doc->children, true, false)) {
        xmlDocPtr copy = xmlCopyDoc(doc, 1);
        if (!copy)
            return QByteArray();
        droppedControlsBelow(copy->children, true, true);
        const QByteArray bytes = SerializeHtmlDocument(copy, encoding);
        xmlFreeDoc(copy);
        return bytes;
    }
    xmlCharEncodingHandlerPtr handler = nullptr;
    if (encoding && *encoding && xmlStrcasecmp(BAD_CAST encoding, BAD_CAST "UTF-8") != 0)
        handler = xmlFindCharEncodingHandler(encoding);
    QByteArray bytes;
    xmlOutputBufferPtr out = byteOutput(&bytes, handler);
    if (!out)
        return bytes;
    const EmptyElementsEnded ended(doc->children, true);
    htmlDocContentDumpFormatOutput(out, doc, nullptr, 0);
    xmlOutputBufferClose(out);
    return bytes;
}
