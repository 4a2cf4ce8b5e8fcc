/*
 * Ties checks and after-effects to attributes by id. A check receives the proposed value by
 * reference and may rewrite or refuse it; a follow-up runs once the value is stored. A few ids are
 * answered by fixed switches, the others from two process-wide tables filled through the Register
 * functions. SetAtrValueAndFollowUp joins the storing with the follow-up.
 */
#include "AtrHooks.h"

#include "AtrId.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "DictRelValidation.h"
#include "ViewHint.h"

#include "NumberedMessages.h"
#include "VarConv.h"

#include <unordered_map>
#include <vector>

namespace {
enum : int32_t {
    AtrDocFolder = 1053,
    AtrDiagWidth = 51,
    AtrDiagHeight = 52,
    AtrDiagScale = 35,
    AtrTypeCounter = 62,
    ManagementRelType = 6,
};

// Document folders are kept with "/" whatever the user typed.
bool folderWithSlashes(CProjDoc *, CObj *, const CAtrType *, Variant &value, QString *)
{
    QString text = VarToString(value);
    // Text without a backslash leaves the Variant untouched; "a\b" goes back as "a/b".
    if (text.contains(QLatin1Char('\\'))) {
        text.replace(QLatin1Char('\\'), QLatin1Char('/'));
        StrToVar(text, value);
    }
    return true;
}

// A new flags word must still suit the management relations that end at the
// object: each is checked again as if it were made now with the new word,
// passing over itself (it would otherwise count as already there). The
// first refusal is the answer, its message left to the editor to show.
bool flagsKeepManagement(CProjDoc *doc, CObj *obj, const CAtrType *, Variant &value, QString *error)
{
    auto *dictObj = dynamic_cast<CDictObj *>(obj);
    if (!dictObj)
        return true;
    int32_t number = 0;
    VarToLong(value, number);
    const uint32_t old = dictObj->m_dictFlags;
    if (uint32_t(number) == old)
        return true;
    // ValidateNewRel is handed the object, not a flags word, so the object itself must carry the
    // new word during the checks. With old 4 and new 6 it holds 6 inside the loop and 4 again
    // afterwards.
    dictObj->m_dictFlags = uint32_t(number);
    bool passes = true;
    // Walks a copy, so the loop does not depend on the list staying unchanged during the checks.
    for (CDictRel *rel : std::vector<CDictRel *>(dictObj->m_incoming)) {
        if (!rel->type() || rel->typeId() != ManagementRelType)
            continue;
        // Clears earlier messages, so that the line taken on a refusal comes from this relation's
        // check.
        ResetMsg();
        if (!ValidateNewRel(doc, rel->m_source, 1, dictObj, rel->relType(), rel, false)) {
            if (error)
                *error = PendingMsgLine();
            passes = false;
            break;
        }
    }
    // Put back on success too: this function only judges the word, and storing it is a separate
    // step. That is why a refusal leaves the loop by break and not by return.
    dictObj->m_dictFlags = old;
    return passes;
}

// The views of a diagram take its new size or scale.
void diagramResized(CProjDoc *doc, CObj *obj, const CAtrType *, const Variant &)
{
    if (doc && obj)
        doc->UpdateAllViews(nullptr, HintDiagramSize, obj);
}

void typeCountersChanged(CProjDoc *doc, CObj *obj, const CAtrType *, const Variant &)
{
    if (doc)
        doc->RecountTypeCounters(obj ? obj->type() : nullptr);
}
} // namespace

namespace {
std::unordered_map<int32_t, AtrValidateFunc> &registeredChecks()
{
    // Built on first use, so a registration made during static initialisation in another source
    // file still finds the table ready.
    static std::unordered_map<int32_t, AtrValidateFunc> checks;
    return checks;
}

std::unordered_map<int32_t, AtrChangedFunc> &registeredFollowUps()
{
    static std::unordered_map<int32_t, AtrChangedFunc> followUps;
    return followUps;
}
} // namespace

void RegisterAtrValidateFunc(int32_t atrId, AtrValidateFunc func)
{
    // A null function takes the entry out; a second registration for the same id replaces the
    // first.
    if (func)
        registeredChecks()[atrId] = func;
    else
        registeredChecks().erase(atrId);
}

void RegisterAtrChangedFunc(int32_t atrId, AtrChangedFunc func)
{
    if (func)
        registeredFollowUps()[atrId] = func;
    else
        registeredFollowUps().erase(atrId);
}

AtrValidateFunc GetAtrValidateFunc(const CObj *, const CAtrType *atr)
{
    if (!atr)
        return nullptr;
    // The fixed ids come first: a function registered for one of them is stored but not returned
    // here.
    switch (atr->m_id) {
    case AtrDocFolder:
        return folderWithSlashes;
    case AtrId::Flags:
        return flagsKeepManagement;
    default: {
        const auto found = registeredChecks().find(atr->m_id);
        return found == registeredChecks().end() ? nullptr : found->second;
    }
    }
}

AtrChangedFunc GetAtrChangedFunc(const CObj *, const CAtrType *atr)
{
    if (!atr)
        return nullptr;
    switch (atr->m_id) {
    case AtrDiagScale:
    case AtrDiagWidth:
    case AtrDiagHeight:
        return diagramResized;
    case AtrTypeCounter:
        return typeCountersChanged;
    default: {
        const auto found = registeredFollowUps().find(atr->m_id);
        return found == registeredFollowUps().end() ? nullptr : found->second;
    }
    }
}

int SetAtrValueAndFollowUp(CProjDoc *doc, CObj *obj, const CAtrType *atr, const Variant &value)
{
    if (!obj || !atr)
        return 0;
    const int changed = obj->SetAtrValue(CObj::SetUndo, doc, atr, value);
    // Without a reported change no follow-up runs, so views and counters are not refreshed for
    // nothing.
    if (changed > 0) {
        if (AtrChangedFunc after = GetAtrChangedFunc(obj, atr)) {
            Variant stored;
            // The follow-up gets the value read back from the object, which need not equal the one
            // passed in.
            obj->GetAtrValue(atr, stored);
            after(doc, obj, atr, stored);
        }
    }
    return changed;
}

int RemoveObjTypeAtrDefault(CObjType *type, int32_t atrId, int32_t defType)
{
    if (!type)
        return 0;
    auto &defs = type->atrTypeDefs();
    for (auto it = defs.begin(); it != defs.end(); ++it) {
        if ((*it)->attrId() == atrId && (*it)->m_type == defType) {
            // Erasing ends the use of the iterator, hence the immediate return; just the first
            // match goes, and the result is the number removed.
            defs.erase(it);
            return 1;
        }
    }
    return 0;
}
