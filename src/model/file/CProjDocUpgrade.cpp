// The upgrade of projects older than the program, run once after reading.

#include "CProjDoc.h"
#include "ProjectFileVersions.h"

#include "UndoTransaction.h"
#include "RelCreatedActions.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CObj.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeId.h"

#include "NumberedMessages.h"
#include "ValueArray.h"
#include "Variant.h"

#include <exception>
#include <unordered_set>

namespace {

void setLong(CProjDoc *doc, CObj *obj, int32_t atrId, int32_t value)
{
    if (const CAtrType *atr = ObjAtr(obj, atrId))
        obj->SetAtrValue(CObj::SetNoUndo, doc, atr, Variant::fromLong(value));
}

// Files of exactly 30400000 wrote some float values as integer bit patterns.
void repairTinyFloat(CObj *obj, int32_t atrId)
{
    const CAtrType *atr = ObjAtr(obj, atrId);
    if (!atr || obj->m_values.kindAt(atr->m_slotIndex) != ValueArray::SlotKind::Float)
        return;
    const float v = obj->m_values.floatAt(atr->m_slotIndex);
    if (v > 0.0f && v < 2.0e-44f)
        obj->m_values.setFloat(atr->m_slotIndex, 1.0f);
}

// Organisation units of old files did not say whether they were line or staff
// units: a unit heading an organisation chart (a type-5 relation to a chart
// whose root is a unit) is a staff unit (2), any other a line unit (1).
int32_t orgUnitKind(const CObj *obj, const std::unordered_set<const CObj *> &unitCharts)
{
    if (!obj->isKindOf(CDictObj::staticClass()))
        return 1;
    for (const CDictRel *rel : static_cast<const CDictObj *>(obj)->m_outgoing) {
        if (rel && rel->typeId() == 5 && rel->m_target && rel->m_target->typeId() == 11
            && unitCharts.count(rel->m_target))
            return 2;
    }
    return 1;
}

int32_t retypeOld116(int32_t referredTypeId)
{
    switch (referredTypeId) {
    case 21:
        return 120;
    case 13:
        return 121;
    case 11:
        return 122;
    default:
        return 0;
    }
}
} // namespace

bool CProjDoc::UpgradeProject(uint32_t fileVersion, QString *errorMessage)
{
    UndoTransaction trx(this);
    if (trx.refused())
        return true;
    const OleDate fileDate = m_savedDate;
    try {
        if (fileVersion < ProjectFileVersions::V10000004) {
            if (m_shadowX == 5)
                m_shadowX = 36;
            if (m_shadowY == -5)
                m_shadowY = -36;
        }
        if (fileVersion < ProjectFileVersions::V10001001) {
            // The views rooted at units, from the units' own lists.
            std::unordered_set<const CObj *> unitCharts;
            for (const auto &obj : m_objects) {
                if (obj->typeId() == 3 && obj->isKindOf(CDictObj::staticClass())) {
                    for (const CObj *view : static_cast<const CDictObj *>(obj.get())->rootedViews())
                        unitCharts.insert(view);
                }
            }
            for (size_t i = 0; i < m_objects.size(); ++i) {
                CObj *obj = m_objects[i].get();
                if (obj->typeId() == 3)
                    setLong(this, obj, 1081, orgUnitKind(obj, unitCharts));
                if (obj->isKindOf(CDictRel::staticClass()) && obj->type()) {
                    if (CObjType *single = obj->type()->GetSingleListItem())
                        obj->setType(single);
                }
            }
        }
        if (fileVersion < ProjectFileVersions::V10100003) {
            for (const auto &obj : m_objects) {
                if (obj->typeId() != 116 || !obj->isKindOf(CDictRel::staticClass()))
                    continue;
                const auto *rel = static_cast<const CDictRel *>(obj.get());
                const CDictObj *referred = rel->m_target ? rel->m_target : rel->m_source;
                const int32_t newType = retypeOld116(referred ? referred->typeId() : 0);
                if (CObjType *type = newType ? FindObjTypeById(newType) : nullptr)
                    obj->setType(type);
            }
        }
        if (fileVersion < ProjectFileVersions::V20100000) {
            for (size_t i = 0; i < m_objects.size(); ++i) {
                CObj *obj = m_objects[i].get();
                if (obj->typeId() == 2)
                    setLong(this, obj, 1102, 1);
                else if (obj->typeId() == 3)
                    setLong(this, obj, 1101, 1);
            }
            for (size_t i = 0; i < m_objects.size(); ++i) {
                CObj *obj = m_objects[i].get();
                if ((obj->typeId() == 7 || obj->typeId() == 5)
                    && obj->isKindOf(CDictRel::staticClass()))
                    InitRelOrderNumber(this, static_cast<CDictRel *>(obj));
            }
        }
        if (fileVersion < ProjectFileVersions::V30000000 && !GetSite()) {
            // As the new-site command makes it: named, with its folder.
            NewObjectOfKind(CmdNewSite, false);
            CObjType *siteType = GetSite() ? nullptr : FindObjTypeById(TypeId::Site);
            if (siteType) { // the user gave up the site's prompt: a plain one
                auto *site = new CDictObj(this, siteType, QString());
                if (!ContainsObj(site))
                    AddObj(site);
                SetSite(site);
            }
        }
        if (fileVersion == ProjectFileVersions::V30400000) {
            for (const auto &obj : m_objects) {
                if (obj->typeId() == 1)
                    repairTinyFloat(obj.get(), 1056);
                else if (obj->typeId() == 4)
                    repairTinyFloat(obj.get(), 1122);
            }
        }
    } catch (const std::exception &e) {
        trx.undoOwn();
        ShowMsg(41);
        if (errorMessage)
            *errorMessage = QString::fromUtf8(e.what());
        return false;
    }
    trx.end();
    // An upgrade cannot be undone, and it is no change of the user's.
    ClearUndo();
    m_docDate = fileDate;
    m_savedDate = fileDate;
    return true;
}
