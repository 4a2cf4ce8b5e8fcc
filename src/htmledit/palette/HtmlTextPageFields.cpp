/*
 * Finds what surrounds a selection (the element, its link, its cell and row), reads their
 * properties as texts and writes one committed field back. Read, ScopeOf and Write all start from
 * around(), so they agree on which nodes a field belongs to. Class, link and cell fields then take
 * separate paths: a class goes to the nearest element that has one, a link may be created or
 * dissolved, and a cell's alignment and colours may come from its row. CreateAnchor makes the new
 * link, and writeLink calls it when a name or address is given where no link exists.
 */
#include "HtmlTextPageFields.h"
#include "HtmlStringIds.h"

#include "HtmlSizeField.h"

#include <HtmlEditSelection.h>
#include <HtmlTableEdit.h>

#include <HtmlDocument.h>
#include <HtmlElement.h>
#include <HtmlText.h>

#include <StringTable.h>

#include <libxml/tree.h>

#include <QDateTime>
#include <QSet>

namespace {

using namespace HtmlTextPageFields;

QString defaultText()
{
    return StringTable::lookup(HtmlStringId::Default);
}

// The element whose class styles the selection: the nearest one with a
// class, else the selected element itself.
_xmlNode *styleElement(_xmlNode *selected)
{
    // Climbs from the selected element through its ancestors. For a caret in a SPAN without a
    // class inside a TD with class "x", the result is the TD. The climb stops at the document
    // node, which is not an element.
    for (_xmlNode *node = selected; node && node->type == XML_ELEMENT_NODE; node = node->parent) {
        if (!HtmlElement(node).attribute(QStringLiteral("class")).isEmpty())
            return node;
    }
    return selected;
}

// The nodes a selection touches, worked out afresh for each call. They point into the tree and own
// nothing, so they go stale once the tree is changed.
struct Around
{
    HtmlEditSelect::Span span;
    _xmlNode *selected = nullptr;
    _xmlNode *link = nullptr;
    HtmlTableEdit::Context table;
};

Around around(const HtmlDocument &doc, const HtmlEditSelection &selection)
{
    Around at;
    // A selected object, as opposed to a caret or text, leaves all the pointers null. Read and
    // Write test `selected` for this and stop.
    if (selection.type == HtmlEditSelection::Control)
        return at;
    at.span = HtmlEditSelect::span(doc, selection);
    at.selected = HtmlEditSelect::selectedElement(doc, selection);
    if (!at.selected)
        at.selected = at.span.container;
    at.link = HtmlEditSelect::meeting(at.span, QStringLiteral("a"));
    at.table = HtmlTableEdit::ContextOf(at.selected);
    return at;
}

// Replaces the element by its content, the nodes kept as they are.
void unwrap(_xmlNode *element)
{
    // Each first child is relinked by hand just before the element, so "a, b" inside it comes out
    // as "a, b". libxml2's own sibling calls may merge neighbouring text nodes and free one, which
    // would break pointers held to them.
    while (xmlNodePtr child = element->children) {
        xmlUnlinkNode(child);
        child->parent = element->parent;
        child->prev = element->prev;
        child->next = element;
        if (element->prev)
            element->prev->next = child;
        else
            element->parent->children = child;
        element->prev = child;
    }
    // The element is empty by now, so freeing it takes no content along. The caller's pointer is
    // invalid from here on.
    xmlUnlinkNode(element);
    xmlFreeNode(element);
}

// A name for a new anchor that no anchor of the page has: the moment, and
// a counter when that is taken.
QString uniqueAnchorName(const HtmlDocument &doc)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The parts are not padded, so different moments can give the same digits: 1:11 and 11:1 both
    // end in 111 before the seconds. The check against the taken names covers that too.
    const QString base = QStringLiteral("NA%1%2%3%4%5%6")
                             .arg(now.date().year())
                             .arg(now.date().month())
                             .arg(now.date().day())
                             .arg(now.time().hour())
                             .arg(now.time().minute())
                             .arg(now.time().second());
    QSet<QString> taken;
    // Names on any element count as taken, not only those of anchors.
    for (const HtmlElement &element : doc.all()) {
        if (element.hasAttribute(QStringLiteral("name")))
            taken.insert(element.attribute(QStringLiteral("name")));
    }
    QString name = base;
    // Tries the plain base first, then base_1, base_2 and so on until one is free.
    for (int n = 1; taken.contains(name); ++n)
        name = base + QLatin1Char('_') + QString::number(n);
    return name;
}

