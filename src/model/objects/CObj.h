#pragma once

#include "TypeRef.h"

#include "ObjectPool.h"
#include "SerialObject.h"

#include "CheckTally.h"
#include "ValueArray.h"

#include "OleDate.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class Archive;
class CAtrType;
class CDict;
class CDictVwObj;
class CObjType;
class CProjDoc;
class Variant;
struct AnalysisContext;

// The root of every model object of a project: dictionary objects and
// relations, diagrams and matrices, and the symbols of diagrams. Holds the id,
// the type, the values of the type's slot attributes (storage kind 3), the
// creation and last-update dates, the analysis status word (attribute 55) and
// the explicit-setting flags word (attribute 117).
//
// Ownership: an object belongs to its document's object list; an object
// deleted with undo (mode 1) belongs to the undo record that keeps it. A
// deletion in any other mode destroys the object (`delete this`), so model
// objects are always allocated with new (from the pool of same-sized
// objects: a project holds them by the hundred thousand).
class CObj : public SerialObject, public PooledObject
{
    KALV_DECLARE_CLASS(CObj)

public:
    // Deletion modes.
    enum DeleteMode {
        DeleteUndo = 1,    // recorded for undo; the object stays alive in the record
        DeleteCleanUp = 2, // final clean-up of the document, no view work
        DeleteDetach = 3,  // also detaches rooted views and carried relations
        DeleteDetachViews = 4,
        DeleteQuiet = 5, // like 3, without view work
    };
    // Attribute-change modes.
    enum SetMode {
        SetUndo = 1,
        SetNoUndo = 2
    };

    CObj();
    // With a document: both dates take the open transaction's time and the
    // creation is recorded for undo. The id is given by the subclasses.
    CObj(CProjDoc *doc, CObjType *type);
    ~CObj() override;
    CObj(const CObj &) = delete;
    CObj &operator=(const CObj &) = delete;

    // The project-file record; thresholds against the version of the project
    // being read (ModelState::projectVersion()).
    void Serialize(Archive &ar) override;

