/*
 * Builds the display text of a model object from a descriptor: either its units' texts joined in
 * order, or, for the numbering descriptors, a dotted number worked out from parent objects in a
 * diagram. Loading takes two steps, because Serialize reads only ids for the object type and the
 * unit attributes, and ResolveRefs later turns them into pointers. Until then units have no
 * attribute and add no values. The functions at the end search, resolve and empty the descriptor
 * list of the current dictionary.
 */
#include "CDescriptor.h"
#include "DictVersions.h"

#include "CDescUnit.h"
#include "CObjType.h"
#include "DescribedObject.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "VarConv.h"

#include "Archive.h"

#include <QStringList>

#include <algorithm>
#include <unordered_set>

KALV_IMPLEMENT_SERIAL(CDescriptor, SerialObject, 0)

// Dictionary files older than this have no descriptor id and keep the two
// flags as separate words.

// The numbering compositions: which objects they number, and among which
// parent objects.
static constexpr int32_t NumberedActivityType = 2;
static constexpr int32_t ActivityParentType = 7;
static constexpr int32_t NumberedFlowType = 3;
static constexpr int32_t FlowParentType = 5;
// Deeper hierarchies than this are taken as a cycle in the diagram data.
static constexpr int MaxNumberingDepth = 1000;

CDescriptor::CDescriptor() = default;

CDescriptor::~CDescriptor() = default;

int32_t CDescriptor::objTypeId() const
{
    // Before ResolveRefs, or when the id names no type, the id as read is answered, so saving does
    // not lose it.
    return m_objType ? m_objType->m_id : m_objTypeId;
}

void CDescriptor::setObjType(CObjType *type)
{
    m_objType = type;
    m_objTypeId = type ? type->m_id : 0;
}

CDescUnit *CDescriptor::appendUnit(std::unique_ptr<CDescUnit> unit)
{
    m_units.push_back(std::move(unit));
    return m_units.back().get();
}

void CDescriptor::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        // The field order must match the newer branch of the reading code below; the units follow
        // as a count and that many object references.
        ar << m_id << m_name << m_seqNr << objTypeId() << m_bin;
        ar.writeCount(uint32_t(m_units.size()));
        for (const auto &unit : m_units)
            ar.writeObject(unit.get());
        return;
    }

    m_objType = nullptr;
    m_units.clear();
    if (ModelState::dictFileVersion() < DictVersions::Flags) {
        uint32_t userDefined = 0;
        uint32_t shown = 0;
        // The old layout stores no id, so several descriptors may share 0, which
        // FindDescriptorById does not look up.
        m_id = 0;
        ar >> m_name >> m_seqNr >> m_objTypeId >> userDefined >> shown;
        m_bin = (userDefined ? uint32_t(FlagUserDefined) : 0u)
                | (shown ? uint32_t(FlagShowInLists) : 0u);
    } else {
        ar >> m_id >> m_name >> m_seqNr >> m_objTypeId >> m_bin;
    }
    // Each unit takes at least a two-byte reference.
    const uint32_t count = ar.readCount(2);
    for (uint32_t i = 0; i < count; ++i) {
        bool isNew = false;
        CDescUnit *unit = ar.readObjectAs<CDescUnit>(&isNew);
        // A unit belongs to one descriptor: a null or a repeated reference
        // (only a damaged file has either) is not taken twice.
        if (unit && isNew)
            m_units.emplace_back(unit);
    }
}

void CDescriptor::ResolveRefs()
{
    // The type has to be set before the units are resolved, since each unit looks its attribute up
    // through this descriptor's m_objType.
    m_objType = m_objTypeId != 0 ? FindObjTypeById(m_objTypeId) : nullptr;
    for (const auto &unit : m_units)
        unit->ResolveRefs(this);
}

bool CDescriptor::UsesAttribute(const CAtrType *atr) const
{
    // Compares pointers, so the answer is meaningful only after ResolveRefs. A null atr matches
    // units without an attribute.
    return std::any_of(m_units.begin(), m_units.end(),
                       [atr](const auto &unit) { return unit->m_attr == atr; });
}

void CDescriptor::ComposeText(QString &text, const DescribedObject &object,
                              const DescribedDiagram *diagram) const
{
    text.clear();
    // Without a diagram a numbering descriptor leaves the text empty; it does not fall back to its
    // units' texts.
    if (isNumbering(m_id)) {
        if (diagram)
            composeNumbering(text, object, *diagram);
        return;
    }
    for (const auto &unit : m_units)
        unit->appendText(text, object);
}