// Blanks at the end of the element's text move out after it.
void moveTrailingBlanksOut(_xmlNode *element)
{
    xmlNodePtr last = element->last;
    // Only a text node at the very end is trimmed; blanks inside a nested last element stay where
    // they are.
    if (!last || last->type != XML_TEXT_NODE)
        return;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(last->content));
    int keep = int(text.size());
    while (keep > 0 && text.at(keep - 1).isSpace())
        --keep;
    // Nothing moves when there are no trailing blanks, or when the text is all blanks. For "home"
    // followed by two blanks, keep ends at 4 and the two blanks go out.
    if (keep == text.size() || keep == 0)
        return;
    // The cut is made in characters, and each part is then converted, because libxml2 takes UTF-8
    // and the lengths in bytes.
    const QByteArray head = text.left(keep).toUtf8();
    const QByteArray tail = text.mid(keep).toUtf8();
    xmlNodeSetContentLen(last, reinterpret_cast<const xmlChar *>(head.constData()),
                         int(head.size()));
    xmlAddNextSibling(element, xmlNewDocTextLen(element->doc,
                                                reinterpret_cast<const xmlChar *>(tail.constData()),
                                                int(tail.size())));
}

// Names the attributes that a cell and a row have in common. An empty result tells writeCell that
// the field is not one of them.
QString cellAttributeOf(int field)
{
    switch (field) {
    case AlignHorz:
        return QStringLiteral("align");
    case AlignVert:
        return QStringLiteral("valign");
    case BorderColor:
        return QStringLiteral("bordercolor");
    case BgColor:
        return QStringLiteral("bgcolor");
    default:
        return QString();
    }
}

bool writeLink(HtmlDocument &doc, const HtmlEditSelection &selection, Around &at, int field,
               const QString &value)
{
    bool created = false;
    // Only a name or an address may create a link; a target frame alone, or clearing a field, does
    // not.
    if (!at.link && !value.isEmpty() && (field == AName || field == Link)) {
        at.link = CreateAnchor(doc, selection);
        created = at.link != nullptr;
    }
    if (!at.link)
        return false;
    HtmlElement link(at.link);
    if (field == Target) {
        // The "default" entry stands for no target, so choosing it removes the attribute. Read
        // shows the entry again when the attribute is missing.
        if (!value.isEmpty() && value != defaultText())
            link.setAttribute(QStringLiteral("target"), value);
        else
            link.removeAttribute(QStringLiteral("target"));
        return true;
    }
    const QString own = field == AName ? QStringLiteral("name") : QStringLiteral("href");
    const QString other = field == AName ? QStringLiteral("href") : QStringLiteral("name");
    if (value.isEmpty()) {
        // A link that neither names a place nor leads anywhere is no link.
        link.removeAttribute(own);
        // Clearing the address of a link that has a name leaves a named anchor. If the other
        // attribute is empty too, the tag goes and its content stays; at.link is freed then, so
        // the function returns at once.
        if (link.attribute(other).isEmpty())
            unwrap(at.link);
        return true;
    }
    if (field == AName) {
        link.setAttribute(own, value);
        return true;
    }
    QString href = value;
    // Blanks in a script are part of its code and stay as typed. Ten characters are enough for the
    // test, as "javascript" has ten.
    if (!href.left(10).toLower().startsWith(QLatin1String("javascript")))
        UrlEncodeSpaces(href);
    link.setAttribute(own, href);
    // Only an anchor just made at a caret is empty; one made from selected text has that text as
    // children. The visible text is the address as typed, without the encoding of blanks, and the
    // name CreateAnchor had given goes.
    if (created && !at.link->children) {
        // A link made at a caret shows its address, and names no place.
        const QByteArray text = value.toUtf8();
        xmlAddChild(at.link, xmlNewDocTextLen(doc.xmlDocument(),
                                              reinterpret_cast<const xmlChar *>(text.constData()),
                                              int(text.size())));
        link.removeAttribute(QStringLiteral("name"));
    }
    return true;
}

