/*
 * Runs storage, defaults, copying and attribute access for process blocks as loops over the table
 * that the virtual fields() returns, so a kind supplies only its rows and its own check. A row
 * leads either to a text index or, through a pointer, to a number member of the block that built
 * the table. CreateForType picks the kind, and a kind's check passes its findings to Report.
 */
#include "CDictObjAtObj.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDictObjAtAct.h"
#include "CDictObjAtCon.h"
#include "CDictObjAtDec.h"
#include "CDictObjAtFla.h"
#include "CDictObjAtOpo.h"

#include "NumberedMessages.h"
#include "VarConv.h"

#include "Archive.h"

KALV_IMPLEMENT_SERIAL(CDictObjAtObj, SerialObject, 0)

std::unique_ptr<CDictObjAtObj> CDictObjAtObj::CreateForType(int32_t objTypeId)
{
    switch (objTypeId) {
    case 1:
        return std::make_unique<CDictObjAtOpo>();
    case 2:
        return std::make_unique<CDictObjAtAct>();
    case 20:
        return std::make_unique<CDictObjAtDec>();
    case 30:
        return std::make_unique<CDictObjAtCon>();
    case 34:
        return std::make_unique<CDictObjAtFla>();
    default:
        return nullptr;
    }
}

void CDictObjAtObj::Serialize(Archive &ar)
{
    // The archive gets bare values without ids or a count, so loading depends on the same rows in
    // the same order as storing.
    for (const Field &f : fields()) {
        if (ar.isStoring()) {
            if (f.textIndex != NoText)
                ar << text(f.textIndex);
            else
                ar << *f.number;
        } else {
            if (f.textIndex != NoText)
                setText(f.textIndex, ar.readString());
            else
                ar >> *f.number;
        }
    }
}

void CDictObjAtObj::InitFromAttrs(const CObjType *ownerType)
{
    for (const Field &f : fields()) {
        // Unmarked fields keep what they hold, such as a flow's texts 1124 and 1126.
        if (!f.fromDefault)
            continue;
        Variant value;
        if (const CAtrType *atr = ownerType ? FindAtrTypeById(f.atrId, ownerType) : nullptr) {
            int32_t defType = 0;
            GetObjTypeAtrDefault(ownerType, atr, value, defType);
        }
        // An attribute without a default leaves the value empty: "" and 0.
        if (f.textIndex != NoText)
            setText(f.textIndex, value.isEmpty() ? QString() : VarToString(value));
        else if (value.isEmpty())
            *f.number = 0;
        else
            VarToLong(value, *f.number);
    }
}

CDictObjAtObj *CDictObjAtObj::CopyTo(CDictObjAtObj *target) const
{
    // Owns a newly made block until the copy is complete, so the early return frees it. It stays
    // empty when the caller passes a target.
    std::unique_ptr<CDictObjAtObj> made;
    if (!target) {
        // The runtime class gives the copy this block's actual kind, not the base.
        const RuntimeClass *cls = runtimeClass();
        made.reset(cls->create ? static_cast<CDictObjAtObj *>(cls->create()) : nullptr);
        target = made.get();
    }
    // An exact class match makes the two tables line up row by row in the loop below.
    if (!target || target->runtimeClass() != runtimeClass())
        return nullptr;
    // Number pointers lead into the block that built the table, so source and target each need
    // their own.
    const FieldList from = fields();
    const FieldList to = target->fields();
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (from[i].textIndex != NoText)
            target->setText(to[i].textIndex, text(from[i].textIndex));
        else
            *to[i].number = *from[i].number;
    }
    made.release();
    return target;
}

bool CDictObjAtObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    if (!atr)
        return false;
    for (const Field &f : fields()) {
        if (f.atrId != atr->m_id)
            continue;
        if (f.textIndex != NoText)
            StrToVar(text(f.textIndex), value);
        else
            LongToVar(*f.number, value);
        return true;
    }
    return false;
}

bool CDictObjAtObj::SetAtrValue(int, CProjDoc *, const CAtrType *atr, const Variant &value)
{
    if (!atr)
        return false;
    for (const Field &f : fields()) {
        if (f.atrId != atr->m_id)
            continue;
        if (f.textIndex != NoText) {
            QString converted;
            VarToStr(value, converted);
            setText(f.textIndex, converted);
        } else
            VarToLong(value, *f.number);
        return true;
    }
    return false;
}

CheckTally CDictObjAtObj::CheckConsistency(const BlockCheckContext &) const
{
    return {};
}

bool CDictObjAtObj::IsLogicValue(const QString &value, bool allowAndX)
{
    // "xor" passes, "AND " with a trailing space fails, and "andx" passes only with allowAndX.
    return value.compare(QLatin1String("XOR"), Qt::CaseInsensitive) == 0
           || value.compare(QLatin1String("AND"), Qt::CaseInsensitive) == 0
           || (allowAndX && value.compare(QLatin1String("ANDX"), Qt::CaseInsensitive) == 0);
}

void CDictObjAtObj::Report(const BlockCheckContext &ctx, CheckTally &tally, uint32_t number,
                           const QString &p1, const QString &p2, int32_t diagramId)
{
    // Raised first, because the two steps below work on the message just made. A null p2 goes in
    // as an empty Variant, an empty but non-null one as text.
    ShowNumberedMessage(number, Variant::fromString(p1),
                        p2.isNull() ? Variant() : Variant::fromString(p2), Variant(), 0, true,
                        true);
    if (ctx.recordFinding)
        ctx.recordFinding(diagramId);
    CountLastMsg(tally, true);
}
