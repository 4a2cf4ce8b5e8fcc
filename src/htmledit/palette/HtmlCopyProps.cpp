/*
 * Copies layout attributes from one cell or row to others of the same table. The mask picks
 * entries from a fixed list, their values are read from the source into name and value pairs, and
 * the pairs are then applied to each chosen target. The source is skipped as a target, and the
 * result tells whether a target's attributes changed.
 */
#include "HtmlCopyProps.h"

#include <HtmlElement.h>
#include <HtmlText.h>

#include <libxml/tree.h>

#include <QList>
#include <QPair>
#include <QString>

namespace {

struct Property
{
    HtmlCopyProps::What what;
    const char *attribute;
    // False for what a row source leaves out even when the mask asks for it.
    bool ofRows;
};
const Property properties[] = {
    {HtmlCopyProps::Width, "width", false},
    {HtmlCopyProps::Height, "height", false},
    {HtmlCopyProps::AlignHorz, "align", true},
    {HtmlCopyProps::AlignVert, "valign", true},
    {HtmlCopyProps::BorderColor, "bordercolor", true},
    {HtmlCopyProps::BgColor, "bgcolor", true},
    {HtmlCopyProps::BgImage, "background", false},
};

// The chosen values of the source, by attribute.
QList<QPair<QString, QString>> valuesOf(const HtmlElement &source, unsigned what, bool isRow)
{
    QList<QPair<QString, QString>> values;
    for (const Property &property : properties) {
        // For a row, a mask of Width | BgColor yields bgcolor alone. A chosen property with an
        // empty value stays in the list, because apply takes it as a removal.
        if (!(what & property.what) || (isRow && !property.ofRows))
            continue;
        const QString name = QString::fromLatin1(property.attribute);
        QString value = source.attribute(name);
        if (property.what == HtmlCopyProps::BgImage)
            UrlEncodeSpaces(value);
        values.append({name, value});
    }
    return values;
}

bool apply(HtmlElement target, const QList<QPair<QString, QString>> &values)
{
    bool changed = false;
    for (const auto &[name, value] : values) {
        if (value.isEmpty()) {
            // Clearing an attribute the target does not have is no change, so it does not make the
            // copy report one.
            if (target.hasAttribute(name)) {
                target.removeAttribute(name);
                changed = true;
            }
        } else if (target.attribute(name) != value || !target.hasAttribute(name)) {
            target.setAttribute(name, value);
            changed = true;
        }
    }
    return changed;
}

} // namespace

namespace HtmlCopyProps {

bool Copy(const HtmlTableEdit::Context &at, Source source, Target target, unsigned what)
{
    if (!at.table || (source == FromCell && !at.cell) || (source == FromRow && !at.row))
        return false;
    bool changed = false;
    // The target argument plays no part for a row source.
    if (source == FromRow) {
        const auto values = valuesOf(HtmlElement(at.row), what, true);
        for (_xmlNode *row : HtmlTableEdit::Rows(at.table)) {
            if (row != at.row)
                changed |= apply(HtmlElement(row), values);
        }
        return changed;
    }
    const auto values = valuesOf(HtmlElement(at.cell), what, false);
    const QList<HtmlTableEdit::Placed> grid = HtmlTableEdit::Grid(at.table);
    int column = -1;
    for (const HtmlTableEdit::Placed &placed : grid) {
        if (placed.cell == at.cell)
            column = placed.column;
    }
    for (const HtmlTableEdit::Placed &placed : grid) {
        if (placed.cell == at.cell)
            continue;
        bool chosen = false;
        switch (target) {
        case ToRow:
            // Compares parents, so a cell reaching into this row by a row span from above is not
            // taken.
            chosen = placed.cell->parent == at.row;
            break;
        case ToColumn:
            // With the source beginning at column 2, a cell at column 1 with colSpan 2 is chosen
            // (1 <= 2 and 2 < 3), one at column 3 is not, even if the source itself spans that
            // far.
            chosen = placed.column <= column && column < placed.column + placed.colSpan;
            break;
        case ToTable:
            chosen = true;
            break;
        }
        if (chosen)
            changed |= apply(HtmlElement(placed.cell), values);
    }
    return changed;
}

} // namespace HtmlCopyProps