bool writeCell(const HtmlTableEdit::Context &at, int field, const QString &value)
{
    HtmlElement cell(at.cell);
    HtmlElement row(at.row);
    switch (field) {
    case Width:
    case WidthUnit:
    case Height:
    case HeightUnit: {
        // Sizes belong to the cell only; a row without a cell has none to write.
        if (!at.cell)
            return false;
        const QString name = field == Width || field == WidthUnit ? QStringLiteral("width")
                                                                  : QStringLiteral("height");
        // The last argument is false because an attribute holds pixels as a bare number: 120 is
        // written as "120", and a percentage as "50%".
        const HtmlSizeField::Change change = HtmlSizeField::Commit(
            cell.attribute(name), field == WidthUnit || field == HeightUnit, value, false);
        if (change.kind == HtmlSizeField::Change::None)
            return false;
        if (change.kind == HtmlSizeField::Change::Remove)
            cell.removeAttribute(name);
        else
            cell.setAttribute(name, change.value);
        return true;
    }
    case BgImage:
        if (!at.cell)
            return false;
        if (value.isEmpty()) {
            cell.removeAttribute(QStringLiteral("background"));
        } else {
            QString written = value;
            UrlEncodeSpaces(written);
            cell.setAttribute(QStringLiteral("background"), written);
        }
        return true;
    default:
        break;
    }
    const QString name = cellAttributeOf(field);
    // The fields that remain can sit on either the cell or the row, so one of the two is enough.
    if (name.isEmpty() || (!at.cell && !at.row))
        return false;
    const bool isAlign = field == AlignHorz || field == AlignVert;
    // A new value goes to the cell when there is one, even if the value shown came from the row.
    // The cell then overrides the row, and its neighbours keep the row's value.
    if (!value.isEmpty() && !(isAlign && value == defaultText())) {
        (at.cell ? cell : row).setAttribute(name, value);
        return true;
    }
    // The value shown came from the cell when it has one, else from the row.
    HtmlElement &owner = at.cell && cell.hasAttribute(name) ? cell : row;
    // Nothing changes when neither holder has the attribute. When it is the row's, removing it
    // affects the other cells of that row as well.
    if (owner.isNull() || !owner.hasAttribute(name))
        return false;
    owner.removeAttribute(name);
    return true;
}

} // namespace

