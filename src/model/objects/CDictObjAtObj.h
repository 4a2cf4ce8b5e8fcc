#pragma once

#include "ObjectPool.h"
#include "SerialObject.h"

#include "CheckTally.h"
#include "ObjectSideTable.h"
#include "PackedText.h"
#include "RareText.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class CAtrType;
class CObjType;
class CProjDoc;
class Variant;

// What the check of a process block is handed by the analysis that runs it.
struct BlockCheckContext
{
    bool simulationData = false; // "Also analyze Simulation-data of objects"
    QString ownerName;           // the owner's display name in the analysing document
    const SerialObject *owner = nullptr;
    // Files the pending message as a finding: the output-bar line and the
    // document's check record. diagramId names the diagram concerned (0 none).
    std::function<void(int32_t diagramId)> recordFinding;
};

// The process attributes of a dictionary object of one of five object types
// (activity, flow, decision, connection, type 1). Owned by the object; answers
// a fixed set of attribute ids in place of the generic value store.
//
// Every block is described by its table of fields (fields()): the stored ones
// in archive order, each with its attribute id and whether a new object takes
// it from the type's default. Storage, copying and attribute access run over
// that table; the checks are each kind's own. The text fields, mostly empty,
// are kept together in one block of the texts set (a project holds tens of
// thousands of process blocks).
class CDictObjAtObj : public SerialObject, public PooledObject
{
    KALV_DECLARE_CLASS(CDictObjAtObj)

public:
    CDictObjAtObj() = default;
    ~CDictObjAtObj() override = default;
    CDictObjAtObj(const CDictObjAtObj &) = delete;
    CDictObjAtObj &operator=(const CDictObjAtObj &) = delete;

    // The block a new object of that type id carries (1, 2, 20, 30, 34), or none.
    static std::unique_ptr<CDictObjAtObj> CreateForType(int32_t objTypeId);

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) { Serialize(ar); }

    // Fills the fields that start from the type's defaults; an attribute the
    // type lacks or has no default for gives an empty text or 0.
    virtual void InitFromAttrs(const CObjType *ownerType);
    // Copies the stored fields into target (which must be of this class), or
    // into a new block when target is null; working fields are not copied.
    // Answers the target (ownership of a new one passes to the caller).
    virtual CDictObjAtObj *CopyTo(CDictObjAtObj *target) const;
    // 1 and the field's value when the id is one of this block's, else 0 and
    // the value untouched.
    virtual bool GetAtrValue(const CAtrType *atr, Variant &value) const;
    // Stores the value when the id is one of this block's. Records no undo: the
    // owner does that.
    virtual bool SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value);
    // Checks the block's values when simulation data are analysed.
    virtual CheckTally CheckConsistency(const BlockCheckContext &ctx) const;

    // One stored field: a text, by its index among the block's texts, or a
    // number (textIndex NoText).
    static constexpr int NoText = -1;
    struct Field
    {
        int32_t atrId;
        int textIndex;
        int32_t *number;
        bool fromDefault;
    };
    // The stored fields in archive order (pointers into this block), held in
    // place: every attribute read of a block's owner asks for them.
    class FieldList
    {
    public:
        static constexpr std::size_t Capacity = 10;
        FieldList() = default;
        FieldList(std::initializer_list<Field> fields)
        {
            Q_ASSERT(fields.size() <= Capacity);
            for (const Field &f : fields) {
                if (m_size < Capacity)
                    m_fields[m_size++] = f;
            }
        }
        const Field *begin() const { return m_fields.data(); }
        const Field *end() const { return m_fields.data() + m_size; }
        std::size_t size() const { return m_size; }
        const Field &operator[](std::size_t i) const { return m_fields[i]; }

    private:
        std::array<Field, Capacity> m_fields{};
        std::size_t m_size = 0;
    };
    virtual FieldList fields() { return {}; }
    FieldList fields() const { return const_cast<CDictObjAtObj *>(this)->fields(); }

    // A text field's value by its index (each kind names its texts).
    static constexpr int MaxTexts = 5;
    const PackedText &text(int index) const { return m_texts.text(index); }
    void setText(int index, const PackedText &value) { m_texts.set(index, value); }

protected:
    // The working state of a kind (fields for run-time use, never stored or
    // copied), made on first use and kept beside the block: few blocks ever
    // have one. The kind drops it from its table when the block goes.
    template <class State>
    State &workingState()
    {
        m_hasWorkingState = true;
        return workingStates<State>().entry(this);
    }
    template <class State>
    void dropWorkingState()
    {
        if (m_hasWorkingState)
            workingStates<State>().erase(this);
    }

    // "AND" or "XOR" (or, for decisions, "ANDX"), in any case; empty fails.
    static bool IsLogicValue(const QString &value, bool allowAndX);
    // Step 1 and 4 of the check protocol for one finding: the numbered message
    // becomes pending (no box), the context files it, the tally counts it as
    // simulation data.
    static void Report(const BlockCheckContext &ctx, CheckTally &tally, uint32_t number,
                       const QString &p1, const QString &p2 = QString(), int32_t diagramId = 0);

private:
    template <class State>
    static ObjectSideTable<State> &workingStates()
    {
        static ObjectSideTable<State> table;
        return table;
    }

    RareTexts<MaxTexts> m_texts;
    bool m_hasWorkingState = false;
};