void CDescriptor::composeNumbering(QString &text, const DescribedObject &object,
                                   const DescribedDiagram &diagram) const
{
    if (m_units.empty())
        return;
    // Only the first unit matters here: its attribute holds the number read from each parent, and
    // its before and after texts are not used.
    const CAtrType *numberAtr = m_units.front()->m_attr;
    auto numberOf = [numberAtr](const DescribedObject &parent) {
        return numberAtr ? VarToString(parent.GetAtrValue(numberAtr)) : QString();
    };

    const int32_t typeId = object.objTypeId();
    // Parent number, diagram number and object number are joined by dots: 4, 2 and 3 give "4.2.3".
    // Several parents give "x.2.3"; no parent gives ".2.3", with the leading dot kept.
    if (m_id == 7) {
        if (typeId != NumberedActivityType)
            return;
        const auto parents = diagram.numberingParents(object, ActivityParentType);
        const QString parentNumber = parents.size() > 1 ? QStringLiteral("x")
                                     : parents.empty()  ? QString()
                                                        : numberOf(*parents.front());
        text = QStringLiteral("%1.%2.%3")
                   .arg(parentNumber)
                   .arg(diagram.diagramNumber())
                   .arg(diagram.objectNumber(object));
        return;
    }

    // The descriptor id and the object's type must fit together: 6 and 9 number objects of type 2
    // through parents of type 7, 5 and 8 number objects of type 3 through parents of type 5. Any
    // other pairing leaves the text empty.
    int32_t parentType = 0;
    if ((m_id == 6 || m_id == 9) && typeId == NumberedActivityType)
        parentType = ActivityParentType;
    else if ((m_id == 5 || m_id == 8) && typeId == NumberedFlowType)
        parentType = FlowParentType;
    else
        return;

    // From the object up, one number per level; a level with several
    // candidate parents is "x" and ends the walk.
    QStringList parts;
    // Starts with the object itself, so a parent chain that leads back to it, or to a parent
    // already visited, ends the walk instead of repeating numbers.
    std::unordered_set<const DescribedObject *> seen{&object};
    const DescribedObject *current = &object;
    for (int depth = 0; depth < MaxNumberingDepth; ++depth) {
        const auto parents = diagram.numberingParents(*current, parentType);
        if (parents.empty())
            break;
        if (parents.size() > 1) {
            parts.prepend(QStringLiteral("x"));
            break;
        }
        const DescribedObject *parent = parents.front();
        if (!parent || !seen.insert(parent).second)
            break;
        // Prepending puts the topmost level first: a parent numbered 2 under a parent numbered 1
        // gives "1.2", and "x.2" if the upper level has several candidates. The object's own
        // number is not part of it. A parent with an empty number still takes a place, leaving two
        // dots in a row or one at an end.
        parts.prepend(numberOf(*parent));
        current = parent;
    }
    text = parts.join(QLatin1Char('.'));
}

// --- the dictionary's descriptor list ---------------------------------------------

CDescriptor *FindDescriptorById(int32_t id)
{
    if (id == 0)
        return nullptr;
    for (const auto &descriptor : TypeDictionary::current().DescriptorList) {
        if (descriptor->m_id == id)
            return descriptor.get();
    }
    return nullptr;
}

CDescriptor *FindDescriptorOfType(const CObjType *type, int n)
{
    if (!type || n < 1)
        return nullptr;
    for (const auto &descriptor : TypeDictionary::current().DescriptorList) {
        // n counts from 1 and drops only on a descriptor of this type, because the left side is
        // tested first. With n = 2 the second match in list order is answered, and null if there
        // is just one. The types are compared by pointer, so descriptors must be resolved
        // beforehand.
        if (descriptor->m_objType == type && --n == 0)
            return descriptor.get();
    }
    return nullptr;
}

// The object types must already be loaded, as each descriptor looks its type up by id here.
void FixUpDescriptorsAfterLoad()
{
    for (const auto &descriptor : TypeDictionary::current().DescriptorList)
        descriptor->ResolveRefs();
}

// Pointers obtained earlier from the two find functions must not be used after this.
void DeleteDescriptorList()
{
    TypeDictionary::current().DescriptorList.clear();
}
