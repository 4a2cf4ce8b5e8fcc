// The diagram's root object (attribute 86): setting it ties the objects on
// the diagram to the root by "is part of" relations (or, on tree diagrams,
// leaves the hierarchy to the user); clearing it unties them again.
#include "CDiagObj.h"

#include "CDiagRel.h"
#include "CDiagRelRect.h"
#include "SymbolLinks.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDiagObjType.h"
#include "CDiagRelType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"
#include "VarConv.h"

#include "Prompt.h"

#include <algorithm>

namespace {

// A diagram without a type, or whose type is no CDictVwObjType, counts as no tree; the kind test
// comes first because the static_cast is only valid after it.
bool isTreeDiagram(const CDiagObj *diagram)
{
    const CObjType *type = diagram->type();
    return type && type->isKindOf(CDictVwObjType::staticClass())
           && static_cast<const CDictVwObjType *>(type)->IsGenKind1Or2();
}

// Whether one of the element's symbols stands on the diagram.
bool hasSymbolOn(const CDict *element, const CDictVwObj *diagram)
{
    for (const CObj *symbol : element->symbols()) {
        if (symbol->GetHoldingView() == diagram)
            return true;
    }
    return false;
}

} // namespace

// Both preconditions are left to the caller: m_type must be a CDictVwObjType, which tieToRoot has
// established through isTreeDiagram, and the root must not be null.
void CDiagObj::placeRootSymbol(CProjDoc *doc, CDictObj *root)
{
    const auto *type = static_cast<const CDictVwObjType *>(m_type.get());
    CDiagRelType *symbolType = FindDiagRelType(type->m_diagSymbolTypes, m_type, root->type());
    if (!symbolType)
        return; // no symbol type shows the root on this kind of diagram
    // Stays empty without a drawing technique or a default template for this symbol type; the
    // symbol is then created with no template source.
    std::vector<LinkedElement> templSource;
    if (m_drawTech) {
        if (CLayTempl *templ = m_drawTech->DefaultTemplateFor(symbolType))
            templSource.push_back({templ, symbolType->m_id, 0x01});
    }
    // Near the diagram's top-left corner: further in on an empty diagram.
    const Point corner(m_extent.left + (m_elements.empty() ? 4 * 720 : 720), m_extent.top - 720);
    // The constructor already adds the symbol to the diagram, so the test for an empty diagram
    // above has to be made before this point.
    auto *symbol = new CDiagRelRect(doc, corner, symbolType, this, templSource);
    // Shifts the rectangle so that its left and top land exactly on the corner, wherever the
    // constructor put it. With the extent's left and top at 0 and no elements, the corner is
    // (2880, -720); a rectangle at (2000, -300) is moved by (880, -420).
    const Rect r = symbol->m_rect;
    symbol->m_rect.offset(corner.x - r.left, corner.y - r.top);
    symbol->SetShownElement(root);
    SymbolLinks::AttachToElement(root, symbol);
    root->StampModified(doc, nullptr, SetUndo);
}

// On false, relations made earlier in the loop still exist; setRootValue takes them back by
// rolling back its transaction.
bool CDiagObj::tieToRoot(CProjDoc *doc, CDictObj *root)
{
    if (isTreeDiagram(this)) {
        // The user draws the hierarchy below the root, which must be there.
        if (!hasSymbolOn(root, this))
            placeRootSymbol(doc, root);
        return true;
    }
    // A snapshot: creating relations must not disturb the walk.
    for (CDiagRel *symbol : symbols()) {
        // Only objects of exactly the root's own type are tied; the root itself, symbols without
        // an element and elements that are no CDictObj are passed over. The walk goes by symbol,
        // so an element with two symbols here reaches CreateRootRel twice.
        CDict *element = symbol->GetShownElement();
        if (!element || element == root || !element->isKindOf(CDictObj::staticClass())
            || element->type() != root->type())
            continue;
        if (!static_cast<CDictObj *>(element)->CreateRootRel(doc, this, root, nullptr))
            return false;
    }
    return true;
}

