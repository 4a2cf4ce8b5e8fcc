/*
 * Turns dictionary objects into page markup, one attribute at a time or through an HTML template.
 * FillObjectTemplate cuts a list template into parts around its first row with a field, adapts
 * them for hierarchies and headings, and then lets TemplateWriter put them together for each
 * object. Values take the same path throughout: a field list goes through FieldArgs to
 * WriteObjectXml and from there into the tags by FillAtrTags. HierarchyChildren decides what nests
 * under an object.
 */
#include "ObjectDataHtml.h"

#include <AtrMarkup.h>
#include <AttrList.h>
#include <HtmlTagScan.h>
#include <HtmlText.h>
#include <ObjectXml.h>
#include <UserFileLimits.h>

#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CDictVwObj.h>
#include <CObjType.h>

#include <BoundedFileRead.h>
#include <PathUtil.h>

#include <QDir>

#include <algorithm>

namespace {

const QString PrefixAtr = QStringLiteral("zun:atr");
const QString ExpanderCell =
    QStringLiteral("<TD valign=top width=12><IMG width=9 height=12 "
                   "onmouseover=\"javascript:top.ExpandMouseOver(this);\" "
                   "onclick=\"javascript:top.ExpandOnClick(this, %1);\" src=\"ExpYes.gif\"></TD>");
const QString LeafCell =
    QStringLiteral("<TD valign=top width=12><IMG width=9 height=12 src=\"Dot.gif\"></TD>");
const QString HeadingRowStart =
    QStringLiteral("<TR><TD valign=top width=12><IMG width=9 height=12 "
                   "onmouseover=\"this.style.cursor='hand';\" "
                   "onclick=\"javascript:top.ExpandOnClick(this);\" src=\"ExpYes.gif\"></TD>"
                   "<TD valign=top>YourOwnHeading<BR><DIV class=initHide><TABLE %1>");
const QString HeadingRowEnd = QStringLiteral("</TABLE></DIV></TD></TR>");
const QString Caption = QStringLiteral("<CAPTION>YourOwnHeading</CAPTION>");
const QString NestedStart = QStringLiteral("<BR><DIV class=initHide><TABLE %1>");
const QString NestedEnd = QStringLiteral("</TABLE></DIV>");
// Where a template's expander cell names the object: the id goes in as a
// script string, never as markup.
const QString IdPlaceholder = QStringLiteral("<zun:atr atrtype=\"extid\"></zun:atr>");

constexpr int32_t ProcessTypeA = 2;
constexpr int32_t ProcessTypeB = 3;
constexpr int32_t PartRelationA = 5;
constexpr int32_t PartRelationB = 7;
constexpr int32_t ViewTypeA = 12;
constexpr int32_t ViewTypeB = 13;

QString templateMessage(const QString &text, const QString &path)
{
    return text + QStringLiteral(" in template (File: ") + path + QLatin1Char(')');
}

// The parts of a template that one fill puts together.
struct TemplateParts
{
    // A list is written as head, then rowStart, an optional picture cell, rowText and rowEnd for
    // each object, then tail. Without a list only rowText is set, to the whole body.
    QString head;
    QString rowStart;
    QString rowText;
    QString rowEnd;
    QString tail;
    QString tableAttributes;
    bool imageColumn = false;
    QString expander = ExpanderCell;
    QString leaf = LeafCell;
};

qsizetype lastTagBefore(const QString &text, const QString &tag, qsizetype before)
{
    // The search walks backwards over longer tag names, so "<TR" does not stop at "<TRACK". It
    // ends at position 0 explicitly, because lastIndexOf takes -1 as "from the end" and would
    // start all over.
    for (qsizetype at = text.lastIndexOf(tag, before, Qt::CaseInsensitive); at >= 0;
         at = at > 0 ? text.lastIndexOf(tag, at - 1, Qt::CaseInsensitive) : -1) {
        const QChar next = at + tag.size() < text.size() ? text.at(at + tag.size()) : QChar();
        if (next.isNull() || next.isSpace() || next == QLatin1Char('>'))
            return at;
    }
    return -1;
}

bool splitRow(const QString &body, const QString &path, TemplateParts *parts, QString *message)
{
    const qsizetype atr = FindTagStart(body, PrefixAtr, 0);
    if (atr < 0) {
        *message = templateMessage(QStringLiteral("Could not determine tag \"zun:atr\""), path);
        return false;
    }
    // The row to repeat is the last TR that opens before the first field. Rows above it, such as
    // column titles, stay in the head and are written once.
    const qsizetype tr = atr > 0 ? lastTagBefore(body, QStringLiteral("<TR"), atr - 1) : -1;
    if (tr < 0) {
        *message = templateMessage(
            QStringLiteral("Could not determine tag \"TR\" before tag \"zun:atr\""), path);
        return false;
    }
    parts->head = body.left(tr);
    QString row;
    const QString rest = body.mid(tr);
    // The text searched begins with that TR, so a result other than 0 means its own end tag was
    // not found there.
    if (FindHtmlTag(rest, QStringLiteral("TR"), row, true) != 0) {
        *message = templateMessage(
            QStringLiteral("Could not determine corresponding end-tag (</TR>) after begin-tag "
                           "\"TR\""),
            path);
        return false;
    }
    parts->tail = rest.mid(row.size());
    const qsizetype table = parts->head.indexOf(QStringLiteral("<TABLE"), 0, Qt::CaseInsensitive);
    if (table >= 0) {
        const qsizetype end = parts->head.indexOf(QLatin1Char('>'), table);
        // The 6 is the length of "<TABLE": from "<TABLE border=1>" this keeps "border=1", which
        // nested tables and the heading's table take over.
        parts->tableAttributes =
            parts->head.mid(table + 6, end < 0 ? -1 : end - table - 6).trimmed();
    }
    const qsizetype startEnd = FindTagEnd(row, 0);
    parts->rowStart = row.left(startEnd + 1);
    parts->rowText = row.mid(startEnd + 1);
    const qsizetype trEnd =
        parts->rowText.lastIndexOf(QStringLiteral("</TR>"), -1, Qt::CaseInsensitive);
    // The row is cut before its last cell end, so that hierarchyRow can put a nested table inside
    // that cell. "<TR><TD>x</TD></TR>" gives the start "<TR>", the text "<TD>x" and the end
    // "</TD></TR>". A row without a cell end keeps everything in the text, and its end stays
    // empty.
    const qsizetype tdEnd = trEnd > 0 ? parts->rowText.lastIndexOf(QStringLiteral("</TD>"),
                                                                   trEnd - 1, Qt::CaseInsensitive)
                                      : -1;
    if (tdEnd >= 0) {
        parts->rowEnd = parts->rowText.mid(tdEnd);
        parts->rowText.truncate(tdEnd);
    }
    return true;
}

// The first cell of a template's row holds its own expander picture: the
// leaf is the same cell with a dot and no handlers.
bool takeImageColumn(const QString &path, TemplateParts *parts, QString *message)
{
    // The row's text has lost its last cell's end to the row end: the cell
    // is looked for in both.
    QString cell;
    if (FindHtmlTag(parts->rowText + parts->rowEnd, QStringLiteral("TD"), cell, true) < 0) {
        *message = templateMessage(QStringLiteral("Missing tag \"TD\" after tag \"TR\""), path);
        return false;
    }
    const qsizetype imgAt = FindTagStart(cell, QStringLiteral("IMG"), 0);
    // A first cell without a picture is ordinary content and stays in the row. The built-in
    // expander and leaf then remain set: hierarchyRow puts one of them in front as an extra cell,
    // while flatRow adds none.
    if (imgAt < 0)
        return true;
    parts->imageColumn = true;
    parts->expander = cell;
    const qsizetype imgEnd = FindTagEnd(cell, imgAt);
    QString img = cell.mid(imgAt, imgEnd - imgAt + 1);
    const QString original = img;
    // The dot is looked for in the folder of the template's own expander picture, so both pictures
    // come from the same place.
    QString source = GetTagAttr(img, QStringLiteral("IMG"), QStringLiteral("SRC"));
    QString folder;
    SplitPath(source, &folder, nullptr);
    QString dot =
        folder.isEmpty() ? QStringLiteral("Dot.gif") : JoinPath(folder, QStringLiteral("Dot.gif"));
    UrlEncodeSpaces(dot);
    QString newValue = QLatin1Char('"') + dot + QLatin1Char('"');
    GetSetTagAttr(img, QStringLiteral("IMG"), QStringLiteral("SRC"), newValue, false);
    for (const char *handler : {"ONMOUSEOVER", "ONCLICK"}) {
        QString none;
        GetSetTagAttr(img, QStringLiteral("IMG"), QLatin1String(handler), none, true);
    }
    parts->leaf = cell;
    // The changed tag has another length than the one it replaces, which is why the original was
    // kept: its size says how much of the cell to take out.
    parts->leaf.replace(imgAt, original.size(), img);
    const qsizetype cellEnd =
        parts->rowText.indexOf(QStringLiteral("</TD"), 0, Qt::CaseInsensitive);
    parts->rowText = parts->rowText.mid(cellEnd + 5);
    return true;
}

void addHeading(TemplateParts *parts)
{
    // With a picture column the heading becomes a row that can be opened, holding a new table for
    // the object rows. Its tags are left open here, and FillObjectTemplate closes them after the
    // last object.
    if (parts->imageColumn) {
        parts->head += HeadingRowStart.arg(parts->tableAttributes);
        return;
    }
    const qsizetype table = parts->head.indexOf(QStringLiteral("<TABLE"), 0, Qt::CaseInsensitive);
    if (table < 0)
        return;
    const qsizetype end = FindTagEnd(parts->head, table);
    // A table that has a caption already keeps it; otherwise the caption goes right behind the
    // table's start tag.
    if (end < 0 || parts->head.indexOf(QStringLiteral("<CAPTION"), end, Qt::CaseInsensitive) >= 0)
        return;
    parts->head.insert(end + 1, Caption);
}

class TemplateWriter
{
public:
    // The writer keeps references, not copies: the context and the parts must outlive it, and the
    // parts have to be complete before rows are written.
    TemplateWriter(const ObjectDataContext &context, const TemplateParts &parts)
        : m_context(context), m_parts(parts)
    {}

