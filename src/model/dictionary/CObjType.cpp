/*
 * Loads, stores and links the dictionary's types, and converts their attribute defaults between
 * stored units and the user's unit. Loading happens in two phases: Serialize reads references to
 * other types as plain ids, and FixUpObjTypesAfterLoad later turns them into pointers through
 * ResolveRefs, once the type list can be searched. The file version held by ModelState steers both
 * phases, so it must still be that of the loaded file when the fix-up runs. The lookups and the
 * default functions work on the current TypeDictionary.
 */
#include "CObjType.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDiagRelType.h"
#include "CDictVwObjType.h"
#include "DictVersions.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "TypeRef.h"

#include "UnitConv.h"
#include "VarConv.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "ObList.h"
#include "Prompt.h"
#include "Variant.h"

#include <algorithm>
#include <cmath>

KALV_IMPLEMENT_SERIAL(CObjType, SerialObject, 0)

CObjType::CObjType() : m_typeNumber(TypeNumbers::enter(this)) {}

// Gives back the number the constructor obtained; it is const, so it stays the same for the
// object's whole life.
CObjType::~CObjType()
{
    TypeNumbers::leave(m_typeNumber);
}

void CObjType::setFlag(uint32_t flag, bool on)
{
    if (on)
        m_bin |= flag;
    else
        m_bin &= ~flag;
}

CAtrType *CObjType::findAtr(int32_t atrId) const
{
    for (CAtrType *atr : m_atrTypes) {
        if (atr && atr->m_id == atrId)
            return atr;
    }
    return nullptr;
}

// Compares pointers, not ids; null is never a member.
bool CObjType::hasAtr(const CAtrType *atr) const
{
    return atr && std::find(m_atrTypes.begin(), m_atrTypes.end(), atr) != m_atrTypes.end();
}

QString CObjType::className() const
{
    return QString::fromLatin1(runtimeClass()->className);
}

// --- archive record ----------------------------------------------------------------

void CObjType::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        // The order of the fields must match the reading branch below for the newest version,
        // since the record carries no field names.
        ar << m_id << m_version << m_code << m_codeShort << m_name << m_namePl << m_regularSlots
           << m_userSlots;
        ar << m_bin << m_typeCode << m_image;
        // The ids come from the resolved pointers, so after a load ResolveRefs must have run
        // before the type is stored. An empty entry is written as 0 and keeps its place in the
        // count.
        ar << uint32_t(m_superTypes.size());
        for (const CObjType *super : m_superTypes)
            ar << refId(super);
        ar << uint32_t(m_atrDefs.size());
        for (const auto &def : m_atrDefs)
            ar.writeObject(def.get());
        ObList::writeRefs(ar, m_atrTypes);
        return;
    }

    // The version decides which parts of the record exist; reading a field the file lacks would
    // shift everything after it.
    const uint32_t version = ModelState::dictFileVersion();
    ar >> m_id >> m_version >> m_code >> m_codeShort >> m_name >> m_namePl >> m_regularSlots
        >> m_userSlots;
    m_superIds.clear();
    m_superTypes.clear();
    m_atrDefs.clear();
    if (version < DictVersions::Flags) {
        // These records hold no flags, type code, image, super types or definitions, so the type
        // code and image keep the values they had.
        m_bin = FlagShowInLists;
    } else {
        ar >> m_bin >> m_typeCode >> m_image;
        if (version < DictVersions::SuperList) {
            // Before the list existed there was a single super type, with 0 for none; it becomes a
            // list of one or no entries.
            const int32_t id = ar.read<int32_t>();
            if (id != 0)
                m_superIds.push_back(id);
        } else {
            const uint32_t count = DictVersions::readDwordCount(ar, 4);
            m_superIds.reserve(count);
            for (uint32_t i = 0; i < count; ++i)
                m_superIds.push_back(ar.read<int32_t>());
        }
        readDefinitions(ar);
    }
    // The attribute list follows the definitions in the record, so definitions can be compared
    // with it only from here on.
    m_atrTypes.clear();
    ObList::readRefs(ar, m_atrTypes);
    // Our writer never stores an empty entry; one in a file would only be a hazard.
    m_atrTypes.erase(std::remove(m_atrTypes.begin(), m_atrTypes.end(), nullptr), m_atrTypes.end());
    if (version < DictVersions::DefsChecked)
        dropForeignDefinitions();
    // Until ResolveRefs runs, the list has its final length but holds only nulls.
    m_superTypes.assign(m_superIds.size(), nullptr);
    m_refsPending = true;
}

void CObjType::readDefinitions(Archive &ar)
{
    const uint32_t count = DictVersions::readDwordCount(ar, 2);
    m_atrDefs.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        bool isNew = false;
        CAtrTypeDef *def = ar.readObjectAs<CAtrTypeDef>(&isNew);
        // An empty entry is skipped, so fewer definitions than the stored count may be kept.
        if (!def)
            continue;
        // A type owns its definitions: one shared with another record is a bad file.
        if (!isNew)
            throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
        m_atrDefs.emplace_back(def);
    }
}