// Removes only relations that run out from the old root, and only those whose target has a symbol
// on this diagram.
void CDiagObj::untieFromRoot(CProjDoc *doc, CDictObj *oldRoot)
{
    const int32_t rootTypeId = oldRoot->type() ? oldRoot->type()->m_id : 0;
    // The root's type id selects the relation type to remove: 2 gives 7 and 3 gives 5. Any other
    // id, or a root without a type, gives 0, and no relation is touched.
    const int32_t relTypeId = rootTypeId == 2 ? 7 : rootTypeId == 3 ? 5 : 0;
    if (relTypeId != 0) {
        // Walks a copy because deletions can change the root's own list. Each pointer is looked up
        // in the live list before it is dereferenced, since an earlier deletion may have taken
        // that relation along.
        const CompactList<CDictRel *> outgoing = oldRoot->m_outgoing;
        for (CDictRel *rel : outgoing) {
            if (std::find(oldRoot->m_outgoing.begin(), oldRoot->m_outgoing.end(), rel)
                == oldRoot->m_outgoing.end())
                continue; // gone with an earlier deletion
            CDictObj *target = rel->m_target;
            if (!rel->type() || rel->type()->m_id != relTypeId || !target
                || !hasSymbolOn(target, this))
                continue;
            // Kept while another diagram of the old root still shows the target.
            const bool shownElsewhere = std::any_of(
                oldRoot->rootedViews().begin(), oldRoot->rootedViews().end(), [&](CObj *view) {
                    // This diagram must not count as another one. If the target also stands on a
                    // second diagram rooted at the same object, its relation survives; if it
                    // stands only here, the relation goes.
                    return view != this && view->isKindOf(CDictVwObj::staticClass())
                           && hasSymbolOn(target, static_cast<CDictVwObj *>(view));
                });
            if (!shownElsewhere)
                rel->Delete(DeleteUndo, doc);
        }
    }
    if (isTreeDiagram(this)) {
        // Deleting a symbol detaches it from its element's symbol list, so the loop needs a copy.
        // Symbols of other elements on the tree stay.
        const CompactList<CObj *> rootSymbols = oldRoot->symbols();
        for (CObj *symbol : rootSymbols) {
            if (symbol->GetHoldingView() == this)
                symbol->Delete(DeleteUndo, doc);
        }
    }
}

// Returns 1 when the root was set or cleared, and 0 when the value is unchanged, the id names no
// CDictObj, the transaction is refused or tying fails. The value holds the root's object id, with
// 0 for no root.
int CDiagObj::setRootValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    Variant old;
    GetAtrValue(atr, old);
    if (old == value)
        return 0;
    int32_t id = 0;
    VarToLong(value, id);
    CObj *found = id ? SymbolLinks::FindObject(doc ? doc : m_doc, id) : nullptr;
    if (id != 0 && !(found && found->isKindOf(CDictObj::staticClass())))
        return 0; // no such object: the reference would dangle
    auto *newRoot = static_cast<CDictObj *>(found);

    UndoTransaction trx(mode == SetUndo ? doc : nullptr, this, atr);
    if (trx.refused())
        return 0;
    // Without recording only the root reference changes: relations, symbols and modification
    // stamps are left alone.
    const bool undo = trx.recording();
    if (undo)
        doc->AddUndoRec(this, 2, atr, old, value);
    // Read before setRoot(nullptr) overwrites it, as the clearing branch still needs the old root
    // to stamp and untie it.
    CDictObj *oldRoot = m_root;
    if (newRoot) {
        // Tying comes before setRoot, so a failure leaves m_root as it was, and the rollback
        // undoes the relations made so far.
        if (undo && !tieToRoot(doc, newRoot)) {
            ShowPendingMsg();
            trx.rollBack();
            return 0;
        }
        setRoot(newRoot);
        if (undo)
            newRoot->StampModified(doc, nullptr, SetUndo);
    } else {
        setRoot(nullptr);
        if (undo && oldRoot) {
            oldRoot->StampModified(doc, nullptr, SetUndo);
            untieFromRoot(doc, oldRoot);
        }
    }
    return 1;
}

// Null for a diagram type that is no CDiagObjType, so callers must cope with having no root type.
CObjType *CDiagObj::rootType() const
{
    return m_type && m_type->isKindOf(CDiagObjType::staticClass())
               ? static_cast<CDiagObjType *>(m_type.get())->m_refType
               : nullptr;
}

