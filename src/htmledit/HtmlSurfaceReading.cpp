#include "HtmlSurfaceReading.h"

#include "HtmlEditSelection.h"
#include "HtmlSurfaceShape.h"

#include <HtmlDocument.h>
#include <HtmlParser.h>

#include <libxml/tree.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace HtmlSurfaceReading {

namespace {

bool named(const xmlNode *node, const char *name)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrcasecmp(node->name, BAD_CAST name) == 0;
}

// Whether a node is an element or text that shows (not white space).
bool shows(const xmlNode *node)
{
    if (node->type == XML_ELEMENT_NODE)
        return true;
    if (node->type != XML_TEXT_NODE && node->type != XML_CDATA_SECTION_NODE)
        return false;
    for (const xmlChar *c = node->content; c && *c; ++c) {
        if (!std::strchr(" \t\n\r\f", *c))
            return true;
    }
    return false;
}

bool alone(const xmlNode *node)
{
    for (const xmlNode *s = node->prev; s; s = s->prev) {
        if (shows(s))
            return false;
    }
    for (const xmlNode *s = node->next; s; s = s->next) {
        if (shows(s))
            return false;
    }
    return true;
}

// What an element is to the search for nestings a browser's reader ends.
enum class Kind : unsigned char {
    Other,
    Heading,
    Link,
    Item,
    List,
    Cell,
    Row,
    Section,
    Table,
    Caption,
    Paragraph,
    Block
};

Kind kindOf(const xmlNode *node)
{
    static const std::unordered_map<std::string_view, Kind> kinds = {
        {"h1", Kind::Heading},    {"h2", Kind::Heading},      {"h3", Kind::Heading},
        {"h4", Kind::Heading},    {"h5", Kind::Heading},      {"h6", Kind::Heading},
        {"a", Kind::Link},        {"li", Kind::Item},         {"ul", Kind::List},
        {"ol", Kind::List},       {"menu", Kind::List},       {"dir", Kind::List},
        {"td", Kind::Cell},       {"th", Kind::Cell},         {"tr", Kind::Row},
        {"tbody", Kind::Section}, {"thead", Kind::Section},   {"tfoot", Kind::Section},
        {"table", Kind::Table},   {"caption", Kind::Caption}, {"p", Kind::Paragraph},
        {"div", Kind::Block},     {"dl", Kind::Block},        {"blockquote", Kind::Block},
        {"pre", Kind::Block},     {"address", Kind::Block},   {"center", Kind::Block},
        {"form", Kind::Block},    {"hr", Kind::Block},        {"fieldset", Kind::Block}};
    if (!node || node->type != XML_ELEMENT_NODE)
        return Kind::Other;
    // Names compared as `named` compares them, whatever their case.
    char lower[12];
    size_t length = 0;
    for (const xmlChar *c = node->name; *c; ++c) {
        if (length == sizeof lower)
            return Kind::Other;
        lower[length++] = char(std::tolower(*c));
    }
    const auto found = kinds.find(std::string_view(lower, length));
    return found == kinds.end() ? Kind::Other : found->second;
}

// A table's part outside the element it belongs in (the engine's Indent
// in a cell puts a cell inside a quotation there) is no element to a
// browser's reader, which drops its tags.
bool strayTablePart(const xmlNode *node)
{
    const Kind parent = kindOf(node->parent);
    switch (kindOf(node)) {
    case Kind::Cell:
        return parent != Kind::Row;
    case Kind::Row:
        return parent != Kind::Table && parent != Kind::Section;
    case Kind::Section:
    case Kind::Caption:
        return parent != Kind::Table;
    default:
        return false;
    }
}

// A heading right inside a heading: a browser's reader ends the outer one
// at it.
bool headingInHeading(const xmlNode *node)
{
    return kindOf(node) == Kind::Heading && kindOf(node->parent) == Kind::Heading;
}

// Elements replaced by their content.
void unwrap(const QList<xmlNode *> &elements)
{
    for (xmlNode *node : elements) {
        while (xmlNode *child = node->children) {
            xmlUnlinkNode(child);
            xmlAddPrevSibling(node, child);
        }
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }
}

// The elements of that name inside another of it, with none of `stops`
// between them.
QList<xmlNode *> insideTheirKind(xmlNode *first, const char *name,
                                 std::initializer_list<const char *> stops)
{
    QList<xmlNode *> inner;
    ForEachHtmlElement(first, [&](xmlNode *node) {
        if (!named(node, name))
            return;
        for (const xmlNode *up = node->parent; up && up->type == XML_ELEMENT_NODE;
             up = up->parent) {
            if (named(up, name)) {
                inner.append(node);
                return;
            }
            if (std::any_of(stops.begin(), stops.end(),
                            [up](const char *stop) { return named(up, stop); }))
                return;
        }
    });
    return inner;
}

