// The clickable areas of a matrix's picture: a "rect" per row header and a
// "poly" per slanted column header, in element-list order.

#include "CMatObj.h"

#include "CDiagRelCol.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CObjType.h"
#include "TypeId.h"

#include "VarConv.h"

#include <cmath>
#include <cstdlib>

namespace {

// The template is the system type's default for the LinkObject attribute; it stays empty when the
// type, the attribute or the default is not found.
QString linkTemplateText()
{
    CObjType *system = FindObjTypeById(TypeId::System);
    const CAtrType *atr = system ? FindAtrTypeById(AtrId::LinkObject, system) : nullptr;
    Variant value;
    int32_t defType = 0;
    QString text;
    if (atr && GetObjTypeAtrDefault(system, atr, value, defType))
        VarToStr(value, text);
    return text;
}
} // namespace

// Appends to the lists without clearing them. In attrMode each coords entry is a run of dg_
// attributes and links gets nothing; otherwise coords and links grow together. A model of zero
// width adds nothing, as no scale can be formed.
void CMatObj::WriteHtmlMapArea(bool attrMode, const Rect &model, const Rect &picture,
                               QStringList &shapes, QStringList &coords, QStringList &links,
                               const LinkTextFn &linkText) const
{
    const int modelWidth = std::abs(model.width());
    if (modelWidth == 0)
        return;
    const double scale = double(std::abs(picture.width())) / double(modelWidth);
    // With model.left -100 and a scale of 2, x = -50 gives 100.5, cut to 100, then 101.
    const auto px = [&](int x) {
        return int(std::trunc(double(x - model.left) * scale + 0.5)) + 1;
    };
    // Model y runs up and picture y down, hence the reversed sign. The scale from the widths
    // serves both axes.
    const auto py = [&](int y) { return int(std::trunc(0.5 - double(y - model.top) * scale)) + 1; };
    const QString linkTemplate = attrMode ? QString() : linkTemplateText();
    const Point anchor = m_extent.topLeft();
    // Each counter advances only on its own kind of symbol, so the indices match rows() and
    // columns() even when the two are mixed in the element list.
    int row = 0;
    int column = 0;
    for (CObj *element : m_elements) {
        auto *symbol = dynamic_cast<CDiagRelCol *>(element);
        if (!symbol)
            continue;
        std::vector<int> values;
        if (symbol->m_isColumn) {
            const std::array<Point, 4> p = ColumnHeaderPolygon(column++, anchor.x, anchor.y);
            for (const Point &corner : p) {
                values.push_back(px(corner.x));
                values.push_back(py(corner.y));
            }
            shapes.append(QStringLiteral("poly"));
        } else {
            const Rect r = RowHeaderRect(row++, anchor.x);
            values = {px(r.left), py(r.top), px(r.right), py(r.bottom)};
            shapes.append(QStringLiteral("rect"));
        }
        // This can be null; the link callback then receives null, and attrMode writes an empty
        // objtype and the number 0.
        CDict *element2 = symbol->GetShownElement();
        if (!attrMode) {
            QStringList texts;
            for (int v : values)
                texts.append(QString::number(v));
            coords.append(texts.join(QLatin1Char(',')));
            // Without a callback every area gets the same unfilled template.
            links.append(linkText ? linkText(linkTemplate, element2) : linkTemplate);
            continue;
        }
        static const char *const names[4] = {"left", "top", "right", "bottom"};
        static const char *const further[4] = {"right", "bottom", "left", "top"};
        QString text;
        const auto attribute = [&text](const QString &name, const QString &v) {
            text += QStringLiteral(" dg_") + name + QStringLiteral("=\"") + v + QLatin1Char('"');
        };
        // Names go by position, not by meaning. A rect uses the first four; a polygon's eight
        // values continue with botright, botbottom, botleft and bottop. Its dg_bottom is therefore
        // the y of the top-right corner.
        for (size_t i = 0; i < values.size(); ++i) {
            const QString name = i < 4 ? QLatin1String(names[i])
                                       : QStringLiteral("bot") + QLatin1String(further[i - 4]);
            attribute(name, QString::number(values[i]));
        }
        const CObjType *type = element2 ? element2->type() : nullptr;
        attribute(QStringLiteral("objtype"), type ? type->m_codeShort : QString());
        const auto *obj = dynamic_cast<const CDictObj *>(element2);
        attribute(QStringLiteral("extid_num"), QString::number(obj ? obj->m_number : 0));
        coords.append(text);
    }
}