    virtual QString GetDisplayName(int style) const;
    // After the whole object list is read: turn what was read into links.
    virtual void LinkAfterLoad(CProjDoc *doc);
    // The compact record for undo records and in-memory copies.
    virtual void SerializeBody(Archive &ar);
    // After a compact record was read back: stored ids become references.
    virtual void RelinkOnRestore(CProjDoc *doc);
    // The record of the slot values (written after each subclass's own fields).
    virtual void SerializeAtrValues(Archive &ar, int generation);
    // Copies type, flags word and slot values into target (status word 0);
    // a target without id is numbered by the document. Answers the target.
    virtual CObj *CopyTo(CProjDoc *doc, CObj *target);
    // Takes the object out of the document (see DeleteMode). cascade is used
    // by the dictionary classes.
    virtual void Delete(int mode, CProjDoc *doc, bool cascade = false);
    // Appends the object to the document's object list and inserts it into
    // the document's views (the undo of a deletion).
    virtual void AddToDoc(CProjDoc *doc);
    // 1 when the value changed, 0 when it was equal or the change was refused.
    virtual int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value);
    // Sets attribute 57 when the document stamps dates: to `date`, or to the
    // time of the open transaction when none is given.
    virtual void StampModified(CProjDoc *doc, const OleDate *date, int mode);
    virtual OleDate GetModifiedDate() const { return date(Updated); }
    virtual OleDate GetCreatedDate() const { return date(Created); }
    virtual QString GetName() const { return QString(); }
    // False, leaving the value empty, when this object has no such attribute.
    virtual bool GetAtrValue(const CAtrType *atr, Variant &value) const;
    // Clears id, type, the values and both words.
    virtual void ResetValues();
    // The consistency check of the analysis (its findings go through the
    // context's report); the root checks its integrity in the internal-data
    // scope only.
    virtual CheckTally CheckConsistency(const AnalysisContext &ctx) const;

    // Symbols (the diagram layer's classes) override these: the dictionary
    // object or relation a symbol shows, and the diagram or matrix holding it.
    virtual CDict *GetShownElement() const { return nullptr; }
    virtual void SetShownElement(CDict *element) { (void)element; }
    virtual CObj *GetHoldingView() const { return nullptr; }
    // The dictionary's symbol shape an id names for a symbol of this kind
    // (a rectangle or a line symbol), or none.
    virtual SerialObject *FindShapeById(int32_t id) const
    {
        (void)id;
        return nullptr;
    }
    // A diagram (not a matrix): its symbols are rectangles and lines.
    virtual bool IsDiagram() const { return false; }
    // A line symbol of a diagram (line symbols go below everything else when
    // they enter a diagram).
    virtual bool IsLineSymbol() const { return false; }
    // A matrix's column or row symbol: it stands for any object.
    virtual bool IsMatrixHeader() const { return false; }
    // A rectangle symbol's attached symbols (the symbols placed on it).
    virtual void CollectAttachedSymbols(std::vector<CObj *> &out) const { (void)out; }

    // The one recorded change of an attribute of this object (UndoTransaction.h):
    // compares, opens the transaction, stores, records, runs `recorded`, closes.
    int SetWithUndo(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &oldValue,
                    const Variant &newValue, const std::function<void()> &store,
                    const std::function<void()> &recorded = {});

    // The value of an attribute as text (looked up in the object's type).
    QString GetAtrValueText(int32_t atrId) const;
    // Allocates the value array and fills each slot with the type's default.
    void InitAtrValues();

    int32_t id() const { return m_id; }
    void setId(int32_t id) { m_id = id; }
    CObjType *type() const { return m_type; }
    void setType(CObjType *type) { m_type = type; }
    int32_t typeId() const;
    // The slot count a type's values take.
    static int slotCount(const CObjType *type);

    // Used by undo: the dates and the status word restored as recorded.
    void setModifiedDate(const OleDate &date) { setDate(Updated, date); }
    void setCreatedDate(const OleDate &date) { setDate(Created, date); }

    int32_t m_id = 0;
    uint32_t m_status = 0; // 55
    ValueArray m_values;

private:
    // The creation and last-update dates, each in one word (DateWord.h): a
    // project holds hundreds of thousands of objects, and the words hold every
    // date the program stamps. A date no word holds (a day before 1970, a
    // fraction of a second, an odd status) is kept as it is beside the object.
    enum WhichDate {
        Created,
        Updated
    };
    OleDate date(WhichDate which) const;
    void setDate(WhichDate which, const OleDate &date);
    uint32_t m_dateWords[2] = {0, 0};

public:
    uint32_t m_flags = 0; // 117
    // By number (TypeRef.h): the type and the two marks below fill the
    // word after the flags, where a pointer would take a word more.
    TypeRef m_type;

protected:
    // Set when the object was linked after a load, for the classes whose
    // linking must run once (not stored).
    bool m_linkedAfterLoad = false;
    // Set while a subclass keeps something of this object in a side table
    // (ObjectSideTable.h), which it then clears when the object goes.
    bool m_hasSideEntry = false;

    // Stores a value in the slot of its attribute by data type.
    void setSlotValue(const CAtrType *atr, const Variant &value);
    bool getSlotValue(const CAtrType *atr, Variant &value) const;
    bool ownsSlotOf(const CAtrType *atr) const;
    // Whether the root keeps the attribute (a built-in field or an own slot).
    bool canStore(const CAtrType *atr) const;
    // The undoable store of the root fields (steps 1-5 of the set protocol).
    int setAtrValueBase(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value);
    // Keeps a value in a root field or slot, unrecorded.
    void storeBaseValue(const CAtrType *atr, const Variant &value);
    // Reads one value by data type into a slot (or drops it when slot < 0).
    void readSlot(Archive &ar, int32_t dataType, const CAtrType *atr, int slot);
};

// The attribute type with that id in the object's type, or the global list.
const CAtrType *ObjAtr(const CObj *obj, int32_t atrId);
