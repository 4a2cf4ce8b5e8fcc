// The passes of an execution run over the difference entries.
#include "DiffExecutor.h"

#include "DiffLayout.h"
#include "ImportParams.h"
#include "TargetDeletion.h"

#include <CDiagObj.h>

#include <CAtrType.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CDictVwObj.h>
#include <CMatObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <DictRelValidation.h>

#include <NumberedMessages.h>

#include <Variant.h>

namespace {
constexpr int32_t RootObjectAtr = 86;

QString atrName(const CAtrType *atr)
{
    return atr->m_rowHead.isEmpty() ? atr->m_code : atr->m_rowHead;
}

// Splits the relations between paired passes: 4 and 6 ask for those with an intermediate object, 7
// and 8 for those without.
bool hasIntermediate(const CDictRel *rel, bool intermediate)
{
    return (rel->m_intermediate != nullptr) == intermediate;
}
} // namespace

void DiffExecutor::selectPass(const std::vector<DiffEntry *> &entries)
{
    CProjDoc *doc = m_params.target;
    for (DiffEntry *entry : entries) {
        if (stopRequested())
            return;
        if (!(entry->action & DiffEntry::ActionSelect))
            continue;
        CDictObj *t = targetOf(*entry);
        const CAtrType *marker = t ? FindTypeAttrOfRole2(t->type()) : nullptr;
        if (!marker) {
            // Also reached when the target object is gone, hence the fallback to the name kept in
            // the entry. The entry stays unhandled, but this is not counted as an error.
            addLine(QStringLiteral("Select %1: its type has no marking attribute!")
                        .arg(t ? t->GetDisplayName(4) : entry->name));
            continue;
        }
        Variant value;
        // The stored value is read first because only bit 0 is set and the other bits must
        // survive: 4 becomes 5, and 5 stays 5.
        t->GetAtrValue(marker, value);
        // A flag of the object's own marking field: marking twice keeps it set.
        t->SetAtrValue(CObj::SetUndo, doc, marker, Variant::fromLong(value.longValue() | 1));
        markHandled(*entry);
        ++m_counts.selected;
    }
}

void DiffExecutor::deletePass(const std::vector<DiffEntry *> &entries)
{
    std::vector<CDictObj *> doomed;
    std::vector<DiffEntry *> doomedEntries;
    for (DiffEntry *entry : entries) {
        // A stop while collecting returns before anything is deleted.
        if (stopRequested())
            return;
        if (!(entry->action & DiffEntry::ActionDelete))
            continue;
        CDictObj *t = targetOf(*entry);
        if (!t) {
            markHandled(*entry); // gone already
            continue;
        }
        addLine(QStringLiteral("Delete %1 (id=%2) from Target!")
                    .arg(t->GetDisplayName(4), identify(t)));
        doomed.push_back(t);
        doomedEntries.push_back(entry);
    }
    // The objects go in one call after the walk, so each lookup by key above still saw the index
    // and the target unchanged.
    const int deleted = DeleteTargetObjects(m_params.target, doomed);
    m_counts.deleted += deleted;
    if (deleted == 0)
        return;
    // The index must be rebuilt before the lookups below, as it still refers to the deleted
    // objects.
    m_comparer.targetIndex().rebuild(m_params.target);
    for (DiffEntry *entry : doomedEntries) {
        // Only entries whose object is really gone count as handled; one that the deletion left in
        // place keeps its action open.
        if (!targetOf(*entry))
            markHandled(*entry);
    }
}

void DiffExecutor::createObject(DiffEntry &entry)
{
    CDictObj *s = sourceOf(entry);
    if (!s)
        return;
    addLine(QStringLiteral("Add %1 (id=%2) to Target!").arg(s->GetDisplayName(4), identify(s)));
    ++m_counts.added;
    if (m_display)
        return;
    CDictObj *copy = s->CopyToObj(m_params.target, nullptr, 0, false);
    TakeDates(copy, s, m_params.copyDates);
    // Passes 4 and 7 find the copy again by the address of its entry, so the entries must not move
    // during a run. The entry is not marked handled yet, because its relations are still to come.
    m_created[&entry] = copy;
    // From here on counterpart() can find the copy, so that relations between two new objects get
    // both ends.
    m_comparer.targetIndex().add(copy);
}

