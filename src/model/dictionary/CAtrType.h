#pragma once

#include "SerialObject.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CAtrTypeVal;
class Variant;

// One attribute type of the dictionary: what an attribute of a model object is,
// how it is stored in the object, how it is checked and, for attributes with a
// list of values, its value domain.
//
// The value list refers to values that the dictionary's global value list
// usually owns; a value that no other list owns (read only here, or made by
// CopyTo) is owned by this attribute type.
class CAtrType : public SerialObject
{
    KALV_DECLARE_CLASS(CAtrType)

public:
    enum DataType : int32_t {
        DtString = 1,
        DtNumber = 3,
        DtBoolean = 4,
        DtDateTime = 5,
        DtCurrency = 6,
        DtPointer = 7,
    };
    // Bits of m_bin. 0x01, 0x04, 0x10 and 0x20 are carried and saved only.
    enum Flag : uint32_t {
        FlagMandatory = 0x02,
        FlagImportable = 0x08, // may be set from an imported record
        FlagUserDefined = 0x40,
        FlagShowInLists = 0x80,   // "Show in lists to user?"
        FlagTypeProperty = 0x100, // describes the type, not its objects
    };
    // Storage kinds (m_metaType); other kinds are built-in values by id.
    enum MetaType : int32_t {
        MetaName = 1,
        MetaNumber = 2,
        MetaSlot = 3
    };
    // Kinds of list of values (m_lovType).
    enum LovType : int32_t {
        LovNone = 1,
        LovNumbers = 2,      // combo shows NUMVALINT
        LovValueTexts = 3,   // combo shows the external value texts
        LovDescriptions = 4, // combo shows the external descriptions
        LovBoolean = 5,
        LovCustom = 6,
        LovDialog = 7,
    };

    CAtrType();
    ~CAtrType() override;
    CAtrType(const CAtrType &) = delete;
    CAtrType &operator=(const CAtrType &) = delete;

    void Serialize(Archive &ar) override;

    // Copies every field but the value list into target (a new attribute type
    // when null, owned by the caller); the target's old value list is deleted
    // with its unshared values, and it gets copies of this one's values.
    virtual CAtrType *CopyTo(CAtrType *target) const;
    // After the dictionary is read: an attribute from a file that kept it with
    // its type (by position in the type list, in ID_DOM) joins that type's
    // attribute list. False, with a message, when the position names no type.
    virtual bool ResolveRefs(QString *errorMessage = nullptr);

    // Whether a list kind keeps its values in files and in memory.
    static bool persistsValueList(int32_t lovType);

    // Whether a value is chosen by its text from the domain (value texts or
    // descriptions): the value held is the domain value's number.
    bool showsDomainTexts() const
    {
        return m_lovType == LovValueTexts || m_lovType == LovDescriptions;
    }

    // The value list: none, or a list (possibly empty).
    bool hasValueList() const { return m_hasValueList; }
    const std::vector<CAtrTypeVal *> &values() const { return m_values; }
    void createValueList() { m_hasValueList = true; }
    // Appends a value that another list owns (the global value list).
    void appendValue(CAtrTypeVal *value);
    // Appends a value that this attribute type owns.
    void appendOwnedValue(std::unique_ptr<CAtrTypeVal> value);
    bool ownsValue(const CAtrTypeVal *value) const;
    // Hands the ownership of one of its own values to the caller (the value
    // stays in the list); null when it does not own it.
    std::unique_ptr<CAtrTypeVal> releaseValue(const CAtrTypeVal *value);
    // Takes a value out of the list (deleting it when owned here).
    void removeValue(const CAtrTypeVal *value);
    // Takes over the values of its list that `owner` (a global value list the
    // attribute type leaves, as when it moves to another dictionary) holds:
    // they leave that list and belong to this attribute type.
    template <class OwningList>
    void takeOverValues(OwningList &owner)
    {
        for (CAtrTypeVal *value : m_values) {
            for (auto it = owner.begin(); it != owner.end(); ++it) {
                if (it->get() == value) {
                    m_ownValues.push_back(std::move(*it));
                    owner.erase(it);
                    break;
                }
            }
        }
    }

