#pragma once

#include "SerialObject.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CAtrType;
class CDescUnit;
class CObjType;
class DescribedDiagram;
class DescribedObject;

// How the descriptive text of an object of one type is put together from its
// attribute values: a sequence of units. Ids 5 to 9 instead give the number
// of the object's place in the diagram hierarchy.
class CDescriptor : public SerialObject
{
    KALV_DECLARE_CLASS(CDescriptor)

public:
    enum Flag : uint32_t {
        FlagUserDefined = 0x01,
        FlagShowInLists = 0x02,
    };

    CDescriptor();
    ~CDescriptor() override;
    CDescriptor(const CDescriptor &) = delete;
    CDescriptor &operator=(const CDescriptor &) = delete;

    void Serialize(Archive &ar) override;

    // Turns the stored type id into the type (none when unknown), then
    // resolves each unit's attribute in that type.
    virtual void ResolveRefs();

    // True when one of the units writes that attribute.
    bool UsesAttribute(const CAtrType *atr) const;

    // The descriptive text of the object. The numbering descriptors (5 to 9)
    // need the diagram the object is shown in and give an empty text without.
    void ComposeText(QString &text, const DescribedObject &object,
                     const DescribedDiagram *diagram) const;
    QString composeText(const DescribedObject &object, const DescribedDiagram *diagram) const
    {
        QString text;
        ComposeText(text, object, diagram);
        return text;
    }

    static bool isNumbering(int32_t id) { return id >= 5 && id <= 9; }

    // The type id as stored (the resolved type's id when set).
    int32_t objTypeId() const;
    void setObjType(CObjType *type);
    // Appends a unit (takes ownership).
    CDescUnit *appendUnit(std::unique_ptr<CDescUnit> unit);
    const std::vector<std::unique_ptr<CDescUnit>> &units() const { return m_units; }

    int32_t m_id = 0;                 // ID
    CObjType *m_objType = nullptr;    // ID_OBJT; not owned
    int32_t m_objTypeId = 0;          // the id as read, until ResolveRefs
    int32_t m_seqNr = 0;              // SEQNR
    QString m_name;                   // NAME
    uint32_t m_bin = FlagShowInLists; // BIN

private:
    void composeNumbering(QString &text, const DescribedObject &object,
                          const DescribedDiagram &diagram) const;

    std::vector<std::unique_ptr<CDescUnit>> m_units; // owned, in order
};

// The descriptor with that id in the current dictionary; none for id 0.
CDescriptor *FindDescriptorById(int32_t id);
// The n-th descriptor (from 1, in list order) of the type; none without a
// type or when it has fewer.
CDescriptor *FindDescriptorOfType(const CObjType *type, int n);
// Resolves every descriptor of the current dictionary, in order.
void FixUpDescriptorsAfterLoad();
// Deletes every descriptor of the current dictionary.
void DeleteDescriptorList();