bool DiffExecutor::addRelation(const CDictRel *rel, CDictObj *source, CDictObj *target)
{
    // Recorded before the validation, so that a refused relation is not tried and counted again
    // when it is reached from its other end.
    m_handledRelations.insert(rel);
    // Clears any pending message, so that the text logged below comes from this validation.
    ResetMsg();
    CProjDoc *doc = m_params.target;
    if (!ValidateNewRel(doc, source, 1, target, rel->relType(), nullptr, false)) {
        addLine(QStringLiteral("Error Adding relation to Target: %1%2!")
                    .arg(PendingMsgPrefix(), PendingMsgText()));
        ++m_state.errors;
        return false;
    }
    auto *copy = new CDictRel(doc, rel->relType(), nullptr, source, target);
    const_cast<CDictRel *>(rel)->CObj::CopyTo(doc, copy); // reads rel only
    TakeDates(copy, rel, m_params.copyDates);
    // The intermediate object is filled from the source's only if the new relation has one as
    // well. Adding it to the index lets later relations that end at it find it.
    if (rel->m_intermediate && copy->m_intermediate) {
        rel->m_intermediate->CopyTo(doc, copy->m_intermediate);
        TakeDates(copy->m_intermediate, rel->m_intermediate, m_params.copyDates);
        m_comparer.targetIndex().add(copy->m_intermediate);
    }
    addLine(QStringLiteral("Add relation '%1' to Target!").arg(copy->GetDisplayName(4)));
    return true;
}

void DiffExecutor::relationsOfCreated(DiffEntry &entry, bool intermediate)
{
    const auto created = m_created.find(&entry);
    CDictObj *s = sourceOf(entry);
    // No copy is recorded when pass 3 did not run, for example because adding objects was already
    // done.
    if (created == m_created.end() || !s)
        return;
    CDictObj *copy = created->second;
    for (const auto *list : {&s->m_outgoing, &s->m_incoming}) {
        const CompactList<CDictRel *> relations = *list;
        for (const CDictRel *rel : relations) {
            if (!hasIntermediate(rel, intermediate) || m_handledRelations.count(rel))
                continue;
            // A relation from the object to itself takes s as its other end and so joins the copy
            // to itself; the handled set keeps the second list from adding it again.
            const CDictObj *other = rel->m_source == s ? rel->m_target : rel->m_source;
            CDictObj *cp = other ? m_comparer.targetIndex().counterpart(other) : nullptr;
            if (!cp)
                continue; // an end the target does not have
            // The type of s itself is not tested, only that of the other end.
            if (m_params.onlySelectedRelations && !m_params.isSelected(cp->type()))
                continue;
            if (rel->m_source == s)
                addRelation(rel, copy, cp);
            else
                addRelation(rel, cp, copy);
        }
    }
    // Pass 7 is the last to work on a new object, so the entry is complete only here.
    // addRelation()'s result is not looked at; the error count tells of a refusal.
    if (!intermediate && m_state.errors == 0)
        markHandled(entry);
}

void DiffExecutor::attributes(DiffEntry &entry, CDictObj *s, CDictObj *t)
{
    // Display follows the option for comparing dates, execution the one for copying them, so the
    // two modes can list different attributes.
    const bool dates = m_display ? m_params.checkDates : m_params.copyDates;
    bool first = true;
    m_comparer.visitAttributeDifferences(
        s, t, dates, [&](const DiffComparer::AtrDifference &diff, const Variant &value) {
            // Skipped before the counting, so an object that differs only in its root is not
            // reported as having attribute differences.
            if (diff.rootObject)
                return true; // the relations' pass settles the root object
            if (first) {
                ++m_counts.attributes;
                addLine(QStringLiteral("%1 difference(s) for %2 (id=%3)!")
                            .arg(m_display ? QStringLiteral("Found") : QStringLiteral("Updated"),
                                 s->GetDisplayName(4), identify(s)));
                first = false;
            }
            addLine(QStringLiteral("   Attribute %1; SourceValue = %2; TargetValue = %3")
                        .arg(atrName(diff.atr), diff.sourceText, diff.targetText));
            // Differences that cannot be transferred are still logged, but the target keeps its
            // value.
            if (!m_display && diff.transferable)
                t->SetAtrValue(CObj::SetUndo, m_params.target, diff.atr, value);
            return true;
        });
    // Only the last pass that concerns an entry may mark it: with action 32 that is here, with 96
    // (attributes and relations) it is left to relationsOfExisting(), and with the layout bit to
    // layout().
    if (!m_display && !(entry.action & (DiffEntry::ActionRelations | DiffEntry::ActionLayout)))
        markHandled(entry);
}

