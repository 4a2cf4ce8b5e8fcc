/*
 * Puts the collected attribute edits of one type into force in a single pass. ApplyUserAtrChanges
 * empties undo records and journals when attributes come or go, then runs deleteAtr, applyCopy and
 * addAtr in that order, and last has the views read everything again. The steps share the
 * dictionary, which owns the attributes, the type's attribute list and slot counters, and the
 * value arrays of the objects in the open projects. A slot index is a position in those arrays, so
 * indexes, counters and arrays must change together.
 */
#include "UserAtrChanges.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CAtrTypeVal.h"
#include "CDescUnit.h"
#include "CDescriptor.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "ViewHint.h"

#include "CProjLogFile.h"
#include "ListUtil.h"

#include <algorithm>

namespace {
constexpr int32_t FirstUserSeqNr = 2001;
constexpr int32_t NewUserAtrLength = 65536;

// Everything of the dictionary that names the deleted attribute names its
// replacement instead. A template line's condition on it can no longer be
// tested: it is cleared (the condition holds always), as a line whose
// condition names a vanished attribute would otherwise keep a dangling one.
void redirectReferences(const CAtrType *doomed, CAtrType *replacement)
{
    TypeDictionary &dict = TypeDictionary::current();
    for (const auto &templ : dict.LayTemplList) {
        for (const auto &line : templ->m_objects) {
            if (line->m_idAttr.get() == doomed)
                line->m_idAttr.set(replacement);
            for (CLayTemplObj::Step &step : line->m_steps) {
                for (CLayTemplObj::Condition &cond : step.conds) {
                    if (cond.attr.get() == doomed) {
                        cond.attr.clear();
                        cond.value = Variant();
                    }
                }
            }
        }
    }
    for (const auto &descriptor : dict.DescriptorList) {
        for (const auto &unit : descriptor->units()) {
            if (unit->m_attr == doomed)
                unit->setAttr(replacement);
        }
    }
    for (const auto &spec : dict.FileSpecList) {
        for (CIEFileCol &column : spec->m_columns) {
            if (column.m_attr.get() == doomed)
                column.m_attr.set(replacement);
        }
    }
}

// Takes the first name attribute in the type's order, leaving out the one being deleted. Null when
// there is no other, and the references are then set to null.
CAtrType *nameAtrOf(const CObjType *type, const CAtrType *except)
{
    for (CAtrType *atr : type->m_atrTypes) {
        if (atr != except && atr->m_metaType == CAtrType::MetaName)
            return atr;
    }
    return nullptr;
}

// The objects of the type in the open projects.
template <class Visit>
void forEachObjectOf(const CObjType *type, const std::vector<CProjDoc *> &docs, Visit visit)
{
    for (CProjDoc *doc : docs) {
        for (const auto &obj : doc->GetObjList()) {
            if (obj->m_type == type)
                visit(*obj);
        }
    }
}

void deleteAtr(CObjType *type, CAtrType *doomed, const std::vector<CProjDoc *> &docs)
{
    // References are moved while the doomed attribute still exists, since they are found by
    // comparing pointers with it.
    redirectReferences(doomed, nameAtrOf(type, doomed));

    auto &list = type->m_atrTypes;
    // This drops the type's pointer only; the attribute itself stays in the dictionary's list
    // until the end of the method.
    list.erase(std::remove(list.begin(), list.end(), doomed), list.end());
    auto &defs = type->atrTypeDefs();
    defs.erase(std::remove_if(defs.begin(), defs.end(),
                              [doomed](const std::unique_ptr<CAtrTypeDef> &def) {
                                  return def->m_attr == doomed;
                              }),
               defs.end());

    if (doomed->m_metaType == CAtrType::MetaSlot && doomed->m_slotIndex >= 0) {
        // Closes the gap in the layout. With slots 0 to 4 and slot 2 deleted, each object loses
        // value 2 and the attributes at 3 and 4 move to 2 and 3. The doomed attribute is already
        // off the list, so the loop below does not touch it.
        const int32_t slot = doomed->m_slotIndex;
        forEachObjectOf(type, docs, [slot](CObj &obj) { obj.m_values.removeAt(slot); });
        if (doomed->isUserDefined())
            --type->m_userSlots;
        else
            --type->m_regularSlots;
        for (CAtrType *atr : type->m_atrTypes) {
            if (atr->m_metaType == CAtrType::MetaSlot && atr->m_slotIndex > slot)
                --atr->m_slotIndex;
        }
    }

    // Comes last because the lines above still read the attribute's kind, slot and flags.
    doomed->DeleteValues(true);
    TakeFromList(TypeDictionary::current().AtrTypeList, doomed);
}

void applyCopy(CObjType *type, const CAtrType &copy)
{
    // The copy's ID_DOM holds the id of the attribute it was taken from. If a deletion in the same
    // step removed that attribute, nothing is found and the copy has no effect.
    CAtrType *original = type->findAtr(copy.m_idDom);
    if (!original)
        return;
    // Of an attribute that is not user-defined only the flags are taken over; name, type and
    // length stay as they are.
    if (!copy.isUserDefined()) {
        original->m_bin = copy.m_bin;
        // The values' "Show in lists to user?" was switched in the copy too.
        const auto &values = original->values();
        const auto &edited = copy.values();
        // Values are paired by position, up to the end of the shorter list. Only the show-in-lists
        // bit comes from the copy; the other bits of the value stay.
        for (size_t i = 0; i < values.size() && i < edited.size(); ++i) {
            values[i]->m_bin = (values[i]->m_bin & ~uint32_t(CAtrTypeVal::FlagShowInLists))
                               | (edited[i]->m_bin & CAtrTypeVal::FlagShowInLists);
        }
        return;
    }
    // The copy was taken before deletions in the same step moved the slots.
    const int32_t id = original->m_id;
    // Id, ID_DOM and slot are put back after CopyTo, so the attribute keeps its identity and its
    // place in the objects' values. The copy's ID_DOM is only a link to the original and must not
    // end up in it.
    const int32_t idDom = original->m_idDom;
    const int32_t slot = original->m_slotIndex;
    copy.CopyTo(original);
    original->m_id = id;
    original->m_idDom = idDom;
    original->m_slotIndex = slot;
}

void addAtr(CObjType *type, std::unique_ptr<CAtrType> atr, const std::vector<CProjDoc *> &docs)
{
    // The highest id is raised at once, so that the next attribute added in the same pass gets a
    // different one: after 1200 come 1201 and 1202.
    const int32_t id = ModelState::highestAtrId() + 1;
    ModelState::raiseHighestAtrId(id);
    atr->m_id = id;
    atr->m_idDom = 0;
    if (atr->m_metaType == CAtrType::MetaSlot) {
        // The new slot goes behind all others, so no existing index moves: with 10 regular and 2
        // user slots it is 12. The index must be taken before the counter is raised.
        atr->m_slotIndex = type->m_regularSlots + type->m_userSlots;
        ++type->m_userSlots;
        const int32_t slots = CObj::slotCount(type);
        forEachObjectOf(type, docs, [slots](CObj &obj) { obj.m_values.resize(slots); });
    }
    // Moving the pointer into the dictionary's list empties it, so the type's plain pointer is
    // taken first.
    CAtrType *raw = atr.get();
    TypeDictionary::current().AtrTypeList.push_back(std::move(atr));
    type->appendAtrType(raw);
}

} // namespace