// Deletes the definitions that have no attribute or whose attribute is not in this type's list. It
// relies on m_atrTypes having been read already.
void CObjType::dropForeignDefinitions()
{
    std::erase_if(m_atrDefs, [this](const std::unique_ptr<CAtrTypeDef> &def) {
        return !def->m_attr || !hasAtr(def->m_attr);
    });
}

// --- references ---------------------------------------------------------------------

int32_t CObjType::refId(const CObjType *type)
{
    return type ? type->m_id : 0;
}

bool CObjType::resolveTypeRef(int32_t stored, CObjType **result, QString *errorMessage)
{
    *result = nullptr;
    // A position is valid from 0 to one below the list size: with 5 types, 4 is the last one and 5
    // fails with the message, while -1 succeeds with null.
    if (ModelState::dictFileVersion() < DictVersions::Flags) {
        // The oldest files refer to types by their position in the type list.
        if (stored == -1)
            return true;
        const auto &types = TypeDictionary::current().ObjTypeList;
        if (stored < 0 || size_t(stored) >= types.size()) {
            if (errorMessage) {
                *errorMessage = QStringLiteral("A type refers to position %1 of the type list, "
                                               "which holds %2 types")
                                    .arg(stored)
                                    .arg(types.size());
            }
            return false;
        }
        *result = types[size_t(stored)].get();
        return true;
    }
    *result = FindObjTypeById(stored);
    return true;
}

bool CObjType::ResolveRefs(QString *errorMessage)
{
    // A second call does nothing until another load sets the flag again.
    if (!m_refsPending)
        return true;
    // Removes the null placeholders left by Serialize. If an entry fails, the flag stays set, and
    // a later call rebuilds the list from m_superIds.
    m_superTypes.clear();
    for (const int32_t id : m_superIds) {
        CObjType *super = nullptr;
        if (!resolveTypeRef(id, &super, errorMessage))
            return false;
        m_superTypes.push_back(super); // an unknown id keeps its (empty) place
    }
    m_refsPending = false;
    return true;
}

// The base type has no reference that must be set, so it never refuses.
bool CObjType::CanStore(QString *) const
{
    return true;
}

// --- names, properties, checks -------------------------------------------------------

QString CObjType::GetTypeName(int) const
{
    return QString();
}

// The base class handles no property, which false tells the caller.
bool CObjType::SetPropValue(const CAtrType *, const Variant &, int)
{
    return false;
}

CheckTally CObjType::CheckConsistency(const CheckLineSink &) const
{
    return CheckTally();
}

void CObjType::writeCheckLine(const CheckLineSink &addLine, const char *checkedClass) const
{
    // Calling an empty std::function would throw, so without a sink the line is dropped. Both
    // arguments are filled in by one arg call, so a "%1" inside the name is left as it is.
    if (addLine)
        addLine(QStringLiteral("Checking %1 %2").arg(QLatin1String(checkedClass), m_name));
}

void CObjType::addCounts(CheckTally &sum, const CheckTally &add)
{
    sum.modelErrors += add.modelErrors;
    sum.modelWarnings += add.modelWarnings;
    sum.simulationErrors += add.simulationErrors;
    sum.simulationWarnings += add.simulationWarnings;
}

// Works in both directions: 5 sets the bit and 0 clears it.
void CObjType::setFlagFromValue(uint32_t flag, const Variant &value)
{
    uint32_t number = 0;
    VarToUInt(value, number);
    setFlag(flag, number != 0);
}

CObjType *CObjType::GetSingleListItem() const
{
    // A list of one unknown type also answers null, the same as an empty or longer list.
    return m_superTypes.size() == 1 ? m_superTypes.front() : nullptr;
}

bool CObjType::IncludesType(const CObjType *type) const
{
    return type && std::find(m_superTypes.begin(), m_superTypes.end(), type) != m_superTypes.end();
}

bool CObjType::TestFlag20OrNot40() const
{
    // False only when 0x40 is set without 0x20: 0x42 gives false, while 0x62 and 0x02 give true.
    return testFlag(FlagKeyNumber) || !testFlag(FlagKeyText);
}

// --- lookups ------------------------------------------------------------------------

CObjType *FindObjTypeById(int32_t id)
{
    // 0 is the stored form of no reference, as refId writes it, so it is never looked up.
    if (id == 0)
        return nullptr;
    return TypeDictionary::current().objTypeById(id);
}

CObjType *FindObjTypeByName(const QString &codeShort)
{
    // Without this test an empty key would match the first type that has no short code.
    if (codeShort.isEmpty())
        return nullptr;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (type->m_codeShort.compare(codeShort, Qt::CaseInsensitive) == 0)
            return type.get();
    }
    return nullptr;
}

CAtrType *FindTypeAttrOfRole2(const CObjType *type)
{
    if (!type)
        return nullptr;
    for (CAtrType *atr : type->m_atrTypes) {
        // Entries are used without a null test; Serialize keeps this valid by removing empty ones
        // after reading.
        if (atr->m_metaType == CAtrType::MetaNumber)
            return atr;
    }
    return nullptr;
}

