// The diagram editor's Delete, Copy, Cut and Paste, and Insert New Object
// (which has no server on this platform).
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRelOle.h"
#include "CDiagRelRect.h"
#include "CDiagRelSim.h"
#include "PasteObjects.h"
#include "ProgramClipboard.h"

#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CProjDoc.h"
#include "TypeId.h"

#include "StatusSink.h"

#include <CmdUI.h>
#include <CommandId.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace {

// Decides when the edit commands apply and carries them out, on the text of the in-place editor
// while one is open and otherwise on the selected symbols. Delete, Copy and Cut share one path
// through the document's delete dialog, told apart by command and format. Paste takes the symbols
// held by ProgramClipboard, after heldPasteRefusal has checked them against this diagram. The same
// check runs again after a copy, to tell the user in the status bar why Paste is unavailable.
// Changes to the diagram end by passing a selected symbol, or the diagram, to SyncProps.
bool isOle(const CDiagRel *symbol)
{
    return symbol->isKindOf(CDiagRelOle::staticClass());
}

// A rectangle that may be copied: not of element type 87, not the root.
bool copyableRect(const CDiagRel *symbol, const CDiagObj *diagram)
{
    const auto *rect = dynamic_cast<const CDiagRelRect *>(symbol);
    if (!rect)
        return false;
    // A rectangle that shows no element passes both tests below and counts as copyable.
    const CObj *shown = rect->GetShownElement();
    if (shown && shown->typeId() == TypeId::TextBlock)
        return false;
    return !(diagram && shown && shown == diagram->root());
}

} // namespace

bool CDiagVw::canCopySelection() const
{
    if (m_textEditor)
        return m_textEditor->hasSelectedText();
    const CDiagObj *diag = diagram();
    if (!diag)
        return false;
    // Nothing selected stands for the whole diagram, and so does everything selected; the limits
    // on single symbols, which rule out lines and the root, are then skipped.
    if (m_selection.empty() || m_selection.size() == diag->symbols().size())
        return true;
    for (const auto &entry : m_selection) {
        if (!isOle(entry->symbol) && !copyableRect(entry->symbol, diag))
            return false;
    }
    return true;
}

bool CDiagVw::canCutSelection() const
{
    if (m_textEditor)
        return m_textEditor->hasSelectedText() && !isReadOnly();
    if (isReadOnly() || m_selection.empty())
        return false;
    for (const auto &entry : m_selection) {
        if (isOle(entry->symbol))
            continue;
        // The cast may give null, but copyableRect is tested first and is false for anything but a
        // rectangle, so rect is only used when valid. A rectangle with a line attached in any of
        // the three lists cannot be cut.
        const auto *rect = dynamic_cast<const CDiagRelRect *>(entry->symbol);
        if (!copyableRect(entry->symbol, diagram()) || !rect->m_outgoing.empty()
            || !rect->m_incoming.empty() || !rect->m_thirdLines.empty())
            return false;
    }
    return true;
}

bool CDiagVw::canPasteHeld() const
{
    // While text is edited, Paste depends on the system clipboard holding text, not on the held
    // symbols.
    if (m_textEditor) {
        const QClipboard *clipboard = QGuiApplication::clipboard();
        return clipboard && clipboard->mimeData() && clipboard->mimeData()->hasText();
    }
    const CDiagObj *diag = diagram();
    // Held symbols of another open project come over with copies of their
    // objects.
    if (isReadOnly() || !diag || !ProgramClipboard::clipboardOffersHeldList()
        || !ProgramClipboard::heldDocument())
        return false;
    return heldPasteRefusal().isEmpty();
}

namespace {

// Whether the object is tied to the root by a relation of type 5 or 7 that
// starts at the root.
bool tiedToRoot(const CObj *shown, const CDictObj *root)
{
    // Null and elements that are not a CDictObj count as not tied. Only incoming relations are
    // looked at, so one running from the object to the root does not count.
    const auto *obj = dynamic_cast<const CDictObj *>(shown);
    if (!obj)
        return false;
    return std::any_of(obj->m_incoming.begin(), obj->m_incoming.end(), [root](const CDictRel *rel) {
        return rel->m_source == root
               && (rel->typeId() == TypeId::UnitHierarchy
                   || rel->typeId() == TypeId::ActivityHierarchy);
    });
}

// Accepts null because the messages below may name a symbol's element before it has been checked
// for existence.
QString nameOf(const CObj *element)
{
    return element ? element->GetDisplayName(0) : QString();
}
} // namespace

