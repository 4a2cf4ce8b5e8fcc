// The rows, columns and cell texts of a matrix.

#include "CMatObj.h"

#include "CDiagRelCol.h"
#include "MatrixSelection.h"

#include "CAtrType.h"
#include "CAtrTypeVal.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CObjType.h"

#include "VarConv.h"

#include <algorithm>
#include <cmath>

namespace {
// Elements that are not CDiagRelCol are skipped and element-list order is kept, so a position in
// the result is the row or column index that CellRect, Draw and the image map work with.
std::vector<CDiagRelCol *> headers(const std::vector<CObj *> &elements, bool columns)
{
    std::vector<CDiagRelCol *> out;
    for (CObj *element : elements) {
        auto *col = dynamic_cast<CDiagRelCol *>(element);
        if (col && (col->m_isColumn != 0) == columns)
            out.push_back(col);
    }
    return out;
}

// An object without a type, or a matrix whose row or column type is unset, fits nothing.
bool fits(const CObj *obj, const CObjType *type)
{
    if (!obj || !type || !obj->type())
        return false;
    return obj->type() == type || obj->type()->IncludesType(type);
}

// A missing value returns before the number lookup, and its empty text makes GetCellLines fall
// back to the matrix's own reference texts.
QString shownText(const CAtrType *atr, const Variant &value)
{
    if (atr->showsDomainTexts()) {
        if (value.isEmpty() || value.type() == VT_NULL)
            return QString();
        int32_t number = 0;
        VarToLong(value, number);
        return GetAtrTypeValText(atr, atr->FindValByNum(number));
    }
    return VarToString(value);
}
} // namespace

std::vector<CDiagRelCol *> CMatObj::rows() const
{
    return headers(m_elements, false);
}

std::vector<CDiagRelCol *> CMatObj::columns() const
{
    return headers(m_elements, true);
}

bool CMatObj::FitsRow(const CObj *obj) const
{
    return fits(obj, m_rowType);
}

bool CMatObj::FitsColumn(const CObj *obj) const
{
    return fits(obj, m_colType);
}

// The selection attribute is not tested here, so a relation can pass and still get no line from
// GetCellLines.
bool CMatObj::ShowsRelation(const CDictRel *rel) const
{
    if (!rel || !rel->m_source || !rel->m_target)
        return false;
    if (m_relType && rel->type() != m_relType)
        return false;
    return (FitsRow(rel->m_source) && FitsColumn(rel->m_target))
           || (FitsRow(rel->m_target) && FitsColumn(rel->m_source));
}

CDictRel *CMatObj::GetCellLines(QStringList &lines, const CDictObj *column, const CDictObj *row,
                                double fraction, std::vector<CDictRel *> *relations) const
{
    lines.clear();
    std::vector<CDictRel *> found;
    if (!column || !row)
        return nullptr;
    // Adds one relation to the cell, or drops it. Attributes and the name are read from the
    // intermediate object when the relation has one, otherwise from the relation itself. Without a
    // relation type, the selection and show attributes play no part.
    const auto consider = [&](CDictRel *rel, bool references) {
        const CDict *holder =
            rel->m_intermediate ? static_cast<const CDict *>(rel->m_intermediate) : rel;
        QString text;
        if (m_relType) {
            if (rel->type() != m_relType)
                return;
            if (m_selAtr && !m_selValue.isEmpty() && m_selValue.type() != VT_NULL) {
                Variant held;
                holder->GetAtrValue(m_selAtr, held);
                if (!MatrixSelectionMatches(m_selAtr, held, m_selValue))
                    return;
            }
            if (m_showAtr) {
                Variant shown;
                holder->GetAtrValue(m_showAtr, shown);
                text = shownText(m_showAtr, shown);
            }
        }
        // The direction is seen from the row object: m_refText for its outgoing relations,
        // m_refByText for its incoming ones.
        if (text.isEmpty())
            text = references ? m_refText : m_refByText;
        const QString line = text + QLatin1Char('\n') + holder->GetDisplayName(3);
        // Sorted, case-sensitively; equal lines keep their order of discovery.
        const auto at = std::upper_bound(lines.begin(), lines.end(), line);
        // The index is taken before the insert, which may invalidate the iterator. Using it for
        // both lists keeps line k and relation k together.
        const auto index = at - lines.begin();
        lines.insert(at, line);
        found.insert(found.begin() + index, rel);
    };
    for (CDictRel *rel : row->m_outgoing) {
        if (rel && rel->m_target == column)
            consider(rel, true);
    }
    for (CDictRel *rel : row->m_incoming) {
        if (rel && rel->m_source == column)
            consider(rel, false);
    }
    if (relations)
        *relations = found;
    if (found.empty())
        return nullptr;
    // With three relations, 0.5 gives 1.5 and so index 1, while 1.0 gives 3 and is held at the
    // last index, 2. Negative or non-finite fractions pick the first.
    const double f = std::isfinite(fraction) ? std::max(0.0, fraction) : 0.0;
    const size_t index = std::min(found.size() - 1, size_t(double(found.size()) * f));
    return found[index];
}
