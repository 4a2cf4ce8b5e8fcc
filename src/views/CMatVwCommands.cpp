// The matrix editor's commands: add rows, columns and relations, sort,
// compact, properties and the synchronised selection.

#include "CMatVw.h"
#include "MessageIds.h"

#include "CDiagRelCol.h"
#include "CMatObj.h"

#include <CDlgRelType.h>
#include <ViewHint.h>

#include "AtrId.h"
#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "ObjLookups.h"
#include "SelObjRequest.h"
#include "TypeDictionary.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "AppHelp.h"
#include "NumberedMessages.h"

#include "CmdUI.h"

#include <algorithm>

namespace {
enum : uint32_t {
    MsgRelationAdded = 105
};

// A null object, a null type or an object without a type does not fit; otherwise the type must be
// the same or be included by the object's type.
bool fitsType(const CObj *obj, const CObjType *type)
{
    return obj && type && obj->type() && (obj->type() == type || obj->type()->IncludesType(type));
}

} // namespace

// Also requires a matrix, which is why the guarded conditions and handlers below use matrix()
// without testing it again.
bool CMatVw::writable() const
{
    const CProjDoc *doc = projDoc();
    return doc && !doc->IsReadOnly() && matrix();
}

// Called from the constructor, before a matrix is set. The conditions and handlers therefore
// capture the view and look up project, matrix and selection when they run.
void CMatVw::registerCommands()
{
    const auto always = [](CmdUI &ui) { ui.enable(); };
    onCommand(CmdProperties, [this] {
        if (CProjDoc *doc = projDoc())
            doc->ShowProps(GetCurrentObject());
    });
    onUpdate(CmdProperties, always);
    onCommand(CmdSyncSelection, [this] { OnSyncSelection(); });
    onUpdate(CmdSyncSelection, always);
    onCommand(CmdHelp, [] { AppHelp::WinHelp(HelpContext, AppHelp::Index); });
    onUpdate(CmdHelp, always);

    onGuardedCommand(
        CmdAddColumn, [this] { return writable(); }, [this] { OnAddHeader(true); });
    onGuardedCommand(
        CmdAddRow, [this] { return writable(); }, [this] { OnAddHeader(false); });
    onGuardedCommand(
        CmdAddRelation, [this] { return writable() && m_curRowObj && m_curColObj; },
        [this] { OnAddRelation(); });
    onGuardedCommand(
        CmdAddNew, [this] { return writable() && (m_curRowObj || m_curColObj); },
        [this] {
            // A full cell gets a relation; a single current header gets another header of its own
            // kind.
            if (m_curRowObj && m_curColObj)
                OnAddRelation();
            else
                OnAddHeader(m_curColObj != nullptr);
        });
    onGuardedCommand(
        CmdSortRows, [this] { return writable() && !matrix()->rows().empty(); },
        [this] { OnSort(false); });
    onGuardedCommand(
        CmdSortColumns, [this] { return writable() && !matrix()->columns().empty(); },
        [this] { OnSort(true); });
    // True when exactly one of row and column is current. With a cell current both are set, and
    // the sort would not know which dimension is meant.
    const auto oneDimension = [this] {
        return writable() && ((m_curRowObj != nullptr) != (m_curColObj != nullptr));
    };
    onGuardedCommand(CmdSortAscending, oneDimension, [this] {
        (m_curColObj ? m_colSortDescending : m_rowSortDescending) = false;
        // OnSort reads the direction flag and then flips it. After an ascending sort of the rows
        // the flag is therefore true, and the next CmdSortRows sorts them descending.
        OnSort(m_curColObj != nullptr);
    });
    onGuardedCommand(CmdSortDescending, oneDimension, [this] {
        (m_curColObj ? m_colSortDescending : m_rowSortDescending) = true;
        OnSort(m_curColObj != nullptr);
    });
    // Delete and Copy go through the project's delete dialog: the cell's
    // relation, or the one current row or column symbol.
    onGuardedCommand(
        CmdDelete,
        [this] {
            return writable()
                   && (m_curRel || ((m_curRowSym != nullptr) != (m_curColSym != nullptr)));
        },
        [this] { OnDelete(); });
    // Goes through the same dialog call as Delete but with CmdCopy, and does not ask for a
    // writable project. With nothing else current it is given the matrix itself.
    onCommand(CmdCopy, [this] {
        CProjDoc *doc = projDoc();
        if (CObj *obj = GetCurrentObject(); doc && obj)
            doc->DeleteWithDialog({obj}, CmdCopy);
    });
    onUpdate(CmdCopy, always);
    // Compacting deletes rows or columns: both need a writable project.
    onGuardedCommand(
        CmdCompactRows, [this] { return writable() && !matrix()->rows().empty(); },
        [this] { OnCompact(false); });
    onGuardedCommand(
        CmdCompactColumns, [this] { return writable() && !matrix()->columns().empty(); },
        [this] { OnCompact(true); });
}