    QString filled(const CDictObj *obj, QString line) const
    {
        // The order matters: the tags in the line say which fields are wanted, WriteObjectXml
        // receives that list, and FillAtrTags puts the results back into the line. The line is
        // taken by value, so the template parts stay unfilled for the next object.
        AttrList fields;
        CollectAtrTagTypes(line, fields);
        WriteObjectXml(FieldArgs(m_context, obj, &fields, true, true));
        FillAtrTags(obj, line, fields, true, m_context.site, true);
        return line;
    }

    QString flatRow(const CDictObj *obj) const
    {
        // Flat rows have nothing to open, so a template with a picture column gets the leaf here,
        // never the expander.
        const QString line =
            m_parts.rowStart + (m_parts.imageColumn ? m_parts.leaf : QString()) + m_parts.rowText;
        return filled(obj, line) + m_parts.rowEnd;
    }

    void hierarchyRow(const CDictObj *obj, QList<const CDictObj *> &ancestors, QString &out) const
    {
        // Writes the object's row and then, inside its still open last cell, a table with the rows
        // of its children by calling itself. `ancestors` holds the objects from the top down to
        // the current one.
        const QList<const CDictObj *> children = HierarchyChildren(obj);
        QString cell = m_parts.leaf;
        if (!children.isEmpty()) {
            cell = m_parts.expander;
            const QString id = JsStringLiteral(PageBaseName(obj));
            // A template's own cell marks the id's place with a tag, the built-in cell with "%1".
            // The second is tested first, because arg() on a text without a marker makes Qt print
            // a warning.
            cell.replace(IdPlaceholder, id, Qt::CaseInsensitive);
            if (cell.contains(QLatin1String("%1")))
                cell = cell.arg(id);
        }
        out += filled(obj, m_parts.rowStart + cell + m_parts.rowText);
        // This check ends cycles. If A has part B and B has part A, the rows A, B and A are
        // written, but the second A is not expanded again.
        if (!children.isEmpty() && !ancestors.contains(obj)) {
            ancestors.append(obj);
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            out += NestedStart.arg(m_parts.tableAttributes);
            for (const CDictObj *child : children)
                hierarchyRow(child, ancestors, out);
            // Only the current path is remembered, so an object found under two branches is
            // expanded in both.
            ancestors.removeLast();
            out += NestedEnd;
        }
        // The row end comes after the nested table, as it closes the cell and the row around it.
        out += m_parts.rowEnd;
    }

private:
    const ObjectDataContext &m_context;
    const TemplateParts &m_parts;
};

} // namespace