void UserAtrChanges::discard()
{
    // Attributes marked for deletion are merely forgotten here; they stay in the type and the
    // dictionary.
    added.clear();
    changed.clear();
    doomed.clear();
}

int32_t NextUserAtrSeqNr(const std::vector<const CAtrType *> &listed)
{
    // Starting from 2000 makes an empty list give 2001. Listed numbers 10 and 2005 give 2006.
    int32_t highest = FirstUserSeqNr - 1;
    for (const CAtrType *atr : listed)
        highest = std::max(highest, atr->m_seqNr);
    return highest + 1;
}

std::unique_ptr<CAtrType> NewUserAtr(const std::vector<const CAtrType *> &listed)
{
    // Id and slot are left open here; addAtr assigns them when the changes are applied.
    auto atr = std::make_unique<CAtrType>();
    atr->m_dataType = CAtrType::DtString;
    atr->m_lovType = CAtrType::LovNone;
    atr->m_length = NewUserAtrLength;
    atr->m_metaType = CAtrType::MetaSlot;
    atr->m_bin =
        CAtrType::FlagShowInLists | CAtrType::FlagUserDefined | CAtrType::FlagImportable | 0x04;
    atr->m_code = QStringLiteral("UD_");
    atr->m_seqNr = NextUserAtrSeqNr(listed);
    return atr;
}

void ApplyUserAtrChanges(CObjType *type, UserAtrChanges &changes,
                         const std::vector<CProjDoc *> &openDocs)
{
    // Without a type the collected changes are dropped, not kept for a later call. Neither the
    // options nor the views are touched.
    if (!type || changes.empty()) {
        changes.discard();
        return;
    }
    // Worked out before the lists are emptied below. Edited copies alone leave the slots in place,
    // so undo records and journals survive them.
    const bool layoutChanges = !changes.added.empty() || !changes.doomed.empty();
    if (layoutChanges) {
        // Deleted objects of the type live on in undo records only, so every
        // project's list goes, not just those that show objects of the type.
        // The journal's records would be replayed into the new layout after a
        // crash: they go too.
        for (CProjDoc *doc : openDocs) {
            doc->ClearUndo();
            if (CProjLogFile *journal = doc->journal())
                journal->TruncateToTransaction(0);
        }
    }

    // Deletions go first, so that the slots given to new attributes follow from the already
    // reduced counters. An entry the type does not hold is passed over.
    for (CAtrType *doomed : changes.doomed) {
        if (type->hasAtr(doomed))
            deleteAtr(type, doomed, openDocs);
    }
    changes.doomed.clear();

    for (const auto &copy : changes.changed)
        applyCopy(type, *copy);
    changes.changed.clear();

    for (auto &atr : changes.added)
        addAtr(type, std::move(atr), openDocs);
    changes.added.clear();

    ModelState::setOptionsModified(true);
    for (CProjDoc *doc : openDocs)
        doc->UpdateViews(nullptr, HintAll);
}
