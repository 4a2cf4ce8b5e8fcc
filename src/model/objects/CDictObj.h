#pragma once

#include "CDict.h"

#include "NearPointer.h"

#include <QString>

#include <memory>
#include <vector>

class CDictObjAtObj;
class CDictRel;
class CDictRelType;
class CDictVwObj;

// A named object of the project dictionary, of any object type: its number
// and texts, its flags, the relations it is source, target or intermediate
// object of, the diagrams and matrices rooted at it, and for five types its
// process block.
class CDictObj : public CDict
{
    KALV_DECLARE_CLASS(CDictObj)

public:
    CDictObj();
    // Inside the caller's undo transaction: numbered by the document, named
    // (or given the type's default name and number), linked to the symbol,
    // appended to the document and put into its views with the hint.
    CDictObj(CProjDoc *doc, CObjType *type, const QString &name, CObj *symbol = nullptr,
             int viewHint = 0);
    ~CDictObj() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    QString GetDisplayName(int style) const override;
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    QString GetName() const override { return m_name.toString(); }
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;
    void ResetValues() override;
    CheckTally CheckConsistency(const AnalysisContext &ctx) const override;

    // The copy with its options: a new object of the same type and name when
    // target is null; keepNumber leaves the target's number alone.
    CDictObj *CopyToObj(CProjDoc *doc, CDictObj *target, int viewHint, bool keepNumber);
    // The relation from a diagram's root to this object (type 7 for an
    // activity, 5 for a unit), validated. 1 when it exists afterwards (an
    // existing one counts, without message), 0 when refused (message pending).
    int CreateRootRel(CProjDoc *doc, CObj *diagram, CDictObj *root, CDictRel **created);
    // Whether the object has its key: message 36 (missing key text) or 35
    // (missing number) and 0 when not.
    int CheckKey() const;

    CDictObjAtObj *block() const { return m_block.get(); }
    void setBlock(std::unique_ptr<CDictObjAtObj> block);

    // The texts most objects leave empty, by attribute.
    enum SeldomText {
        Text61,  // short description
        Text108, // heading
        Text119, // remark
        Text120, // notes
        Text123, // group
        SeldomTextCount
    };
    QString seldomText(SeldomText which) const;
    void setSeldomText(SeldomText which, const PackedText &text);
    // The key text (attribute 63), which most objects leave empty too.
    const PackedText &key() const;
    void setKey(const PackedText &key);
    // The diagrams and matrices rooted here (not owned): few objects have any.
    const CompactList<CObj *> &rootedViews() const;
    CompactList<CObj *> &rootedViewsToChange();

    int32_t m_number = 0;               // 62
    uint32_t m_dictFlags = 0;           // storage kind 2, 1018
    PackedText m_name;                  // storage kind 1
    CompactList<CDictRel *> m_outgoing; // not owned
    CompactList<CDictRel *> m_incoming;
    CompactList<CDictRel *> m_carried;

private:
    // The parts of the consistency check (CDictObjCheck.cpp).
    void checkLinks(const AnalysisContext &ctx, CheckTally &tally) const;
    void checkPlacement(const AnalysisContext &ctx, CheckTally &tally) const;
    bool shownByTemplateLine(const AnalysisContext &ctx) const;
    void checkKeysAndValues(const AnalysisContext &ctx, CheckTally &tally) const;
    void checkDuplicates(const AnalysisContext &ctx, CheckTally &tally) const;
    void checkActivityRules(const AnalysisContext &ctx, CheckTally &tally) const;
    void checkSequenceNumbers(const AnalysisContext &ctx, CheckTally &tally) const;
    void checkTypeOneSums(const AnalysisContext &ctx, CheckTally &tally) const;

    void serializeTexts(Archive &ar, int generation);
    void createBlock();

    // What few objects have, in one block made when the first is set: the
    // key and the seldom texts, and the views rooted here.
    struct SeldomParts;
    SeldomParts &seldomParts();

    // In 32 bits each (NearPointer.h), as both come from the pool.
    NearUnique<CDictObjAtObj> m_block; // owned
    NearUnique<SeldomParts> m_seldom;  // owned; null while none is set
};

// The project-record generation of a version of the project file.
int DictObjGeneration(uint32_t version);