// A table's part astray: its tags are dropped, its content stays, as a
// browser's reader leaves it.
void dropStrayTableParts(xmlNode *first)
{
    QList<xmlNode *> stray;
    ForEachHtmlElement(first, [&stray](xmlNode *node) {
        if (strayTablePart(node))
            stray.append(node);
    });
    unwrap(stray);
}

// A link inside a link (the engine's Bullet List on a linked line puts
// a copy of the link into the list it makes inside the link) is read
// by a browser as two links side by side and the list outside, not as
// the surface shows it: the inner link's tags are dropped, its content
// stays, a shape that every reader reads alike.
void dropLinksInLinks(xmlNode *first)
{
    unwrap(insideTheirKind(first, "a", {}));
}

// A list item inside another with no list between them (the engine's
// Enter in a bold text of an item that holds paragraphs puts one inside
// the bold text) is kept by our reader but not by a browser's, whose
// new item ends the one it stands in: its tags are dropped, its content
// stays, as for a link in a link. What ends the search for an item
// around it is an element a browser's reader stops at there (a list, a
// table's part, a block other than a paragraph or a division).
void dropItemsInItems(xmlNode *first)
{
    unwrap(insideTheirKind(
        first, "li",
        {"ul",     "ol",       "menu",   "dir",    "dl",     "dd",      "dt",      "table",
         "tbody",  "thead",    "tfoot",  "tr",     "td",     "th",      "caption", "blockquote",
         "center", "fieldset", "form",   "h1",     "h2",     "h3",      "h4",      "h5",
         "h6",     "pre",      "button", "object", "applet", "marquee", "select",  "body"}));
}

// A heading right inside a heading (the engine's Enter in a heading
// that holds a list puts the new line's heading there) is kept by our
// reader but not by a browser's, whose new heading ends the one it
// stands in: its tags are dropped, its content stays, as for a link in
// a link. With an element between them, both readers keep the nesting.
void dropHeadingsInHeadings(xmlNode *first)
{
    QList<xmlNode *> inner;
    ForEachHtmlElement(first, [&inner](xmlNode *node) {
        if (headingInHeading(node))
            inner.append(node);
    });
    unwrap(inner);
}

// Nestings that libxml2's reader keeps and a browser's does not, given the
// shape a browser's reader and ours both read alike, in the content of
// `parent`. Each rule starts from the content as the rule before left it:
// a rule may drop the tags of the first element there.
void dropNestingsBrowsersEnd(xmlNode *parent)
{
    for (void (*rule)(xmlNode *) :
         {dropStrayTableParts, dropLinksInLinks, dropItemsInItems, dropHeadingsInHeadings}) {
        if (parent->children)
            rule(parent->children);
    }
}

// Content read as the content of an element where it stands: inside the
// element's own start tag and those of the elements around it, as a page
// holding them is read.
class Reading
{
public:
    Reading(xmlNode *element, const QString &content)
    {
        QByteArray text;
        for (xmlNode *node = element; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
            if (named(node, "body")) {
                m_inBody = true;
                break;
            }
            text.prepend('<' + QByteArray(reinterpret_cast<const char *>(node->name)) + '>');
            m_chain.prepend(node->name);
        }
        if (!m_inBody)
            return;
        m_parsed =
            ParseHtmlBytes("<html><body>" + text + content.toUtf8() + "</body></html>", "UTF-8");
        xmlNode *holder = m_parsed ? xmlDocGetRootElement(m_parsed) : nullptr;
        holder = holder ? childNamed(holder, reinterpret_cast<const xmlChar *>("body")) : nullptr;
        // A block in a paragraph through own or inline elements (the
        // engine's Enter leaves a list inside an own element there) stays
        // there in our reading, not in a browser's, which ends the
        // paragraph at it: it is read as an insertion there would put it.
        if (holder)
            HtmlEditSelect::blocksOutOfParagraphs(holder);
        // Content that did not stay inside the element stands beside it (or
        // beside an element around it) in the reading.
        for (const xmlChar *name : std::as_const(m_chain)) {
            holder = holder ? childNamed(holder, name) : nullptr;
            if (holder && !alone(holder))
                m_escaped = true;
        }
        m_holder = holder;
        if (m_holder)
            dropNestingsBrowsersEnd(m_holder);
    }
    ~Reading()
    {
        if (m_parsed)
            xmlFreeDoc(m_parsed);
    }
    Reading(const Reading &) = delete;
    Reading &operator=(const Reading &) = delete;