void CMatVw::OnDelete()
{
    CProjDoc *doc = projDoc();
    // For a header the symbol is passed, not the object it shows. A current relation comes first,
    // since a cell also has both symbols set.
    CObj *element = m_curRel ? static_cast<CObj *>(m_curRel)
                             : static_cast<CObj *>(m_curColSym ? m_curColSym : m_curRowSym);
    if (!doc || !element)
        return;
    if (doc->DeleteWithDialog({element}, CmdDelete) != 1)
        return;
    // The current pointers may refer to what was just deleted, so they are dropped before the
    // refresh looks at them.
    clearCurrent();
    OnUpdate(this, HintAll, nullptr);
}

void CMatVw::OnAddHeader(bool column)
{
    CProjDoc *doc = projDoc();
    CMatObj *mat = matrix();
    CObjType *type = column ? mat->colType() : mat->rowType();
    if (!type)
        return;
    // Opened before the prompt, so that an object created there and its new header make up one
    // undo step.
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    ResetMsg();
    SelObjRequest request;
    request.allowedTypes.push_back(type);
    // Objects that already have a header in this dimension are excluded from the choice, which
    // keeps each of them to one row or column.
    for (const CDiagRelCol *symbol : column ? mat->columns() : mat->rows())
        request.excludedList.push_back(symbol->GetShownElement());
    int status = type->m_typeCode == 3 ? SelObjRequest::ExistingOnly : SelObjRequest::NewOrExisting;
    CDictObj *obj = PromptNewDictObj(doc, true, &status, type, &request);
    if (!obj) {
        // Without an object the step is taken back, and a message collected since ResetMsg is
        // shown.
        trx.undoOwn();
        ShowPendingMsg();
        return;
    }
    auto *symbol = new CDiagRelCol(doc, FindObjTypeById(TypeId::MatrixCell), column, mat, obj);
    // The new header goes beside the current one of its kind, on the side given by the last header
    // click. The current symbol is null when no header of that kind is selected.
    placeBeside(symbol, column ? m_curColSym : m_curRowSym, m_insertBefore);
    trx.end();
    recomputeIndices();
    OnUpdate(this, HintAll, nullptr);
}

void CMatVw::OnAddRelation()
{
    CProjDoc *doc = projDoc();
    CMatObj *mat = matrix();
    auto *relType = dynamic_cast<CDictRelType *>(mat->relType());
    bool forward = true;
    if (relType) {
        // The row is the source only if both ends fit that way round. For a relation type from A
        // to B, a row of type B and a column of type A give false, so the column object becomes
        // the source below.
        forward = fitsType(m_curRowObj, relType->m_ref) && fitsType(m_curColObj, relType->m_isRef);
    } else {
        // Without a relation type of its own the user picks the type and
        // direction of a relation between the two objects.
        CDlgRelType dialog(window());
        dialog.m_pSource = m_curRowObj;
        dialog.m_pTarget = m_curColObj;
        if (dialog.DoModal() != QDialog::Accepted || !dialog.m_pResult)
            return;
        relType = dialog.m_pResult;
        forward = dialog.m_bOutgoing != 0;
    }
    CDictObj *source = forward ? m_curRowObj : m_curColObj;
    CDictObj *target = forward ? m_curColObj : m_curRowObj;
    // Starts only after the type dialog has closed, so cancelling there leaves no transaction to
    // undo.
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    ResetMsg();
    if (!ValidateNewRel(doc, source, 1, target, relType, nullptr, false)) {
        trx.undoOwn();
        ShowPendingMsg();
        return;
    }
    auto *rel = new CDictRel(doc, relType, nullptr, source, target);
    // A filtered matrix shows the new relation only when it carries the value.
    const CAtrType *sel = mat->selAtr();
    if (sel && sel->m_lovType != CAtrType::LovNone && mat->m_selValue.type() == VT_I4) {
        // When the relation has an intermediate object, the filter value is stored on that object
        // instead of on the relation.
        CDict *holder = rel->m_intermediate ? static_cast<CDict *>(rel->m_intermediate) : rel;
        holder->SetAtrValue(CObj::SetUndo, doc, sel, mat->m_selValue);
    }
    trx.end();
    m_curRel = rel;
    doc->SyncProps(rel);
    ShowMsg1(MsgRelationAdded, Variant::fromString(rel->GetDisplayName(3)));
    OnUpdate(this, HintAll, nullptr);
}