    // Deletes the value list. With onlyUnshared, a value that another attribute
    // type of the current dictionary also holds is kept for that one;
    // otherwise every value is deleted, and leaves every list that held it.
    void DeleteValues(bool onlyUnshared);

    CAtrTypeVal *FindValByNum(int32_t number) const;
    CAtrTypeVal *FindValByText(const QString &text) const;
    CAtrTypeVal *FindValByDescText(const QString &text) const;

    // What a value combo box shows for this attribute (the list-kind table):
    // one item per value with NUMVALINT as data; *selected is the item whose
    // data is currentNumber, else 0 (or -1 when there are no items).
    struct ComboItem
    {
        QString text;
        int32_t data;
    };
    QList<ComboItem> valueComboItems(int32_t currentNumber, int *selected) const;

    // 0, or the catalogue message number of the fault: 40 mandatory and empty
    // (with checkMandatory), 87 a text longer than m_length.
    int ValidateValue(const Variant &value, bool checkMandatory) const;
    // Checks a typed text: mandatory and empty (with checkRequired), or an
    // amount with more than two decimals. False with the text in `error`.
    bool CheckInput(const QString &text, bool checkRequired, QString &error) const;

    // Every field (but the list) equal, and the value lists alike: both none,
    // or the same count with pairwise equal values.
    bool IsEqual(const CAtrType &other) const;

    bool isMandatory() const { return m_bin & FlagMandatory; }
    bool isUserDefined() const { return m_bin & FlagUserDefined; }
    bool isTypeProperty() const { return m_bin & FlagTypeProperty; }

    int32_t m_id = 0;       // ID
    int32_t m_idDom = 0;    // ID_DOM (old files: position of the owning type until resolved)
    QString m_code;         // CODE
    QString m_codeTrg;      // CODETRG
    int32_t m_seqNr = 0;    // SEQNR
    int32_t m_dataType = 0; // DATATYPE
    int32_t m_length = 0;   // LENGTH
    int32_t m_prec = 0;     // PREC
    uint32_t m_bin = FlagShowInLists; // BIN
    QString m_colHead;                // COLHEAD, "Short Name"
    QString m_rowHead;                // ROWHEAD, "Name"
    QString m_prompt;                 // PROMPT, "Long Name"
    int32_t m_lovType = 0;            // LOVTYPE
    int32_t m_metaType = 0;           // METATYPE
    int32_t m_slotIndex = -1;

private:
    void readCurrent(Archive &ar);
    void readOld(Archive &ar);
    void readValueList(Archive &ar);
    void clearValues(); // drops the list, deleting what it owns

    bool m_hasValueList = false;
    std::vector<CAtrTypeVal *> m_values;                   // in order; not all owned
    std::vector<std::unique_ptr<CAtrTypeVal>> m_ownValues; // owned
};

// Checks a new attribute code: empty, or upper-case letters and "_" only, and
// not "HREF". A bad code shows message 119 (the first bad character) or 120
// (the code) and answers false.
bool CheckAtrCode(const QString &code);
// The same without showing: 0 for a good code, else the message number, with
// its argument in *argument.
int AtrCodeFault(const QString &code, QString *argument);

// True when an attribute type of the current dictionary other than `atr`
// holds `value` in its value list.
bool IsAtrTypeValShared(const CAtrType *atr, const CAtrTypeVal *value);

// The text a value shows: the external value text for list kind 3, the
// external description for kind 4, else empty (also without a value).
QString GetAtrTypeValText(const CAtrType *atr, const CAtrTypeVal *value);

// Runs ResolveRefs of every attribute type of the current dictionary, in order.
bool FixUpAtrTypesAfterLoad(int fromDatabase, QString *errorMessage = nullptr);

// Empty the global value list or attribute list of the current dictionary.
void DeleteAtrTypeValList();
void DeleteAtrTypeList();