// Clears the root if there is one, otherwise has one chosen and sets it. True means the root was
// changed; a declined question, an empty choice or a failed set gives false.
bool CDiagObj::ToggleRoot(CProjDoc *doc, const RootChooser &chooseRoot)
{
    if (!doc)
        doc = m_doc;
    if (!doc || doc->IsBusy() || doc->IsReadOnly())
        return false;
    // The attribute is looked up for this diagram's type first, then without a type.
    const CAtrType *rootAtr = FindAtrTypeById(AtrId::Root, m_type);
    if (!rootAtr)
        rootAtr = FindAtrTypeById(AtrId::Root, nullptr);
    if (!rootAtr)
        return false;

    if (m_root) {
        const CObjType *type = m_root->type();
        const QString typeName = type ? type->GetTypeName(1) : QString();
        const QString plural = type ? type->m_namePl : QString();
        const QString name = m_root->GetName();
        const QString question =
            QStringLiteral("Are you sure you want to remove the relation between this\n"
                           "diagram and its root (")
            + typeName + QLatin1Char(' ') + name
            + QStringLiteral(")?\n\nThis means that the 'is part of'-relations are removed "
                             "between\n")
            + name + QStringLiteral(" and all the ") + plural
            + QStringLiteral(" on this diagram\nThis can have impact on other diagrams!");
        // Any answer other than Yes leaves the diagram untouched.
        if (Prompt::current().messageBox(question, MsgBox::YesNo | MsgBox::IconQuestion, 0)
            != MsgBox::IdYes)
            return false;
        if (!SetAtrValue(SetUndo, doc, rootAtr, Variant::fromLong(0)))
            return false;
        doc->UpdateAllViews(nullptr);
        return true;
    }

    // Without a chooser nothing is chosen. Pending messages are shown before the null test, so
    // those raised while choosing appear even when no object comes back.
    CDictObj *chosen = chooseRoot ? chooseRoot(doc, rootType()) : nullptr;
    ShowPendingMsg();
    if (!chosen)
        return false;
    const bool tree = isTreeDiagram(this);
    // An object with no symbol here skips this check; tieToRoot places its symbol later.
    if (tree && hasSymbolOn(chosen, this)) {
        // A root that hangs below an object of this diagram would close a loop.
        const auto related = [&](std::span<CDictRel *const> rels, bool outgoing) {
            for (const CDictRel *rel : rels) {
                const int32_t id = rel->type() ? rel->type()->m_id : 0;
                const CDictObj *other = outgoing ? rel->m_target : rel->m_source;
                // Relation types 5 and 7 are the same two that untieFromRoot removes. If the
                // chosen object has a type 7 relation to an object that also stands here, the
                // choice is refused and the message names that object.
                if ((id == 5 || id == 7) && other && hasSymbolOn(other, this))
                    return other;
            }
            return static_cast<const CDictObj *>(nullptr);
        };
        const CDictObj *other = related(chosen->m_outgoing, true);
        // Incoming relations are searched only when no outgoing one matched, so a single object is
        // reported even if several are in the way.
        if (!other)
            other = related(chosen->m_incoming, false);
        if (other) {
            ShowMsg1(94, Variant::fromString(other->GetDisplayName(3)));
            return false;
        }
    }
    const CObjType *type = chosen->type();
    const QString typeName = type ? type->GetTypeName(1) : QString();
    const QString name = chosen->GetName();
    QString question = QStringLiteral("Are you sure you want to add the root-relation between "
                                      "this\ndiagram and ")
                       + typeName + QLatin1Char(' ') + name + QLatin1Char('?');
    // The question differs because tieToRoot does: a tree only gets the root's symbol, while other
    // diagrams get relations to the objects of the root's type.
    if (tree)
        question += QStringLiteral("\n\nThis object wil also be added to the diagram (if not "
                                   "present) so you can manually add the hierarchical "
                                   "relations!");
    else
        question += QStringLiteral("\n\nThis means that the 'is part of'-relations are added "
                                   "between\n")
                    + name + QStringLiteral(" and all the ") + (type ? type->m_namePl : QString())
                    + QStringLiteral(" on this diagram!");
    if (Prompt::current().messageBox(question, MsgBox::YesNo | MsgBox::IconQuestion, 0)
        != MsgBox::IdYes)
        return false;
    if (!SetAtrValue(SetUndo, doc, rootAtr, Variant::fromLong(chosen->id())))
        return false;
    // Views are refreshed only once the change has succeeded.
    doc->UpdateAllViews(nullptr);
    return true;
}
