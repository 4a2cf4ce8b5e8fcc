/*
 * Works out which columns a type has in an exchange: first its own attributes that are flagged for
 * export or import, then columns that name rows at the other end of its relations. A many-to-many
 * relation names both of its ends in its own table; where a row can have only one partner, the
 * reference goes into that row's object table instead. Each reference is a pair of columns, the
 * partner's attributes 62 and 63. Columns are only appended, so their order follows the
 * dictionary's lists.
 */
#include "ExchangeColumn.h"

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CDictObjType.h>
#include <CDictRelType.h>
#include <CIEFileCol.h>
#include <CObjType.h>
#include <DictRelValidation.h>
#include <ExchangeLookups.h>

namespace {
constexpr uint32_t FlagExported = 0x4;
constexpr uint32_t FlagImported = 0x8;
constexpr uint32_t FlagExcluded = 0x100;
constexpr int32_t AtrNumber = 62;
constexpr int32_t AtrKey = 63;
constexpr int32_t AtrTypeCode = 1040;

// The intermediate-object types that stand for the generic relations, with the
// fixed short codes their reference columns carry.
struct GenericEnds
{
    int32_t typeId;
    const char *source;
    const char *target;
};
constexpr GenericEnds GenericTypes[] = {{34, "FOB", "FOB"}, {48, "INO", "ACT"}, {41, "OUN", "OUN"}};

// Null means an ordinary type, whose reference columns take their codes from the dictionary.
const GenericEnds *genericEnds(const CObjType *type)
{
    for (const GenericEnds &g : GenericTypes) {
        if (type->m_id == g.typeId)
            return &g;
    }
    return nullptr;
}

// Attribute 62 or 63 of an end type, or of the global list without one.
CAtrType *keyAtr(const CObjType *endType, int32_t id)
{
    return endType ? endType->findAtr(id) : FindAtrTypeById(id, nullptr);
}

QString codeOf(const CAtrType *atr)
{
    return atr ? atr->m_code : QString();
}

bool isManyToMany(const CDictRelType *rel)
{
    return RelTypeRules::maxPerTarget(rel) == 2 && RelTypeRules::maxPerSource(rel) == 2;
}

// Reference columns use the same text as heading and name, while attribute columns take the two
// from different fields.
void addColumn(std::vector<ExchangeColumn> &columns, CAtrType *atr, int kind, CObjType *related,
               const QString &name)
{
    ExchangeColumn column;
    column.attr = atr;
    column.kind = kind;
    column.relatedType = related;
    column.heading = name;
    column.name = name;
    columns.push_back(column);
}

// The suffix keeps the ends apart when both have the same type: short code "EMP" and attribute
// code "NR" give "EMP_NR_REF" and "EMP_NR_ISREF". Generic relations get a type column before each
// pair, since their fixed codes do not say which type the named row has.
void addRelationEnds(std::vector<ExchangeColumn> &columns, const CDictRelType *rel,
                     const GenericEnds *generic)
{
    CObjType *source = rel->m_ref;
    CObjType *target = rel->m_isRef;
    const QString s =
        generic ? QString::fromLatin1(generic->source) : (source ? source->m_codeShort : QString());
    const QString t =
        generic ? QString::fromLatin1(generic->target) : (target ? target->m_codeShort : QString());
    CAtrType *typeAtr = FindAtrTypeById(AtrTypeCode, nullptr);
    const QString ref = QStringLiteral("_REF");
    const QString isRef = QStringLiteral("_ISREF");
    const QString sep = QStringLiteral("_");
    if (generic)
        addColumn(columns, typeAtr, ExchangeColumn::SourceTypeName, source,
                  s + sep + QStringLiteral("TYPE") + ref);
    for (auto [id, kind] : {std::pair{AtrNumber, ExchangeColumn::SourceNumber},
                            std::pair{AtrKey, ExchangeColumn::SourceKey}}) {
        CAtrType *atr = keyAtr(source, id);
        addColumn(columns, atr, kind, source, s + sep + codeOf(atr) + ref);
    }
    if (generic)
        addColumn(columns, typeAtr, ExchangeColumn::TargetTypeName, target,
                  t + sep + QStringLiteral("TYPE") + isRef);
    for (auto [id, kind] : {std::pair{AtrNumber, ExchangeColumn::TargetNumber},
                            std::pair{AtrKey, ExchangeColumn::TargetKey}}) {
        CAtrType *atr = keyAtr(target, id);
        addColumn(columns, atr, kind, target, t + sep + codeOf(atr) + isRef);
    }
}

void addOneEndRefs(std::vector<ExchangeColumn> &columns, const CDictObjType *type)
{
    const QString sep = QStringLiteral("_");
    // Here the type is the source and a source has at most one target, so one pair of columns can
    // name it.
    for (CDictRelType *rel : type->m_refRelTypes) {
        if (!rel || RelTypeRules::maxPerTarget(rel) != 2 || RelTypeRules::maxPerSource(rel) != 1)
            continue;
        for (auto [id, kind] : {std::pair{AtrNumber, ExchangeColumn::ManyToOneNumber},
                                std::pair{AtrKey, ExchangeColumn::ManyToOneKey}}) {
            // The name starts with the relation's short code, not the partner's, so two relations
            // to the same type get different columns. The relation is also what is stored as
            // relatedType, not the end type.
            CAtrType *atr = keyAtr(rel->m_isRef, id);
            addColumn(columns, atr, kind, rel, rel->m_codeShort + sep + codeOf(atr));
        }
    }
    // The mirror case: the type is the target and has at most one source, so the attributes come
    // from m_ref.
    for (CDictRelType *rel : type->m_isRefRelTypes) {
        if (!rel || RelTypeRules::maxPerTarget(rel) != 1 || RelTypeRules::maxPerSource(rel) != 2)
            continue;
        for (auto [id, kind] : {std::pair{AtrNumber, ExchangeColumn::OneToManyNumber},
                                std::pair{AtrKey, ExchangeColumn::OneToManyKey}}) {
            CAtrType *atr = keyAtr(rel->m_ref, id);
            addColumn(columns, atr, kind, rel, rel->m_codeShort + sep + codeOf(atr));
        }
    }
}
} // namespace

