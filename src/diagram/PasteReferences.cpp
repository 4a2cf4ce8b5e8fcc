/*
 * Gives copied applications the relations their originals have. A first pass maps each original to
 * its copy; a second walks the originals' outgoing and incoming relations, finds the far end in
 * the target and creates what is not there yet. It must run after the paste has finished copying,
 * since it reads the numbering's complete list.
 */
#include "PasteReferences.h"
#include "PasteNumbering.h"

#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "TypeId.h"

#include <NumberedMessages.h>

#include <unordered_map>

void KeepPastedReferences(const PasteNumbering &numbering)
{
    CProjDoc *target = numbering.target();
    std::unordered_map<const CDictObj *, CDictObj *> copyOf;
    for (const auto &[original, copy] : numbering.copies())
        copyOf[original] = copy;
    for (const auto &[original, copy] : numbering.copies()) {
        if (original->typeId() != TypeId::Application)
            continue;
        // The lists change while relations are made in the same project.
        std::vector<CDictRel *> relations(original->m_outgoing.begin(), original->m_outgoing.end());
        relations.insert(relations.end(), original->m_incoming.begin(), original->m_incoming.end());
        for (CDictRel *rel : relations) {
            const bool fromOriginal = rel->m_source == original;
            CDictObj *far = fromOriginal ? rel->m_target : rel->m_source;
            CDictRelType *relType = rel->relType();
            // Relations with an end missing, without a type, or from the application to itself are
            // not carried over.
            if (!far || far == original || !relType)
                continue;
            const auto along = copyOf.find(far);
            CDictObj *found = along != copyOf.end()
                                  ? along->second
                                  : FindObjByKey(target, far->type(), far->m_name, far->m_number);
            if (!found)
                continue;
            // The copy takes the side its original had. A relation between two copied applications
            // turns up twice, once from each of them, but both times with the same source and end
            // here, so the search below finds the first one and skips the second.
            CDictObj *source = fromOriginal ? copy : found;
            CDictObj *end = fromOriginal ? found : copy;
            // A relation the paste copied already is not made twice.
            if (FindDictRel(relType, source, end, nullptr))
                continue;
            if (!ValidateNewRel(target, source, 1, end, relType, nullptr, false)) {
                // The refused check may have left a message behind; it is cleared so that the
                // paste goes on silently with the next relation.
                ResetMsg();
                continue;
            }
            new CDictRel(target, relType, nullptr, source, end);
        }
    }
}
