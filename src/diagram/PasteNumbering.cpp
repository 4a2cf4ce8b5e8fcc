/*
 * Copies objects into the target project and settles the number of each dictionary copy. The
 * constructor gathers the numbers in use as pairs of type and number; copy() tests against that
 * set, adds to it, and lists the pair of original and copy for later steps of the paste.
 */
#include "PasteNumbering.h"

#include "CDictObj.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"

PasteNumbering::PasteNumbering(CProjDoc *target) : m_target(target)
{
    for (const auto &obj : target->GetObjList()) {
        if (const auto *dict = dynamic_cast<const CDictObj *>(obj.get()); dict && dict->m_number)
            m_taken.insert({dict->type(), dict->m_number});
    }
}

CObj *PasteNumbering::copy(CObj *original, CObj *into)
{
    auto *dict = dynamic_cast<CDictObj *>(original);
    if (!dict)
        return original->CopyTo(m_target, into);
    // A plain object's copy is made here, so that it is numbered once.
    if (!into && !dict->isKindOf(CDictVwObj::staticClass()))
        into = new CDictObj(m_target, dict->type(), dict->m_name);
    // The number `into` already has is read before CopyTo can write over it. If the original has
    // 7, an object of its type in the target holds 7 and `into` came with 12, the copy ends with
    // 12; without a number of its own it takes the next one from the type's counter.
    auto *made = dynamic_cast<CDictObj *>(into);
    const int32_t own = made ? made->m_number : 0;
    const bool taken = dict->m_number && m_taken.count({dict->type(), dict->m_number});
    CObj *result = original->CopyTo(m_target, into);
    auto *copy = dynamic_cast<CDictObj *>(result);
    if (!copy)
        return result;
    if (taken)
        copy->m_number = own ? own : m_target->GetTypeCounter(copy->type(), true);
    if (copy->m_number)
        m_taken.insert({copy->type(), copy->m_number});
    // Objects that are not dictionary objects have returned by now, so they do not reach this
    // list.
    m_copies.emplace_back(dict, copy);
    return result;
}
