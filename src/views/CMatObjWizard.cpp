// A new matrix set up from the new-diagram wizard's matrix page.

#include "CMatObj.h"

#include "CDiagRelCol.h"
#include "MatrixSelection.h"
#include "MatrixWizardChoices.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeId.h"

#include "VarConv.h"

#include <algorithm>

namespace {

// The objects of a source, in its order.
std::vector<CObj *> sourceObjects(const CProjDoc *doc, int source, const CDictVwObj *diagram,
                                  const std::vector<CObj *> &listed)
{
    // Neither branch that builds a list removes duplicates, and only the diagram branch checks the
    // class of what it adds. The caller filters and deduplicates whichever list it gets.
    std::vector<CObj *> out;
    switch (source) {
    case MatrixWizardChoices::ListObjects:
        return listed;
    case MatrixWizardChoices::DiagramObjects:
        if (diagram) {
            for (CObj *element : diagram->m_elements) {
                CDict *shown = element ? element->GetShownElement() : nullptr;
                if (shown && shown->isKindOf(CDictObj::staticClass()))
                    out.push_back(shown);
            }
        }
        return out;
    default:
        if (doc) {
            for (const auto &obj : doc->GetObjList())
                out.push_back(obj.get());
        }
        return out;
    }
}

} // namespace

// The choices are stored first and the headers made last, because each header symbol is
// constructed with this matrix as its owner argument.
void CMatObj::InitFromWizard(const MatrixWizardChoices &choices)
{
    setRowType(choices.rowType);
    setColType(choices.colType);
    setRelType(choices.relType);
    setSelAtr(choices.selAtr);
    setShowAtr(choices.showAtr);
    m_refText = choices.refText;
    m_refByText = choices.refByText;
    m_selValue = MatrixSelectionValue(choices.selAtr, choices.selText);
    // Only the two lowest bits are replaced. With flags of 7, column names on and row names off,
    // the result is 4 | 1 = 5.
    m_flags = (m_flags & ~3u) | (choices.colNames ? 1u : 0u) | (choices.rowNames ? 2u : 0u);
    m_colCount = 0;
    m_rowCount = 0;
    CObjType *cellType = FindObjTypeById(TypeId::MatrixCell);
    // Each object once per dimension, though a diagram may show it twice.
    const auto fill = [&](int source, const CDictVwObj *diagram, bool column) {
        std::vector<const CObj *> taken;
        for (CObj *obj : sourceObjects(m_doc, source, diagram, choices.listObjects)) {
            // A null entry fails this cast too, so it is skipped like an object of another class.
            auto *dict = dynamic_cast<CDictObj *>(obj);
            if (!dict || dynamic_cast<CDictVwObj *>(obj)
                || !(column ? FitsColumn(dict) : FitsRow(dict)))
                continue;
            // The list is new for each call of fill, so one object may still become both a row and
            // a column.
            if (std::find(taken.begin(), taken.end(), obj) != taken.end())
                continue;
            taken.push_back(obj);
            new CDiagRelCol(m_doc, cellType, column, this, dict);
        }
    };
    fill(choices.rowSource, choices.rowDiagram, false);
    fill(choices.colSource, choices.colDiagram, true);
    // The counts were zeroed above, so they are worked out once both dimensions are filled.
    RecalcCounts();
}
