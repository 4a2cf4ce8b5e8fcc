// The delete dialog's execution: the clipboard step, the deletion or drop
// in one undo transaction, and the log of what was deleted.
#include "CDlgDelete.h"

#include "CDiagObj.h"
#include "CDiagRelLine.h"
#include "CDiagRelRect.h"
#include "CDictVw.h"
#include "PasteObjects.h"
#include "ProgramClipboard.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "COutputBar.h"
#include "NumberedMessages.h"

#include <AtrId.h>
#include <CommandId.h>
#include <Prompt.h>
#include <Variant.h>

#include <algorithm>
#include <deque>

namespace {

constexpr int FlowObjectType2 = 41;

bool contains(const std::deque<CObj *> &list, const CObj *obj)
{
    return std::find(list.begin(), list.end(), obj) != list.end();
}

// Returns the diagram whose root this symbol shows, or null. deleteElements then sets the
// diagram's root to 0 in place of deleting the symbol.
CDiagObj *generatedDiagramRootedBy(CObj *element)
{
    auto *rect = dynamic_cast<CDiagRelRect *>(element);
    auto *diagram = rect ? dynamic_cast<CDiagObj *>(rect->GetHoldingView()) : nullptr;
    const auto *type = diagram ? dynamic_cast<const CDictVwObjType *>(diagram->type()) : nullptr;
    if (type && type->IsGenKind1Or2() && diagram->root()
        && rect->GetShownElement() == diagram->root())
        return diagram;
    return nullptr;
}

} // namespace

// Works through the elements as a queue, because deleting one may take others along and a line
// without a relation may add new ones. m_elements is emptied first, so the dialog keeps no
// pointers to deleted objects.
bool CDlgDelete::deleteElements()
{
    std::deque<CObj *> list(m_elements.begin(), m_elements.end());
    m_elements.clear();
    while (!list.empty()) {
        CObj *element = list.front();
        list.pop_front();
        // Gone already with an element deleted before it.
        if (!element || !m_doc->ContainsObj(element))
            continue;
        if (auto *view = dynamic_cast<CDictVwObj *>(element)) {
            // The open view is closed while its object still exists.
            CDictVw::CloseViewOf(view);
            element->Delete(CObj::DeleteUndo, m_doc);
            continue;
        }
        if (element->isKindOf(CDictObj::staticClass())
            || element->isKindOf(CDictRel::staticClass())) {
            // A relation takes its own object (a participation's, a flow's)
            // along, as it does when one of its ends is deleted.
            element->Delete(CObj::DeleteUndo, m_doc, element->isKindOf(CDictRel::staticClass()));
            continue;
        }
        if (!element->GetHoldingView())
            continue; // not something this dialog deletes
        CObj *shown = element->GetShownElement();
        // Deletes the shown element in place of the symbol. The check against the document skips
        // one that an earlier deletion already took.
        if (m_alsoDict && shown && m_doc->ContainsObj(shown)) {
            shown->Delete(CObj::DeleteUndo, m_doc);
            continue;
        }
        if (CDiagObj *diagram = generatedDiagramRootedBy(element)) {
            // The regeneration removes the symbol.
            diagram->SetAtrValue(CObj::SetUndo, m_doc, ObjAtr(diagram, AtrId::Root),
                                 Variant::fromLong(0));
            continue;
        }
        auto *line = dynamic_cast<CDiagRelLine *>(element);
        if (line && !shown) {
            // A line without its own relation joins others into a chain: the
            // relations of the lines chained to it go too.
            std::vector<CDiagRel *> chain;
            // The chain has to be collected before the line itself is deleted below.
            line->CollectSubtree(1000, chain);
            for (CDiagRel *symbol : chain) {
                // Only lines with a relation of their own are queued, and those already waiting
                // are not queued twice. They go to the back and take the same path as selected
                // symbols, so m_alsoDict decides for them too whether the relation or just the
                // symbol goes.
                if (symbol->IsLineSymbol() && symbol->GetShownElement() && !contains(list, symbol))
                    list.push_back(symbol);
            }
        }
        element->Delete(CObj::DeleteUndo, m_doc);
    }
    return true;
}