void DiffExecutor::rootObject(CDictObj *s, CDictObj *t)
{
    auto *sd = dynamic_cast<CDiagObj *>(s);
    auto *td = dynamic_cast<CDiagObj *>(t);
    if (!sd || !td)
        return;
    // Null both when the source has no root and when the target lacks its counterpart; in either
    // case a root the target has now is taken away below.
    CDictObj *wanted = sd->root() ? m_comparer.targetIndex().counterpart(sd->root()) : nullptr;
    CDictObj *current = td->root();
    // Both are objects of the target, because the source's root was translated first, so comparing
    // pointers is enough.
    if (current == wanted)
        return;
    const CAtrType *atr = ObjAtr(td, RootObjectAtr);
    // A changed root goes through both blocks: it is cleared with 0 and then set to the id of the
    // wanted object.
    if (current) {
        addLine(QStringLiteral("Delete relation 'Rootobject' %1 (id=%2) from %3 (id=%4)")
                    .arg(current->GetDisplayName(4), identify(current), td->GetDisplayName(4),
                         identify(td)));
        if (!m_display && atr)
            td->SetAtrValue(CObj::SetUndo, m_params.target, atr, Variant::fromLong(0));
    }
    if (wanted) {
        addLine(QStringLiteral("Create relation 'Rootobject' %1 (id=%2) for %3 (id=%4)")
                    .arg(wanted->GetDisplayName(4), identify(wanted), td->GetDisplayName(4),
                         identify(td)));
        if (!m_display && atr)
            td->SetAtrValue(CObj::SetUndo, m_params.target, atr, Variant::fromLong(wanted->id()));
    }
}

void DiffExecutor::relationsOfExisting(DiffEntry &entry, bool intermediate)
{
    CDictObj *s = sourceOf(entry);
    CDictObj *t = targetOf(entry);
    if (!s || !t)
        return;
    // Done in the first of the two relation passes only, so the root is settled and logged once.
    if (intermediate)
        rootObject(s, t);
    // Backward: target relations the source lacks go.
    std::vector<CDictRel *> doomed;
    // The relations are only gathered here and deleted after the walk, so the lists are not
    // changed while they are being iterated.
    for (const auto *list : {&t->m_outgoing, &t->m_incoming}) {
        for (CDictRel *rel : *list) {
            if (!hasIntermediate(rel, intermediate) || m_handledRelations.count(rel)
                || !m_comparer.relationTakesPart(rel))
                continue;
            // The roles are reversed from the forward search below: a target relation is looked up
            // with s standing for t and the other end found in the source index.
            const auto match = DiffComparer::matchRelation(rel, t, s, m_comparer.sourceIndex());
            if (!match.found && DiffComparer::backwardMissIsDifference(rel, t, match)) {
                addLine(QStringLiteral("Delete relation '%1' from Target!")
                            .arg(rel->GetDisplayName(4)));
                // The set holds target relations too, so one whose two ends both have entries is
                // logged and deleted once.
                m_handledRelations.insert(rel);
                doomed.push_back(rel);
            }
        }
    }
    if (!m_display) {
        // Deleting one relation may take another of the list with it, so each must still be in the
        // target when its turn comes.
        for (CDictRel *rel : doomed) {
            // The relation's own object (a participation's, a flow's) goes
            // with it: left behind, it would hold the key of the copy that
            // replaces it.
            if (m_params.target->ContainsObj(rel))
                rel->Delete(CObj::DeleteUndo, m_params.target, true);
        }
    }
    // Forward: source relations the target lacks come.
    for (const auto *list : {&s->m_outgoing, &s->m_incoming}) {
        const CompactList<CDictRel *> relations = *list;
        for (const CDictRel *rel : relations) {
            if (!hasIntermediate(rel, intermediate) || m_handledRelations.count(rel)
                || !m_comparer.relationTakesPart(rel))
                continue;
            const auto match = DiffComparer::matchRelation(rel, s, t, m_comparer.targetIndex());
            if (match.found || !m_comparer.forwardMissIsDifference(rel, match))
                continue;
            // Comes before the check of the ends: display mode creates no objects, so an end that
            // execution would have added by now can still be missing.
            if (m_display) {
                addLine(QStringLiteral("Add relation '%1' to Target!").arg(rel->GetDisplayName(4)));
                continue;
            }
            if (!match.source || !match.target)
                continue; // an end the target does not have
            addRelation(rel, match.source, match.target);
        }
    }
    // Counted in pass 6 only, as pass 8 visits the same entries again. The mark set here does not
    // keep pass 8 from running, since the relation bit stays set, and an error there ends the run
    // before any entry becomes Done.
    if (intermediate) {
        ++m_counts.relations;
        if (!m_display && !(entry.action & DiffEntry::ActionLayout) && m_state.errors == 0)
            markHandled(entry);
    }
}