QString CDiagVw::heldPasteRefusal() const
{
    const CDiagObj *diag = diagram();
    const CProjDoc *source = ProgramClipboard::heldDocument();
    const std::vector<int32_t> &ids = ProgramClipboard::heldIds();
    const std::vector<CObj *> held = ProgramClipboard::heldElements();
    // An empty answer means pasting is allowed, so ids whose elements are gone leave Paste
    // enabled. The null diagram also lands here, which is why canPasteHeld tests for it
    // beforehand.
    if (!diag || !source || held.empty())
        return ids.empty() ? QStringLiteral("Nothing is held to paste.")
                           : QString(); // gone since: the paste says why
    // The first held symbol that fails a test decides the message, so the order of the tests
    // decides which reason the user reads.
    for (size_t i = 0; i < held.size(); ++i) {
        const CObj *element = held[i];
        // Embedded and simple symbols go anywhere.
        if (element->isKindOf(CDiagRelOle::staticClass())
            || element->isKindOf(CDiagRelSim::staticClass()))
            continue;
        const auto *rect = dynamic_cast<const CDiagRelRect *>(element);
        if (!rect)
            return QStringLiteral("Only objects' symbols can be pasted on a diagram.");
        // A symbol without a holding view is traced through its stored diagram id, looked up in
        // the source document rather than in this one.
        const CObj *holderObj = rect->GetHoldingView();
        if (!holderObj)
            holderObj = source->FindObjInListById(rect->storedDiagramId());
        const auto *holder = dynamic_cast<const CDiagObj *>(holderObj);
        if (!holder || holder->type() != diag->type())
            return QStringLiteral("The copied symbols come from a diagram of another type.");
        const CObj *shown = rect->GetShownElement();
        const auto *symbolType = dynamic_cast<const CDiagRelType *>(rect->type());
        // Only kinds below 2 are limited to one symbol per diagram; others may be pasted beside
        // themselves.
        if (symbolType && symbolType->m_kind < 2) {
            if (diag->IndexOfElement(rect) >= 0)
                return QStringLiteral("'%1' is on this diagram already: paste it on another "
                                      "diagram of this type.")
                    .arg(nameOf(shown));
            // Looking only behind position i is enough: with A, B, A held, the first A finds the
            // one at index 2.
            if (std::find(held.begin() + long(i) + 1, held.end(), element) != held.end())
                return QStringLiteral("'%1' is held twice.").arg(nameOf(shown));
        }
        if (!shown || !source->ContainsObj(shown))
            return QStringLiteral("A copied object no longer exists.");
        const CDictObj *root = holder->root();
        const int32_t holderType = holder->typeId();
        // The root is that of the diagram the symbol came from, not of this one. Both names go
        // into a single arg call, so a "%2" inside the first name is not replaced by the second.
        if (root
            && (holderType == TypeId::FlowDiagram || holderType == TypeId::CommunicationDiagram)
            && !tiedToRoot(shown, root))
            return QStringLiteral("'%1' has no relation from the root '%2'.")
                .arg(nameOf(shown), nameOf(root));
    }
    return QString();
}

void CDiagVw::OnEditDelete(int command)
{
    CProjDoc *doc = projDoc();
    std::vector<CObj *> elements;
    for (CDiagRel *symbol : GetSelectedSymbols())
        elements.push_back(symbol);
    // Only Copy falls back to the diagram; for Delete and Cut the list stays empty, so they cannot
    // take the diagram itself.
    if (command == CommandId::EditCopy && elements.empty())
        elements.push_back(diagram());
    const QString format =
        command == CommandId::EditClear ? QString() : ProgramClipboard::objListFormat();
    doc->DeleteWithDialog(elements, command, format);
    if (command == CommandId::EditCopy) {
        // Copied symbols that cannot come back here: the status bar says
        // why Paste stays greyed.
        const QString refusal =
            ProgramClipboard::clipboardOffersHeldList() && ProgramClipboard::heldDocument() == doc
                ? heldPasteRefusal()
                : QString();
        // No notice is given when the diagram itself was copied, since the refusal concerns single
        // symbols.
        if (!refusal.isEmpty() && !elements.empty() && elements.front() != diagram()) {
            if (StatusSink *sink = StatusSink::current()) {
                sink->setStatusText(QStringLiteral("Copied; Paste is not possible here: ")
                                    + refusal);
                sink->restoreIdleTextLater();
            }
        }
        return;
    }
    RefreshTrackers();
    viewport()->update();
    const std::vector<CDiagRel *> left = GetSelectedSymbols();
    // The cast gives both branches the common type CObj, which the conditional needs. The first
    // symbol still selected is passed on, or the diagram when none is.
    doc->SyncProps(left.empty() ? static_cast<CObj *>(diagram()) : left.front());
}

void CDiagVw::OnEditPaste()
{
    CProjDoc *doc = projDoc();
    // When the paste fails or is refused, neither the view nor SyncProps is touched.
    if (!PasteHeldObjects(doc, diagram(), this))
        return;
    viewport()->update();
    const std::vector<CDiagRel *> left = GetSelectedSymbols();
    doc->SyncProps(left.empty() ? static_cast<CObj *>(diagram()) : left.back());
}

void CDiagVw::registerClipboardCommands()
{
    // Uses the editor without a null test, so the handlers below call it only after finding one
    // open. They hold copies of it because they outlive this function.
    const auto toEditor = [this](int command) {
        switch (command) {
        case CommandId::EditClear:
            m_textEditor->del();
            break;
        case CommandId::EditCopy:
            m_textEditor->copy();
            break;
        case CommandId::EditCut:
            m_textEditor->cut();
            break;
        default:
            m_textEditor->paste();
            break;
        }
    };
    onGuardedCommand(
        CommandId::EditCopy, [this] { return canCopySelection(); },
        [this, toEditor] {
            if (m_textEditor)
                toEditor(CommandId::EditCopy);
            else
                OnEditDelete(CommandId::EditCopy);
        });
    onGuardedCommand(
        CommandId::EditCut, [this] { return canCutSelection(); },
        [this, toEditor] {
            if (m_textEditor)
                toEditor(CommandId::EditCut);
            else
                OnEditDelete(CommandId::EditCut);
        });
    // With an editor open, Delete is enabled even when no text is selected, unlike Copy and Cut.
    onGuardedCommand(
        CommandId::EditClear,
        [this] { return m_textEditor ? true : !isReadOnly() && !m_selection.empty(); },
        [this, toEditor] {
            if (m_textEditor)
                toEditor(CommandId::EditClear);
            else
                OnEditDelete(CommandId::EditClear);
        });
    onGuardedCommand(
        CommandId::EditPaste, [this] { return canPasteHeld(); },
        [this, toEditor] {
            if (m_textEditor)
                toEditor(CommandId::EditPaste);
            else
                OnEditPaste();
        });
    // Embedding objects of other programs needs a server this platform lacks.
    onUpdate(CommandId::OleInsertNew, [](CmdUI &ui) { ui.enable(false); });
}