// Copying changes nothing in the document, so it skips the busy check and needs no transaction. A
// cut is a copy followed by a removal.
bool CDlgDelete::ExecuteDelete()
{
    const bool copy = m_command == CommandId::EditCopy;
    const bool cut = m_command == CommandId::EditCut;
    const bool remove = cut || m_command == CommandId::EditClear;
    const bool drop = m_command == CmdDrop || m_command == CmdDropAlt;
    if (!copy && m_doc->IsBusyWithFunction()) {
        Prompt::current().messageBox(
            QStringLiteral("A backgroundprocess is still busy! Nothing has been deleted."),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    // Has to come before the deletion, which empties m_elements and removes the objects to be
    // copied.
    if (copy || cut)
        ProgramClipboard::copy(m_doc, m_elements, m_format);
    if (copy)
        return true;
    UndoTransaction trx(m_doc);
    if (trx.refused())
        return false;
    bool done = true;
    try {
        if (drop) {
            done = executeDrop();
        } else if (remove && !m_elements.empty()) {
            done = deleteElements();
        }
    } catch (...) {
        trx.undoOwn();
        ShowMsg(41);
        return false;
    }
    // A refusal without an exception is rolled back as well, so a half-done drop leaves no trace,
    // but here no message is shown.
    if (!done) {
        trx.undoOwn();
        return false;
    }
    trx.end();
    // The log follows the end of the transaction and finds the deleted objects by its id. It also
    // needs m_ask, so a run without the dialog writes none even with m_showLog set.
    if (remove && m_ask && m_showLog)
        writeLog(trx.id());
    return true;
}

// A drop on a flow object without a relation type fills one end of the flow's relation; anything
// else is pasted. An empty drop counts as success.
bool CDlgDelete::executeDrop()
{
    if (m_elements.empty())
        return true;
    const int32_t targetType = m_dropTarget ? m_dropTarget->typeId() : 0;
    if (m_dropTarget && !m_relType
        && (targetType == TypeId::FlowObject || targetType == FlowObjectType2)) {
        auto *flow = dynamic_cast<CDictObj *>(m_dropTarget);
        CDictRel *rel = flow && !flow->m_carried.empty() ? flow->m_carried.front() : nullptr;
        if (!rel)
            return false;
        // If the relation has a source, the dropped element becomes its target, otherwise its
        // source. A result of 0 from SetAtrValue counts as failure and makes ExecuteDelete roll
        // back.
        const int32_t end = rel->m_source ? AtrId::Target : AtrId::Source;
        return rel->SetAtrValue(CObj::SetUndo, m_doc, ObjAtr(rel, end),
                                Variant::fromLong(m_elements.front()->id()))
               != 0;
    }
    PasteRequest paste;
    paste.held = m_elements;
    paste.target = m_doc;
    paste.relationEnd = m_dropTarget;
    paste.relationType = m_relType;
    paste.direction = m_direction;
    return PasteObjects(m_dropSource ? m_dropSource : m_doc, paste);
}

// Without an output bar no log is written; the deletion is already complete and stands.
void CDlgDelete::writeLog(int32_t trxId)
{
    COutputBar *bar = BeginBusyFunction(QString(), BusyOptions{});
    if (!bar)
        return;
    const QString caption = QStringLiteral("Log of Delete-actions");
    bar->SetCaption(caption);
    bar->AddLine(caption + QStringLiteral(" is started!"), 1);
    bar->SetRunning();
    m_doc->LogDeletedObjects(bar, trxId);
    bar->EndBusy();
    bar->AddLine(caption + QStringLiteral(" is finished!"), 1);
}
