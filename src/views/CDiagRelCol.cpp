/*
 * Keeps a matrix header's place in the element list and the matrix's counts in step. Loading,
 * restoring, adding to the document and deleting run the base class's step first and then have the
 * matrix recount, except in a clean-up. Reordering goes from SetAtrValue() with AtrZOrder to
 * moveToIndex(), which records the old index for undo; Delete() uses the same path to save the
 * position.
 */
#include "CDiagRelCol.h"

#include "CMatObj.h"

#include "CAtrType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "SymbolLinks.h"
#include "UndoTransaction.h"

#include "Archive.h"
#include "VarConv.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagRelCol, CDiagRel, 1)

CDiagRelCol::CDiagRelCol() = default;

// A null doc, matrix or object skips its own step. The insertion index is the list's size before
// the call, which makes the symbol the tail.
CDiagRelCol::CDiagRelCol(CProjDoc *doc, CObjType *type, bool column, CMatObj *matrix, CDict *object)
    : CDiagRel(doc, type)
{
    m_isColumn = column ? 1 : 0;
    if (doc)
        setId(doc->NewObjId());
    if (matrix) {
        m_pDiagram = matrix;
        matrix->InsertElement(this, int(matrix->m_elements.size()));
        matrix->RecalcCounts();
        matrix->StampModified(doc, nullptr, SetUndo);
    }
    if (object) {
        SetShownElement(object);
        SymbolLinks::AttachToElement(object, this);
    }
    if (doc)
        doc->AddObj(this);
}
CDiagRelCol::~CDiagRelCol() = default;

// Null when there is no diagram or it is of another class, so callers must test the result.
CMatObj *CDiagRelCol::matrix() const
{
    return m_pDiagram && m_pDiagram->isKindOf(CMatObj::staticClass())
               ? static_cast<CMatObj *>(m_pDiagram.get())
               : nullptr;
}

// The matrix counts its rows and columns from its element list, so every
// path that adds or removes a symbol counts it exactly once.
void CDiagRelCol::recountMatrix()
{
    if (CMatObj *mat = matrix())
        mat->RecalcCounts();
}

QString CDiagRelCol::GetDisplayName(int style) const
{
    // Placeholders stand in for a missing matrix or object, so a symbol that is not fully linked
    // still has a name.
    const QString matrixName =
        m_pDiagram ? m_pDiagram->GetDisplayName(0) : QStringLiteral("<no matrix>");
    const QString object = m_pDict ? m_pDict->GetDisplayName(0) : QStringLiteral("<no Object>");
    const QString text = (m_isColumn ? QStringLiteral("Column") : QStringLiteral("Row"))
                         + QStringLiteral(" on matrix '") + matrixName
                         + QStringLiteral("' of Object '") + object + QLatin1Char('\'');
    if (style == 2 && m_type)
        return m_type->GetTypeName(1) + QStringLiteral(" '") + text + QLatin1Char('\'');
    return text;
}

CDiagRel *CDiagRelCol::CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram)
{
    if (!target) {
        // A new copy gets its class and type here, so the base class is handed a target in either
        // case.
        auto *copy = new CDiagRelCol;
        copy->m_type = m_type;
        target = copy;
    }
    if (auto *col = dynamic_cast<CDiagRelCol *>(target))
        col->m_isColumn = m_isColumn;
    return CDiagRel::CopySymbol(doc, target, diagram);
}

void CDiagRelCol::Serialize(Archive &ar)
{
    // The flag follows the base class's data in both directions; moving it or changing its int32_t
    // type changes the archive layout.
    CDiagRel::Serialize(ar);
    if (ar.isStoring())
        ar << m_isColumn;
    else
        ar >> m_isColumn;
}

void CDiagRelCol::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    if (ar.isStoring())
        ar << m_isColumn;
    else
        ar >> m_isColumn;
}

void CDiagRelCol::LinkAfterLoad(CProjDoc *doc)
{
    // Counting waits for the base class's linking, because matrix() reads m_pDiagram.
    CDiagRel::LinkAfterLoad(doc);
    recountMatrix();
}

void CDiagRelCol::RelinkOnRestore(CProjDoc *doc)
{
    CDiagRel::RelinkOnRestore(doc);
    recountMatrix();
}

void CDiagRelCol::AddToDoc(CProjDoc *doc)
{
    CDiagRel::AddToDoc(doc);
    recountMatrix();
}

void CDiagRelCol::Delete(int mode, CProjDoc *doc, bool cascade)
{
    // Fetched now, because this object may be gone after the base call. A clean-up leaves it null,
    // so nothing is recounted.
    CMatObj *mat = mode != DeleteCleanUp ? matrix() : nullptr;
    // For the third element the recorded move is from 2 to 0, and undoing it returns the symbol to
    // index 2.
    if (mode == DeleteUndo && doc) {
        // Recorded as a move to the front, so that undo gives the row or
        // column back its place after re-inserting it.
        if (const CAtrType *atr = ObjAtr(this, AtrZOrder))
            SetAtrValue(SetUndo, doc, atr, Variant::fromLong(0));
        if (mat)
            mat->StampModified(doc, nullptr, SetUndo);
        if (m_pDict)
            m_pDict->StampModified(doc, nullptr, SetUndo);
    }
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
    if (mat)
        mat->RecalcCounts();
}

void CDiagRelCol::ResetValues()
{
    CDiagRel::ResetValues();
    // The same default as the member's initializer: a column until a flag is read or copied in.
    m_isColumn = 1;
}

int CDiagRelCol::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr)
        return CDiagRel::SetAtrValue(mode, doc, atr, value);
    // The document is passed only for SetUndo. A refused transaction leaves the value as it was
    // and reports 0, meaning no change.
    UndoTransaction trx(mode == SetUndo ? doc : nullptr, this, atr);
    if (trx.refused())
        return 0;
    int changed = 0;
    if (atr->m_id == AtrZOrder) {
        int32_t index = 0;
        VarToLong(value, index);
        changed = moveToIndex(mode, doc, atr, index);
    } else {
        changed = CDiagRel::SetAtrValue(mode, doc, atr, value);
    }
    if (changed) {
        if (CMatObj *mat = matrix())
            mat->StampModified(doc, nullptr, mode);
    }
    if (!changed)
        trx.undoOwn(); // nothing changed: no empty step to undo
    return changed;
}

int CDiagRelCol::moveToIndex(int mode, CProjDoc *doc, const CAtrType *atr, int32_t index)
{
    if (!m_pDiagram)
        return 0;
    const int self = m_pDiagram->IndexOfElement(this);
    if (self < 0)
        return 0;
    // Taken out first, the symbol lands exactly at the index (the tail past
    // the end), so the old index alone puts it back.
    const int last = int(m_pDiagram->m_elements.size()) - 1;
    // Indexes out of range are pulled in: with four elements, -1 becomes 0 and 9 becomes 3. Moving
    // element 3 to 1 records 3 as the old value; taking the symbol out again and inserting it at 3
    // restores the order.
    const int target = std::clamp(index, 0, last);
    if (target == self)
        return 0;
    return SetWithUndo(mode, doc, atr, Variant::fromLong(self), Variant::fromLong(target), [&] {
        m_pDiagram->RemoveElement(this);
        m_pDiagram->InsertElement(this, target);
    });
}
