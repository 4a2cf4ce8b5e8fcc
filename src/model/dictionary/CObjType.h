#pragma once

#include "SerialObject.h"

#include "CheckTally.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CAtrType;
class CAtrTypeDef;
class Variant;

// Receives the lines a self-check writes (the analysis passes them to the output bar).
using CheckLineSink = std::function<void(const QString &line)>;

// The root of the dictionary's type classes: one kind of object, relation,
// diagram, matrix or symbol. Plain data, owned by the dictionary's type list.
//
// References to other types are read as stored ids (or, in the oldest files,
// positions in the type list) and turned into pointers by ResolveRefs once the
// whole dictionary is in.
class CObjType : public SerialObject
{
    KALV_DECLARE_CLASS(CObjType)

public:
    // Bits of m_bin.
    enum Flag : uint32_t {
        FlagUserDefined = 0x01, // a user's entry (carried in project files)
        FlagShowInLists = 0x02, // default of every type
        FlagOldRelation = 0x08, // relation types from files older than 10100003
        FlagObjDefault = 0x10,  // object types
        FlagKeyNumber = 0x20,   // property 77: objects keyed by their number
        FlagKeyText = 0x40,     // property 79: objects keyed by their key text
        FlagDiag80 = 0x80,      // properties 40, 41, 42 of diagram types
        FlagDiag100 = 0x100,
        FlagDiag200 = 0x200,
        FlagSym400 = 0x400, // properties 43, 44 of symbol types
        FlagSym800 = 0x800,
    };

    CObjType();
    ~CObjType() override;
    CObjType(const CObjType &) = delete;
    CObjType &operator=(const CObjType &) = delete;

    void Serialize(Archive &ar) override;

    // Turns the stored ids into references to the current dictionary's types.
    // False, with a message, when an old file's position lies outside the list.
    virtual bool ResolveRefs(QString *errorMessage = nullptr);
    // The name shown for the type; form 1 is the long form.
    virtual QString GetTypeName(int form) const;
    // Sets the type property that the attribute's id names (mode 0: lengths
    // already in 1/720 inch; otherwise in the user's unit). True when this
    // class handled the id.
    virtual bool SetPropValue(const CAtrType *atr, const Variant &value, int mode);
    // The self-check of the analysis: writes its lines and counts its findings.
    virtual CheckTally CheckConsistency(const CheckLineSink &addLine) const;
    // The single super type, when the super-type list holds exactly one.
    virtual CObjType *GetSingleListItem() const;

    // False, with a message, when a reference that every stored record needs is
    // unset (so storing would write a type that cannot be read back whole).
    virtual bool CanStore(QString *errorMessage) const;

    // 1 when the type stands in the super-type list (empty entries never match).
    bool IncludesType(const CObjType *type) const;
    // Flag 0x20 set, or flag 0x40 clear.
    bool TestFlag20OrNot40() const;

    bool testFlag(uint32_t flag) const { return (m_bin & flag) != 0; }
    void setFlag(uint32_t flag, bool on);

    // The attribute type in this type's attribute list with that id, or null.
    CAtrType *findAtr(int32_t atrId) const;
    bool hasAtr(const CAtrType *atr) const;

    // Appends an attribute type (owned by the dictionary) to the attribute list.
    void appendAtrType(CAtrType *atr) { m_atrTypes.push_back(atr); }

    // The type's attribute definitions, in their order (owned).
    const std::vector<std::unique_ptr<CAtrTypeDef>> &atrTypeDefs() const { return m_atrDefs; }
    std::vector<std::unique_ptr<CAtrTypeDef>> &atrTypeDefs() { return m_atrDefs; }

    int32_t m_id = 0;                     // ID
    int32_t m_typeCode = 0;               // TYPE
    std::vector<CObjType *> m_superTypes; // ID_SUPER; entries may be null (unknown ids)
    QString m_name;                       // NAME
    QString m_namePl;                     // NAMEPL
    QString m_code;                       // CODE
    QString m_codeShort;                  // CODESHORT, key of FindObjTypeByName
    int32_t m_image = 1;                  // IMAGE
    std::vector<CAtrType *> m_atrTypes;   // regular attributes, then user-defined ones; not owned
    int32_t m_word1 = 0;                  // not persisted
    int32_t m_version = 1;                // VERSION
    int32_t m_word2 = 0;                  // not persisted
    int32_t m_regularSlots = 0;           // value slots of regular storage-kind-3 attributes
    int32_t m_userSlots = 0;              // value slots of user-defined attributes
    uint32_t m_bin = FlagShowInLists;     // BIN
    int32_t m_word3 = 0;                  // not persisted

protected:
    // Resolves a stored type reference: an id, or in files older than
    // 10100003 a position in the type list (-1 none). Null for none or unknown.
    static bool resolveTypeRef(int32_t stored, CObjType **result, QString *errorMessage);
    // The stored form of a reference (its id, 0 for none).
    static int32_t refId(const CObjType *type);
    // The runtime class name, for messages.
    QString className() const;
    // The stored form of a reference: its id once resolved, the id as read before.
    int32_t storedRef(const CObjType *type, int32_t idAsRead) const
    {
        return m_refsPending ? idAsRead : refId(type);
    }
    // Writes "Checking <class> <NAME>".
    void writeCheckLine(const CheckLineSink &addLine, const char *checkedClass) const;
    static void addCounts(CheckTally &sum, const CheckTally &add);
    // A flag property: a nonzero value (read as an unsigned number) sets the bit.
    void setFlagFromValue(uint32_t flag, const Variant &value);

    std::vector<int32_t> m_superIds; // as read, until ResolveRefs
    bool m_refsPending = false;      // read and not yet resolved

private:
    void readDefinitions(Archive &ar);
    void dropForeignDefinitions();

    std::vector<std::unique_ptr<CAtrTypeDef>> m_atrDefs; // owned
    // How objects name this type (TypeRef.h).
    const uint16_t m_typeNumber;

public:
    uint16_t typeNumber() const { return m_typeNumber; }
};

// Lookups in the current dictionary's type list.
CObjType *FindObjTypeById(int32_t id);                 // none for 0 or absent
CObjType *FindObjTypeByName(const QString &codeShort); // case-insensitive; none for ""
// The first attribute of the type's list with storage kind 2 (the number field).
CAtrType *FindTypeAttrOfRole2(const CObjType *type);

// Runs ResolveRefs of every type of the current dictionary, in list order.
bool FixUpObjTypesAfterLoad(QString *errorMessage = nullptr);
// Deletes every type of the current dictionary.
void DeleteObjTypeList();

// The default of an attribute for a type with lengths in the user's unit:
// text, boolean and reference attributes as stored; the length attributes as
// a float in their unit; other number attributes as stored; other data types
// leave `value` empty. *defType is in/out as in GetObjTypeAtrDefault.
bool GetAtrDefaultForType(const CObjType *type, const CAtrType *atr, Variant &value,
                          int32_t *defType);
// Sets it (lengths from the user's unit). Unsupported data types are refused
// with a message box; answers as SetObjTypeAtrDefault, 0 when refused.
int SetAtrDefaultForType(CObjType *type, CAtrType *atr, const Variant &value, int32_t defType);

// A length in the user's unit to 1/720 inch: converted, 0.5 added, truncated.
int32_t LengthToInternal(double length, int unit);
// The unit (the default of attribute 37) in which the length attribute atrId of
// a type is shown: a symbol type's lengths 45, 46, 48 and 49 take its diagram
// type's unit, other lengths the type's own. 0 when there is none.
int LengthUnitForType(const CObjType *type, int32_t atrId);