namespace HtmlTextPageFields {

// Puts an empty text in for each field, so that loading the result clears the page's controls.
Shown Nothing()
{
    Shown shown;
    for (const int field : {Width, Height, BorderColor, BgColor, BgImage, Link, AName, Target,
                            CssStyle, WidthUnit, HeightUnit, AlignHorz, AlignVert})
        shown.values.insert(field, QString());
    return shown;
}

Shown Read(const HtmlDocument &doc, const HtmlEditSelection &selection)
{
    Shown shown = Nothing();
    const Around at = around(doc, selection);
    if (!at.selected)
        return shown;
    // The tag name is kept beside the class because the element may be an ancestor of the
    // selection; the page shows it as the place the class comes from.
    if (const HtmlElement styled(styleElement(at.selected)); !styled.isNull()) {
        shown.values[CssStyle] = styled.attribute(QStringLiteral("class"));
        shown.cssFrom = styled.tagName();
    }
    if (at.link) {
        const HtmlElement link(at.link);
        shown.values[Link] = link.attribute(QStringLiteral("href"));
        shown.values[AName] = link.attribute(QStringLiteral("name"));
        const QString target = link.attribute(QStringLiteral("target"));
        shown.values[Target] = target.isEmpty() ? defaultText() : target;
    }
    // The link's fields show over a link that takes room, or selected text.
    shown.hideLink =
        !(at.link && HtmlEditSelect::textUnits(at.link) > 0) && at.span.start == at.span.end;
    shown.inRow = at.table.row;
    shown.inCell = at.table.cell;
    // Outside a table the size, alignment and colour fields keep the empty texts from Nothing().
    if (!at.table.row && !at.table.cell)
        return shown;
    const HtmlElement cell(at.table.cell);
    const HtmlElement row(at.table.row);
    const HtmlSizeField::Shown width = HtmlSizeField::Show(cell.attribute(QStringLiteral("width")));
    shown.values[Width] = width.number;
    shown.values[WidthUnit] = width.unit;
    const HtmlSizeField::Shown height =
        HtmlSizeField::Show(cell.attribute(QStringLiteral("height")));
    shown.values[Height] = height.number;
    shown.values[HeightUnit] = height.unit;
    // The cell's own value wins, and the row's is used only when the cell has none. With align
    // "right" on the row and nothing on the cell, the field shows "right" and is noted in fromRow.
    for (const int field : {AlignHorz, AlignVert, BorderColor, BgColor}) {
        const QString name = cellAttributeOf(field);
        QString value = cell.isNull() ? QString() : cell.attribute(name);
        if (value.isEmpty() && !row.isNull() && !row.attribute(name).isEmpty()) {
            value = row.attribute(name);
            shown.fromRow.insert(field);
        }
        // The fallback comes after the row has been asked, so "default" appears only when neither
        // sets the alignment. Colours stay empty instead.
        if (value.isEmpty() && (field == AlignHorz || field == AlignVert))
            value = defaultText();
        shown.values[field] = value;
    }
    shown.values[BgImage] =
        cell.isNull() ? QString() : cell.attribute(QStringLiteral("background"));
    return shown;
}

// Names the element whose subtree takes in what Write may alter for this field. It has to be asked
// before Write runs, since it is worked out from the tree as it stands.
_xmlNode *ScopeOf(const HtmlDocument &doc, const HtmlEditSelection &selection, int field)
{
    const Around at = around(doc, selection);
    switch (field) {
    case CssStyle:
        return styleElement(at.selected);
    case AName:
    case Link:
    case Target:
        // The link's parent is used, not the link itself, because writeLink may dissolve the link
        // and free its node. Where a link is still to be made, the container of the selection
        // holds it.
        return at.link ? at.link->parent : at.span.container;
    default:
        // The row comes first because a cell field may be written to the cell or to the row, and
        // the row contains both.
        return at.table.row ? at.table.row : at.table.cell;
    }
}

bool Write(HtmlDocument &doc, const HtmlEditSelection &selection, int field, const QString &value,
           const Shown &loaded)
{
    // The text is compared as it was shown, so leaving "default" in a list does not count as a
    // change.
    if (value == loaded.values.value(field))
        return false;
    // Not const: writeLink stores the anchor it creates in at.link.
    Around at = around(doc, selection);
    if (!at.selected)
        return false;
    switch (field) {
    case CssStyle: {
        // The class is changed where it was read from. If that is an ancestor, such as the cell
        // around the caret, the new class applies to its whole content; without any class around,
        // the selected element gets it.
        HtmlElement styled(styleElement(at.selected));
        if (value.isEmpty())
            styled.removeAttribute(QStringLiteral("class"));
        else
            styled.setAttribute(QStringLiteral("class"), value);
        return true;
    }
    case AName:
    case Link:
    case Target:
        return writeLink(doc, selection, at, field, value);
    default:
        return writeCell(at.table, field, value);
    }
}

// Wraps the selection in a new A element and returns it, or null when no anchor can be made. At a
// caret the anchor is empty and gets a generated name; around text it has no attributes yet, and
// writeLink adds the name or address.
_xmlNode *CreateAnchor(HtmlDocument &doc, const HtmlEditSelection &selection)
{
    if (selection.type == HtmlEditSelection::Control)
        return nullptr;
    const HtmlEditSelect::Span span = HtmlEditSelect::span(doc, selection);
    if (!span.container)
        return nullptr;
    if (span.start == span.end) {
        // No anchor within a link or at a picture.
        if (HtmlEditSelect::meeting(span, QStringLiteral("a")))
            return nullptr;
        const QString name = uniqueAnchorName(doc);
        _xmlNode *anchor = HtmlEditSelect::wrap(doc, span, QStringLiteral("a"));
        if (anchor)
            HtmlElement(anchor).setAttribute(QStringLiteral("name"), name);
        return anchor;
    }
    _xmlNode *anchor = HtmlEditSelect::wrap(doc, span, QStringLiteral("a"));
    if (!anchor)
        return nullptr;
    // A selection without visible text makes no link: the wrapper is taken off again and its
    // content stays in place.
    if (HtmlElement(anchor).innerText().trimmed().isEmpty()) {
        unwrap(anchor);
        return nullptr;
    }
    // A selection often takes in the blank after a word; moving it out keeps the link from
    // extending over that blank.
    moveTrailingBlanksOut(anchor);
    return anchor;
}

} // namespace HtmlTextPageFields