void DiffExecutor::layout(DiffEntry &entry)
{
    auto *s = dynamic_cast<CDictVwObj *>(sourceOf(entry));
    auto *t = dynamic_cast<CDictVwObj *>(targetOf(entry));
    if (!s || !t)
        return;
    // The entry still has its layout bit, so attributes() does not mark it handled; that happens
    // below.
    attributes(entry, s, t);
    addLine(QStringLiteral("Change layout of '%1' in Target!").arg(s->GetDisplayName(4)));
    ++m_counts.layouts;
    if (m_display)
        return;
    // The old layout must go first; removing it after the copy would take the new one away too.
    RemoveLayout(m_params.target, t);
    markHandled(entry);
    CopyLayout(s, t, m_params.target, m_comparer.targetIndex(), m_params.copyDates);
}

void DiffExecutor::createView(DiffEntry &entry)
{
    auto *s = dynamic_cast<CDictVwObj *>(sourceOf(entry));
    if (!s)
        return;
    addLine(QStringLiteral("Add %1 (id=%2) to Target!").arg(s->GetDisplayName(4), identify(s)));
    ++m_counts.added;
    if (m_display)
        return;
    CProjDoc *doc = m_params.target;
    CDictVwObj *copy = nullptr;
    if (auto *diagram = dynamic_cast<CDiagObj *>(s)) {
        auto *d = static_cast<CDiagObj *>(diagram->CopyTo(doc, nullptr));
        // The copy took the source's root: it gets the target's own.
        d->setRoot(nullptr);
        if (diagram->root()) {
            // Without a counterpart in the target the root stays null, so the copy never points
            // into the source project.
            if (CDictObj *root = m_comparer.targetIndex().counterpart(diagram->root()))
                d->setRoot(root);
        }
        copy = d;
    } else if (s->isKindOf(CMatObj::staticClass())) {
        // A matrix is copied into an object made for it beforehand, with the source's type and
        // name, whereas the diagram's CopyTo is given none.
        copy = static_cast<CDictVwObj *>(s->CopyTo(doc, new CMatObj(doc, s->type(), s->m_name)));
    } else {
        return;
    }
    TakeDates(copy, s, m_params.copyDates);
    // The copy enters the index before its layout is copied, because CopyLayout() works with that
    // index.
    m_comparer.targetIndex().add(copy);
    markHandled(entry);
    CopyLayout(s, copy, doc, m_comparer.targetIndex(), m_params.copyDates);
}

void DiffExecutor::finishEntries(const std::vector<DiffEntry *> &entries)
{
    for (DiffEntry *entry : entries) {
        // Entries that no handler marked keep their action, so a later run can take them up again.
        if (!(entry->action & DiffEntry::ActionHandled))
            continue;
        // Replaces all bits, the handled mark included. Done (2) shares no bit with any pass, so
        // later runs pass the entry over.
        entry->action = DiffEntry::ActionDone;
        if (entry->status == DiffEntry::StatusOld)
            entry->target = ObjKey();
    }
}