ObjectXmlArgs FieldArgs(const ObjectDataContext &context, const CDictObj *obj, AttrList *fields,
                        bool onlyExisting, bool pictures)
{
    ObjectXmlArgs args;
    args.doc = context.doc;
    // A null object is allowed and leaves the type null as well.
    args.type = obj ? obj->type() : nullptr;
    args.obj = obj;
    // The list is handed on by pointer: WriteObjectXml works on the caller's own list, and callers
    // use that same list afterwards to fill tags.
    args.fields = fields;
    args.imageFolder = context.pictureFolder;
    args.pageFolder = context.documentFolder;
    args.writePicture = pictures;
    args.onlyExisting = onlyExisting;
    args.site = context.site;
    return args;
}

QStringList ObjectTemplateFiles(const QString &folder, const QString &prefix, bool diagramsOnly,
                                const QString &typeCode)
{
    QStringList offered;
    const QStringList files = QDir(folder).entryList({prefix + QStringLiteral("_*.htm")},
                                                     QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        // The name needs room for "_" and a three-letter code (4) and for ".htm" (4). With the
        // prefix "LST", "LST_OBJ1.htm" has 12 characters, at least the 11 required, and its code
        // is "OBJ".
        if (file.size() < prefix.size() + 4 + 4)
            continue;
        const QString code = file.mid(prefix.size() + 1, 3);
        // General and diagram codes match in any case, but the object type's own code has to match
        // exactly.
        if (code.compare(QLatin1String("OBJ"), Qt::CaseInsensitive) == 0
            || (diagramsOnly && code.compare(QLatin1String("DIA"), Qt::CaseInsensitive) == 0)
            || (!typeCode.isEmpty() && code == typeCode))
            offered << file;
    }
    return offered;
}