    // Whether the element stands in the page's body, where the reading is
    // made; elsewhere (a head, a frameset) content is read as before.
    bool inBody() const { return m_inBody; }
    // Whether the content stayed inside the element.
    bool stays() const { return m_holder && !m_escaped; }
    // Whether the element holds it in the shape of `content`.
    bool keepsShape(const QString &content) const
    {
        return stays() && HtmlSurfaceShape::holds(m_holder->children, content);
    }
    // The element's content in the reading, copied into `doc`.
    QList<xmlNode *> nodes(xmlDoc *doc) const
    {
        QList<xmlNode *> copies;
        for (xmlNode *node = m_holder ? m_holder->children : nullptr; node; node = node->next) {
            if (xmlNode *copy = xmlDocCopyNode(node, doc, 1))
                copies.append(copy);
        }
        return copies;
    }
    bool read() const { return m_holder; }

private:
    static xmlNode *childNamed(xmlNode *parent, const xmlChar *name)
    {
        for (xmlNode *child = parent->children; child; child = child->next) {
            if (child->type == XML_ELEMENT_NODE && xmlStrcasecmp(child->name, name) == 0)
                return child;
        }
        return nullptr;
    }

    QList<const xmlChar *> m_chain; // outermost first, the element last
    xmlDoc *m_parsed = nullptr;
    xmlNode *m_holder = nullptr;
    bool m_inBody = false;
    bool m_escaped = false;
};

bool aboveIs(const xmlNode *node, Kind kind)
{
    for (const xmlNode *up = node->parent; up && up->type == XML_ELEMENT_NODE; up = up->parent) {
        if (kindOf(up) == kind)
            return true;
    }
    return false;
}

// Whether the rules above may change anything under `body`: names compared
// alone, so that a page that holds nothing of the kind (nearly every page)
// opens at no cost worth a mention. It may find more than the rules change,
// never less.
bool mayHoldNestingsBrowsersEnd(xmlNode *body)
{
    bool found = false;
    ForEachHtmlElement(body->children, [&found](xmlNode *node) {
        if (found)
            return;
        const Kind parent = kindOf(node->parent);
        switch (kindOf(node)) {
        case Kind::Other:
            return;
        case Kind::Heading:
            found = headingInHeading(node) || aboveIs(node, Kind::Paragraph);
            return;
        case Kind::Link:
            found = aboveIs(node, Kind::Link);
            return;
        case Kind::Item:
            found = parent != Kind::List || aboveIs(node, Kind::Paragraph);
            return;
        case Kind::Cell:
        case Kind::Row:
        case Kind::Section:
        case Kind::Caption:
            found = strayTablePart(node);
            return;
        case Kind::List:
        case Kind::Table:
        case Kind::Paragraph:
        case Kind::Block:
            found = aboveIs(node, Kind::Paragraph);
            return;
        }
    });
    return found;
}

} // namespace

void readAsShown(HtmlDocument &doc)
{
    xmlNode *body = doc.body().node();
    if (!body || !mayHoldNestingsBrowsersEnd(body))
        return;
    HtmlEditSelect::blocksOutOfParagraphs(body);
    dropNestingsBrowsersEnd(body);
}

std::optional<Taken> take(HtmlDocument &doc, _xmlNode *element,
                          const HtmlSurfaceIds::ElementState &reported, uint64_t *next)
{
    using HtmlSurfaceIds::ElementState;
    xmlNode *target = element;
    ElementState state = reported;
    bool climbed = false;
    for (;;) {
        const Reading reading(target, state.content);
        if (!reading.inBody()) {
            Taken taken{target, HtmlSurfaceIds::stateOf(doc, target)};
            if (!HtmlSurfaceIds::applyState(doc, target, state, next))
                return std::nullopt;
            taken.after = HtmlSurfaceIds::stateOf(doc, target);
            taken.surfaceDiffers = climbed;
            return taken;
        }
        xmlNode *parent = target->parent;
        const bool top = named(target, "body") || !parent || parent->type != XML_ELEMENT_NODE;
        if (reading.stays() || top) {
            if (!reading.read())
                return std::nullopt;
            Taken taken{target, HtmlSurfaceIds::stateOf(doc, target)};
            HtmlSurfaceIds::applyNodes(target, state.attributes, reading.nodes(doc.xmlDocument()),
                                       next);
            taken.after = HtmlSurfaceIds::stateOf(doc, target);
            taken.surfaceDiffers = climbed || !reading.keepsShape(state.content);
            return taken;
        }
        // The reading ends the element before its content does: the element
        // around it, holding it as reported, is read instead (the tree stays
        // as it was until a reading is taken).
        const ElementState parentBefore = HtmlSurfaceIds::stateOf(doc, parent);
        if (!HtmlSurfaceIds::applyState(doc, target, state, next))
            return std::nullopt;
        const ElementState parentNow = HtmlSurfaceIds::stateOf(doc, parent);
        HtmlSurfaceIds::applyState(doc, parent, parentBefore, next);
        target = parent;
        state = parentNow;
        climbed = true;
    }
}

} // namespace HtmlSurfaceReading