void CMatVw::OnSort(bool columns)
{
    CProjDoc *doc = projDoc();
    CMatObj *mat = matrix();
    // This is a copy, so the lookup below keeps working on the old order while the z-orders
    // change. Symbols that show no object are left out of the sort and keep their z-order.
    const std::vector<CDiagRelCol *> symbols = columns ? mat->columns() : mat->rows();
    std::vector<CObj *> objects;
    for (CDiagRelCol *symbol : symbols) {
        if (symbol->GetShownElement())
            objects.push_back(symbol->GetShownElement());
    }
    std::vector<CObj *> sorted;
    SortObjList(objects, sorted, true);
    bool &descending = columns ? m_colSortDescending : m_rowSortDescending;
    if (descending)
        std::reverse(sorted.begin(), sorted.end());
    // Headers in that order already: nothing to store, and no empty step
    // for Undo to eat; the next sort goes the other way all the same.
    if (sorted == objects) {
        descending = !descending;
        return;
    }
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    // Flipped only after the transaction is accepted; a refused sort leaves the direction for the
    // next attempt.
    descending = !descending;
    // Each symbol in turn goes to the front of its kind: the order of the
    // other kind stays as it is.
    int index = 0;
    // Positions are numbered from 0 in sorted order: headers C, A, B sorted ascending give A 0, B
    // 1 and C 2. An object whose symbol has no z-order attribute still uses up its number.
    for (CObj *obj : sorted) {
        const auto it = std::find_if(symbols.begin(), symbols.end(), [obj](const CDiagRelCol *s) {
            return s->GetShownElement() == obj;
        });
        if (it == symbols.end())
            continue;
        if (const CAtrType *atr = ObjAtr(*it, AtrId::ZOrder))
            (*it)->SetAtrValue(CObj::SetUndo, doc, atr, Variant::fromLong(index));
        ++index;
    }
    trx.end();
    OnUpdate(this, HintAll, nullptr);
}

// A header counts as empty when its cells have no lines against any header of the other dimension.
// The search stops at the first filled cell, but an empty header costs one GetCellLines call per
// header opposite. If the other dimension has no headers, every header here counts as empty and is
// offered for deletion.
void CMatVw::OnCompact(bool columns)
{
    CProjDoc *doc = projDoc();
    CMatObj *mat = matrix();
    const std::vector<CDiagRelCol *> own = columns ? mat->columns() : mat->rows();
    const std::vector<CDiagRelCol *> other = columns ? mat->rows() : mat->columns();
    std::vector<CDiagRelCol *> empty;
    for (CDiagRelCol *symbol : own) {
        const auto *obj = dynamic_cast<const CDictObj *>(symbol->GetShownElement());
        const bool used = std::any_of(other.begin(), other.end(), [&](const CDiagRelCol *o) {
            const auto *otherObj = dynamic_cast<const CDictObj *>(o->GetShownElement());
            QStringList lines;
            // GetCellLines takes the column object before the row object, so the two swap places
            // with the dimension being compacted.
            mat->GetCellLines(lines, columns ? obj : otherObj, columns ? otherObj : obj, 0);
            return !lines.isEmpty();
        });
        if (!used)
            empty.push_back(symbol);
    }
    // Nothing to remove: no dialog either.
    if (empty.empty())
        return;
    if (doc->DeleteWithDialog(std::vector<CObj *>(empty.begin(), empty.end()), CmdDelete) == 1)
        clearCurrent();
    OnUpdate(this, HintAll, nullptr);
}

// Sends the current object to the project's views as a selection hint; with no header or cell
// current, that object is the matrix.
void CMatVw::OnSyncSelection()
{
    CProjDoc *doc = projDoc();
    CObj *obj = GetCurrentObject();
    if (!doc || !obj)
        return;
    // An object that stands for a relation shows the first object it links.
    if (obj->type() && obj->type()->m_typeCode == 3) {
        if (auto *dict = dynamic_cast<CDictObj *>(obj); dict && !dict->m_carried.empty())
            obj = dict->m_carried.front();
    }
    doc->UpdateAllViews(this, HintSelectObject, obj);
}