QString AttributeValueHtml(const ObjectDataContext &context, const CDictObj *obj,
                           const QString &key, int link)
{
    if (!obj)
        return QString();
    const bool fixed = key == QLatin1String("fixedtext");
    // XmlAttr's result begins with the blank that MetadataHtml uses to set attributes apart;
    // mid(1) takes it off because the attribute is passed as an argument here.
    QString html =
        MakeAtrStartTag(obj, obj->type(), key,
                        link > 0 ? XmlAttr(QStringLiteral("href"), QString::number(link)).mid(1)
                                 : QString(),
                        true)
        + (fixed ? QStringLiteral("Fixed text") : QString()) + MakeAtrEndTag();
    AttrList fields;
    // The picture is requested only for its own key, so that other attributes do not cause a
    // drawing to be written. Unlike in a template fill, the list starts empty and is not limited
    // to existing fields.
    WriteObjectXml(FieldArgs(context, obj, &fields, false, key == QLatin1String("dg_image")));
    FillAtrTags(obj, html, fields, true, context.site, true);
    return html;
}

QString MetadataHtml(const QString &key, int link)
{
    // There is no object to take values from, so the tag is only built and never filled; fixed
    // text gets a starting text to be replaced.
    QString html = QLatin1Char('<') + PrefixAtr + XmlAttr(QStringLiteral("atrtype"), key);
    if (link > 0)
        html += XmlAttr(QStringLiteral("href"), QString::number(link));
    html += QLatin1Char('>');
    if (key == QLatin1String("fixedtext"))
        html += QStringLiteral("Fixed text");
    return html + MakeAtrEndTag();
}