// Stops at the first type that fails; the types after it remain unresolved.
bool FixUpObjTypesAfterLoad(QString *errorMessage)
{
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (!type->ResolveRefs(errorMessage))
            return false;
    }
    return true;
}

void DeleteObjTypeList()
{
    TypeDictionary::current().ObjTypeList.clear();
}

// --- defaults in the user's unit -------------------------------------------------------

namespace {

bool isSymbolLength(int32_t id)
{
    return id == 45 || id == 46 || id == 48 || id == 49;
}

bool isTypeLength(int32_t id)
{
    return id == 51 || id == 52 || (id >= 1088 && id <= 1092);
}

CAtrType *findGlobalAtr(int32_t id)
{
    for (const auto &atr : TypeDictionary::current().AtrTypeList) {
        if (atr->m_id == id)
            return atr.get();
    }
    return nullptr;
}

// The unit (attribute 37) in which a length attribute of `type` is shown; 0 when
// there is none, which leaves lengths unchanged.
int lengthUnit(const CObjType *type, int32_t atrId)
{
    const CObjType *owner = type;
    // A symbol's lengths are shown in the unit of its diagram type, so the search moves there;
    // with no diagram type set the unit is 0.
    if (isSymbolLength(atrId)) {
        if (const auto *symbol = dynamic_cast<const CDiagRelType *>(type))
            owner = symbol->m_diagType;
    }
    const CAtrType *unitAtr = owner ? owner->findAtr(37) : findGlobalAtr(37);
    if (!unitAtr || !owner)
        return 0;
    Variant value;
    int32_t defType = 0;
    if (!GetObjTypeAtrDefault(owner, unitAtr, value, defType))
        return 0;
    int32_t unit = 0;
    VarToLong(value, unit);
    return unit;
}

} // namespace

int32_t LengthToInternal(double length, int unit)
{
    // For positive lengths this rounds to the nearest unit: 10.6 becomes 11.1 and then 11, 10.4
    // becomes 10.9 and then 10.
    const double units = LengthToUnits(length, unit) + 0.5;
    // Written as a negated comparison so that NaN also ends here; converting NaN or an
    // out-of-range double to int32_t is undefined behaviour.
    if (!(units > -2147483648.0))
        return INT32_MIN;
    if (units >= 2147483647.0)
        return INT32_MAX;
    return int32_t(units);
}

int LengthUnitForType(const CObjType *type, int32_t atrId)
{
    return lengthUnit(type, atrId);
}

bool GetAtrDefaultForType(const CObjType *type, const CAtrType *atr, Variant &value,
                          int32_t *defType)
{
    // Cleared before any test, so the caller never sees an old value when nothing is found.
    value.clear();
    if (!atr)
        return false;
    int32_t kind = defType ? *defType : 0;
    bool found = false;
    switch (atr->m_dataType) {
    case CAtrType::DtString:
    case CAtrType::DtBoolean:
    case CAtrType::DtPointer:
        found = GetObjTypeAtrDefault(type, atr, value, kind);
        break;
    case CAtrType::DtNumber:
        found = GetObjTypeAtrDefault(type, atr, value, kind);
        // Only the listed length ids are converted; other numbers keep their stored form. With
        // unit 0, a stored 720 comes back as 720.0.
        if (found && (isSymbolLength(atr->m_id) || isTypeLength(atr->m_id))) {
            int32_t stored = 0;
            VarToLong(value, stored);
            value = Variant::fromFloat(float(UnitsToLength(stored, lengthUnit(type, atr->m_id))));
        }
        break;
    default:
        kind = 0;
        break;
    }
    if (defType)
        *defType = kind;
    return found;
}

int SetAtrDefaultForType(CObjType *type, CAtrType *atr, const Variant &value, int32_t defType)
{
    if (!atr)
        return 0;
    switch (atr->m_dataType) {
    case CAtrType::DtString:
    case CAtrType::DtBoolean:
    case CAtrType::DtPointer:
        return SetObjTypeAtrDefault(type, atr, value, defType, 0) ? 1 : 0;
    case CAtrType::DtNumber:
        if (isSymbolLength(atr->m_id) || isTypeLength(atr->m_id)) {
            double length = 0;
            VarToDouble(value, length);
            // The reverse of the conversion in GetAtrDefaultForType, with the same unit lookup, so
            // that a length is read back in the unit it was entered in.
            const int32_t units = LengthToInternal(length, lengthUnit(type, atr->m_id));
            return SetObjTypeAtrDefault(type, atr, Variant::fromLong(units), defType, 0) ? 1 : 0;
        }
        return SetObjTypeAtrDefault(type, atr, value, defType, 0) ? 1 : 0;
    default:
        Prompt::current().messageBox(QStringLiteral("Type wordt niet met default ontdersteund!"),
                                     MsgBox::Ok, 0);
        return 0;
    }
}