// The heading is not carried over; name, kind, attribute and related type are.
void AssignColumn(CIEFileCol &col, const ExchangeColumn &column)
{
    col.m_attr.set(column.attr);
    col.m_refCode = column.kind;
    col.m_type.set(column.relatedType);
    col.m_name = column.name;
}

bool IsExchangeAttribute(const CAtrType *atr)
{
    // Exclusion wins over the other two flags: 0x8 alone passes, 0x104 does not.
    return atr && !(atr->m_bin & FlagExcluded) && (atr->m_bin & (FlagExported | FlagImported));
}

bool IsImportableAttribute(const CAtrType *atr)
{
    return IsExchangeAttribute(atr) && (atr->m_bin & FlagImported);
}

int32_t ExchangeDataType(const CAtrType *atr)
{
    if (!atr)
        return CAtrType::DtString;
    // An attribute with any other kind of value list is exchanged as text, whatever its own data
    // type; so is a column without an attribute.
    const int32_t kind = atr->m_lovType;
    return kind == CAtrType::LovNone || kind == CAtrType::LovCustom || kind == CAtrType::LovDialog
               ? atr->m_dataType
               : int32_t(CAtrType::DtString);
}

bool IsSystemAttribute(const CAtrType *atr)
{
    constexpr int32_t AtrStatus = 55;
    constexpr int32_t AtrCreated = 56;
    constexpr int32_t AtrModified = 57;
    return atr && (atr->m_id == AtrStatus || atr->m_id == AtrCreated || atr->m_id == AtrModified);
}

std::vector<ExchangeColumn> ExchangeColumns(const CObjType *type)
{
    std::vector<ExchangeColumn> columns;
    if (!type)
        return columns;
    for (CAtrType *atr : type->m_atrTypes) {
        if (!IsExchangeAttribute(atr))
            continue;
        ExchangeColumn column;
        column.attr = atr;
        column.heading = atr->m_rowHead;
        column.name = atr->m_code;
        columns.push_back(column);
    }

    const GenericEnds *generic = genericEnds(type);
    const auto *rel = dynamic_cast<const CDictRelType *>(type);
    // A generic type takes its ends from its first super type. If that is not a relation type, rel
    // becomes null and the type is handled as an object type below.
    if (generic && !type->m_superTypes.empty())
        rel = dynamic_cast<const CDictRelType *>(type->m_superTypes.front());
    if (rel) {
        // Other relations get no end columns here, because addOneEndRefs puts their references
        // into an object type's table.
        if (isManyToMany(rel))
            addRelationEnds(columns, rel, generic);
    } else if (const auto *objType = dynamic_cast<const CDictObjType *>(type)) {
        addOneEndRefs(columns, objType);
    }
    return columns;
}

std::vector<CObjType *> ExchangeTypes(int command)
{
    std::vector<CObjType *> types;
    for (CObjType *type = FindNextExchangeType(nullptr, command, true, false); type;
         type = FindNextExchangeType(type, command, true, false)) {
        // A relation type that is not many-to-many and has no exchange attributes drops out here,
        // as its table would have no columns.
        if (!ExchangeColumns(type).empty())
            types.push_back(type);
    }
    return types;
}