bool FillObjectTemplate(const ObjectDataContext &context, const TemplateFill &fill, QString *html,
                        QString *message)
{
    QByteArray bytes;
    QString error;
    // Anything but a complete read fails, so a template above the size limit is refused instead of
    // being used in part.
    if (ReadFileBounded(fill.templatePath, MaxTemplateBytes, &bytes, &error)
        != BoundedRead::Whole) {
        *message = error + QStringLiteral("(File: ") + fill.templatePath + QLatin1Char(')');
        return false;
    }
    const QString text = QString::fromUtf8(bytes);
    QString body;
    if (FindHtmlTag(text, QStringLiteral("BODY"), body, false) < 0 || body.trimmed().isEmpty()) {
        *message =
            templateMessage(QStringLiteral("Could not determine HTML-Body"), fill.templatePath);
        return false;
    }
    TemplateParts parts;
    // A template that is no list has no row to find: its whole body is repeated for each object,
    // and the hierarchy and heading options have no effect.
    if (!fill.list) {
        parts.rowText = body;
    } else {
        if (!splitRow(body, fill.templatePath, &parts, message))
            return false;
        // The steps build on each other: splitRow supplies the row text that takeImageColumn
        // reads, and addHeading picks its form by the picture column found there.
        if ((fill.hierarchy || fill.heading)
            && !takeImageColumn(fill.templatePath, &parts, message))
            return false;
        if (fill.heading)
            addHeading(&parts);
    }

    const TemplateWriter writer(context, parts);
    QString out = parts.head;
    for (const CDictObj *obj : fill.objects) {
        if (!obj)
            continue;
        if (fill.list && fill.hierarchy) {
            // Each top object starts with an empty path, so one listed at the top can also appear
            // below another.
            QList<const CDictObj *> ancestors;
            writer.hierarchyRow(obj, ancestors, out);
        } else {
            out += writer.flatRow(obj);
        }
    }
    // Closes the row that addHeading opened, under the same condition, and has to come before the
    // tail, which holds the end of the outer table.
    if (fill.list && fill.heading && parts.imageColumn)
        out += HeadingRowEnd;
    // The result is handed over only once it is complete; the failures above leave the caller's
    // string as it was.
    out += parts.tail;
    *html = out;
    return true;
}

QList<const CDictObj *> HierarchyChildren(const CDictObj *obj)
{
    QList<const CDictObj *> children;
    const CObjType *type = obj ? obj->type() : nullptr;
    if (!type)
        return children;
    const int32_t id = type->m_id;
    if (id == ProcessTypeA || id == ProcessTypeB) {
        // For these types the children are the targets of outgoing part relations, in the order of
        // the relations; one without a type or a target is skipped.
        for (const CDictRel *rel : obj->m_outgoing) {
            const CDictRelType *relType = rel->relType();
            if (relType && (relType->m_id == PartRelationA || relType->m_id == PartRelationB)
                && rel->m_target)
                children.append(rel->m_target);
        }
    } else if (id == ViewTypeA || id == ViewTypeB) {
        const auto *view = dynamic_cast<const CDictVwObj *>(obj);
        // The type number alone does not make the object a view, so the cast is checked and a
        // mismatch gives no children.
        if (!view)
            return children;
        std::vector<const CObj *> shown;
        view->CollectShownObjs(shown);
        for (const CObj *element : shown) {
            const auto *shownObj = dynamic_cast<const CDictObj *>(element);
            if (!shownObj)
                continue;
            // Being shown in the view is not enough: the object also needs an incoming relation
            // whose type number equals the view type's own, 12 or 13.
            for (const CDictRel *rel : shownObj->m_incoming) {
                const CDictRelType *relType = rel->relType();
                if (relType && relType->m_id == id)
                    children.append(shownObj);
            }
        }
    }
    return children;
}
