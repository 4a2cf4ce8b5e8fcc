/*
 * Holds the data of a dictionary object and carries it through creation, project files, attribute
 * access, copying and deletion. Attribute calls are answered in a fixed order: the object's own
 * members first, then the process block, then the base class. Rarely used texts, the key and the
 * list of rooted views share one side block that is made on the first write, so readers must go
 * through the accessors, which cope with its absence. Deletion tells the views first, then cuts
 * symbols, rooted views and relations before the base class finishes.
 */
#include "CDictObj.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CDescriptor.h"
#include "CDictObjAtObj.h"
#include "CDictObjType.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CProjDoc.h"
#include "DescribedObj.h"
#include "ChangePropagation.h"
#include "DescribedObject.h"
#include "DictRelValidation.h"
#include "ViewHint.h"
#include "ModelState.h"

#include "NumberedMessages.h"
#include "RareText.h"
#include "VarConv.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Variant.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDictObj, CDict, 2)

namespace {
// SetAtrValue accepts these ids without asking the block or canStore. An id handled in its switch
// but missing here would be refused with 0 unless one of those two knows it.
constexpr int32_t OwnIds[] = {AtrId::Number, AtrId::Key,   AtrId::ShortDesc, AtrId::Heading,
                              AtrId::Remark, AtrId::Notes, AtrId::Group,     AtrId::Flags};

// Gives an empty text both when the type lacks the attribute and when it has no default for it.
QString typeDefaultText(const CObjType *type, int32_t atrId)
{
    const CAtrType *atr = FindAtrTypeById(atrId, type);
    Variant value;
    int32_t defType = 0;
    if (!atr || !GetObjTypeAtrDefault(type, atr, value, defType))
        return QString();
    return VarToString(value);
}

bool isIntermediateType(const CObjType *type)
{
    return type && type->m_typeCode == 3;
}
} // namespace

// The thresholds are tested from the newest down and the first match wins, so version 30250000
// gives 4 and version 10000001 gives 0. The order of the tests must stay descending.
int DictObjGeneration(uint32_t version)
{
    if (version >= 30400001)
        return 6;
    if (version >= 30300001)
        return 5;
    if (version >= 30200000)
        return 4;
    if (version >= 30100000)
        return 3;
    if (version >= 20100000)
        return 2;
    if (version >= 10000002)
        return 1;
    return 0;
}

CDictObj::CDictObj() = default;

CDictObj::CDictObj(CProjDoc *doc, CObjType *type, const QString &name, CObj *symbol, int viewHint)
    : CDict(doc, type)
{
    createBlock();
    if (doc) {
        m_id = doc->NewObjId();
        // The number is drawn before the name because the default name is built from it. Without a
        // document the number stays 0 and an empty name stays empty.
        m_number = doc->GetTypeCounter(type, true);
        m_name = name.isEmpty() ? MakeDefaultObjName(type, m_number) : name;
    } else {
        m_name = name;
    }
    m_dictFlags = 0;
    // The flags start from the type's default for its attribute of kind MetaNumber, or from 0 when
    // the type has none.
    if (const CAtrType *flagsAtr = FindAtrTypeByKind(CAtrType::MetaNumber, type)) {
        Variant value;
        int32_t defType = 0;
        if (GetObjTypeAtrDefault(type, flagsAtr, value, defType)) {
            int32_t flags = 0;
            VarToLong(value, flags);
            m_dictFlags = uint32_t(flags);
        }
    }
    if (doc) {
        // A null symbol is fine here: AddDiagRel then links nothing and returns 1. The object
        // joins the document before the views and diagrams are told, so they can already find it
        // there.
        AddDiagRel(doc, symbol);
        doc->AddObj(this);
        doc->UpdateAllViews(nullptr, HintObjectAdded, this);
        PropagateChangeToDiagrams(doc, this);
    }
    setSeldomText(Text119, typeDefaultText(type, AtrId::Remark));
    setSeldomText(Text123, typeDefaultText(type, AtrId::Group));
}

// The key is the last of the texts.
struct CDictObj::SeldomParts : PooledObject
{
    // The five seldom texts take indexes 0 to 4, the key takes 5, and so the array has six places.
    // A new text added to the enum before SeldomTextCount moves the key along by itself.
    static constexpr int KeyText = SeldomTextCount;
    RareTexts<SeldomTextCount + 1> texts;
    CompactList<CObj *> rootedViews;
};

// The header only declares SeldomParts, so the destructor that frees it is defined here, below the
// full type.
CDictObj::~CDictObj() = default;

CDictObj::SeldomParts &CDictObj::seldomParts()
{
    if (!m_seldom)
        m_seldom = std::make_unique<SeldomParts>();
    return *m_seldom;
}

QString CDictObj::seldomText(SeldomText which) const
{
    return m_seldom ? m_seldom->texts.at(which) : QString();
}

// An empty text on an object without the side block changes nothing and allocates nothing. Once
// the block exists, an empty text must be stored, or the old one would stay.
void CDictObj::setSeldomText(SeldomText which, const PackedText &text)
{
    if (m_seldom || !text.isEmpty())
        seldomParts().texts.set(which, text);
}

const PackedText &CDictObj::key() const
{
    static const PackedText none;
    return m_seldom ? m_seldom->texts.text(SeldomParts::KeyText) : none;
}

void CDictObj::setKey(const PackedText &key)
{
    if (m_seldom || !key.isEmpty())
        seldomParts().texts.set(SeldomParts::KeyText, key);
}

// Returns the live list, or a shared empty one when there is no side block. A caller that changes
// the roots while walking it should take a copy, as Delete does.
const CompactList<CObj *> &CDictObj::rootedViews() const
{
    static const CompactList<CObj *> none;
    return m_seldom ? m_seldom->rootedViews : none;
}

CompactList<CObj *> &CDictObj::rootedViewsToChange()
{
    return seldomParts().rootedViews;
}

void CDictObj::setBlock(std::unique_ptr<CDictObjAtObj> block)
{
    m_block = std::move(block);
}

// The factory may give no block for a type, which leaves m_block null; any earlier block is
// replaced. The type must be set by then, as it picks the block and supplies the starting values.
void CDictObj::createBlock()
{
    m_block = CDictObjAtObj::CreateForType(typeId());
    if (m_block)
        m_block->InitFromAttrs(m_type);
}

// --- records -----------------------------------------------------------------------

void CDictObj::serializeTexts(Archive &ar, int generation)
{
    // Writing puts out key, name and the five seldom texts in enum order, whatever the generation.
    // Reading must follow the same order.
    if (ar.isStoring()) {
        ar << key() << m_name;
        for (int i = 0; i < SeldomTextCount; ++i)
            ar << seldomText(SeldomText(i));
        return;
    }
    const QString key = ar.readString();
    m_name = ar.readString();
    // Old texts go first, because a file of an older generation does not bring all of them and the
    // rest would otherwise survive from before the load.
    if (m_seldom)
        m_seldom->texts.clear();
    setKey(key);
    setSeldomText(Text61, ar.readString());
    // Texts were added at the end, generation by generation. A record of generation 3, for
    // example, holds key, name, 61, 108, 119 and 120, but no 123.
    if (generation >= 2)
        setSeldomText(Text108, ar.readString());
    if (generation >= 3) {
        setSeldomText(Text119, ar.readString());
        setSeldomText(Text120, ar.readString());
    }
    if (generation >= 4)
        setSeldomText(Text123, ar.readString());
}

void CDictObj::Serialize(Archive &ar)
{
    // Files are written in generation 6 only; the project's version matters just for reading.
    const int generation = ar.isStoring() ? 6 : DictObjGeneration(ModelState::projectVersion());
    CDict::Serialize(ar);
    if (ar.isStoring()) {
        ar << m_dictFlags << m_number;
        serializeTexts(ar, generation);
        ar.writeObject(m_block.get());
        SerializeAtrValues(ar, generation);
        return;
    }

    uint32_t flags = 0;
    ar >> flags;
    // Old flags 0x5 keep bit 0 and move bit 2 to bit 9, which gives 0x201.
    if (generation < 5) // flag n moved from bit n-1 to bit n+6, but for the first
        flags = (flags & 1u) | ((flags & ~1u) << 7);
    m_dictFlags = flags;
    ar >> m_number;
    serializeTexts(ar, generation);
    if (generation >= 6) {
        bool isNew = false;
        auto *block = ar.readObjectAs<CDictObjAtObj>(&isNew);
        if (block && !isNew) // a block belongs to one object only
            throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
        // A null block is a valid record and means the object has none.
        m_block.reset(block);
    } else {
        createBlock();
    }
    SerializeAtrValues(ar, generation);
}

// Writes and reads the current form without looking at the project version, so both sides must use
// this same layout. The block is not part of it: on reading, an existing block stays and a missing
// one is built from the type.
void CDictObj::SerializeBody(Archive &ar)
{
    CDict::Serialize(ar);
    if (ar.isStoring()) {
        ar << m_dictFlags << m_number;
        serializeTexts(ar, 6);
    } else {
        ar >> m_dictFlags >> m_number;
        serializeTexts(ar, 6);
        if (!m_block)
            createBlock();
    }
    SerializeAtrValues(ar, 6);
}

// --- attributes --------------------------------------------------------------------

bool CDictObj::GetAtrValue(const CAtrType *atr, Variant &value) const
{
    value = Variant();
    if (!atr)
        return false;
    // The attribute's kind is tested before its id, so name and flags are found under whatever id
    // the type gives them.
    if (atr->m_metaType == CAtrType::MetaName) {
        value = Variant::fromString(m_name);
        return true;
    }
    if (atr->m_metaType == CAtrType::MetaNumber) {
        value = Variant::fromLong(int32_t(m_dictFlags));
        return true;
    }
    switch (atr->m_id) {
    case AtrId::Number:
        value = Variant::fromLong(m_number);
        return true;
    case AtrId::Key:
        value = Variant::fromString(key());
        return true;
    case AtrId::ShortDesc:
        value = Variant::fromString(seldomText(Text61));
        return true;
    case AtrId::Heading:
        value = Variant::fromString(seldomText(Text108));
        return true;
    case AtrId::Remark:
        value = Variant::fromString(seldomText(Text119));
        return true;
    case AtrId::Notes:
        value = Variant::fromString(seldomText(Text120));
        return true;
    case AtrId::Group:
        value = Variant::fromString(seldomText(Text123));
        return true;
    case AtrId::Flags:
        value = Variant::fromLong(int32_t(m_dictFlags));
        return true;
    case AtrId::TypeCode:
        value = Variant::fromString(m_type ? m_type->m_codeShort : QString());
        return true;
    default:
        break;
    }
    // The block is asked before the base class, so its value wins for an id that both know.
    if (m_block && m_block->GetAtrValue(atr, value))
        return true;
    return CDict::GetAtrValue(atr, value);
}

int CDictObj::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (!atr || atr->m_id == AtrId::TypeCode) // the type's code is read only
        return 0;
    Variant current;
    const bool own =
        atr->m_metaType == CAtrType::MetaName || atr->m_metaType == CAtrType::MetaNumber
        || std::find(std::begin(OwnIds), std::end(OwnIds), atr->m_id) != std::end(OwnIds);
    // Here current only serves to ask whether the block knows the attribute; the next GetAtrValue
    // call fills it with the real old value for comparison and undo.
    if (!own && !(m_block && m_block->GetAtrValue(atr, current)) && !canStore(atr))
        return 0; // an attribute this object does not have
    GetAtrValue(atr, current);
    const bool undo = mode == SetUndo && doc;
    const auto store = [&] {
        // In undo mode the diagrams hear of the change here while the object still holds its old
        // value. A second call sits in the last function given to SetWithUndo, which leaves out
        // objects of class CDictVwObj.
        if (undo)
            PropagateChangeToDiagrams(doc, this, atr, current, value);
        bool name = false;
        bool keyText = false;
        // SeldomTextCount stands for "no seldom text". The switch only notes which text is meant,
        // and the conversion and storing follow once for all of them below.
        SeldomText seldom = SeldomTextCount;
        if (atr->m_metaType == CAtrType::MetaName) {
            name = true;
        } else if (atr->m_metaType == CAtrType::MetaNumber || atr->m_id == AtrId::Flags) {
            int32_t flags = 0;
            VarToLong(value, flags);
            m_dictFlags = uint32_t(flags);
        } else {
            switch (atr->m_id) {
            case AtrId::Number:
                VarToLong(value, m_number);
                break;
            case AtrId::Key:
                keyText = true;
                break;
            case AtrId::ShortDesc:
                seldom = Text61;
                break;
            case AtrId::Heading:
                seldom = Text108;
                break;
            case AtrId::Remark:
                seldom = Text119;
                break;
            case AtrId::Notes:
                seldom = Text120;
                break;
            case AtrId::Group:
                seldom = Text123;
                break;
            default:
                // The base store is used only when the block is missing or does not take the
                // value, so a value is not kept in both places.
                if ((!m_block || !m_block->SetAtrValue(mode, doc, atr, value)) && canStore(atr))
                    storeBaseValue(atr, value);
                break;
            }
        }
        if (name || keyText || seldom != SeldomTextCount) {
            QString stored;
            VarToStr(value, stored);
            if (name)
                m_name = stored;
            else if (keyText)
                setKey(stored);
            else
                setSeldomText(seldom, stored);
        }
    };
    return SetWithUndo(mode, doc, atr, current, value, store, [&] {
        if (!isKindOf(CDictVwObj::staticClass()))
            PropagateChangeToDiagrams(doc, this, atr, current, value);
    });
}

QString CDictObj::GetDisplayName(int style) const
{
    // An intermediate object is shown by its first carried relation, with style 3 passed on as 1
    // and 4 as 2. Without a carried relation it falls through and shows its own text.
    if ((style == 3 || style == 4) && isIntermediateType(m_type) && !m_carried.empty())
        return m_carried.front()->GetDisplayName(style == 3 ? 1 : 2);
    QString text;
    if (const auto *objType = dynamic_cast<const CDictObjType *>(m_type.get())) {
        if (const CDescriptor *desc = FindDescriptorOfType(m_type, objType->m_descriptorNr))
            text = desc->composeText(DescribedObj(*this), nullptr);
    }
    // The name steps in when the type has no descriptor or the descriptor composes nothing. Style
    // 2 then puts the type in front: type Unit and text Sales give Unit 'Sales'.
    if (text.isEmpty())
        text = m_name;
    if (style == 2)
        return (m_type ? m_type->m_name : QString()) + QStringLiteral(" '") + text
               + QLatin1Char('\'');
    return text;
}

// --- copy, keys, root relations ------------------------------------------------------

CObj *CDictObj::CopyTo(CProjDoc *doc, CObj *target)
{
    // A target of another class gets only the base part, since the cast below holds just for a
    // CDictObj. A null target goes on and is created there.
    if (target && !target->isKindOf(CDictObj::staticClass()))
        return CObj::CopyTo(doc, target);
    return CopyToObj(doc, static_cast<CDictObj *>(target), 0, false);
}

CDictObj *CDictObj::CopyToObj(CProjDoc *doc, CDictObj *target, int viewHint, bool keepNumber)
{
    // The constructor gives a new target a number of its own. If the source has 7 and the counter
    // hands out 12, the copy ends with 12 when keepNumber is set and with 7 when it is not.
    if (!target)
        target = new CDictObj(doc, m_type, m_name, nullptr, viewHint);
    CObj::CopyTo(doc, target);
    if (!keepNumber) {
        target->m_number = m_number;
        if (doc)
            doc->RaiseTypeCounter(m_type, m_number, false);
    }
    target->m_name = m_name;
    // The texts are replaced as a whole, key included, so a source without any clears the
    // target's. The target's rooted views are left alone, as they belong to that object.
    if (m_seldom)
        target->seldomParts().texts = m_seldom->texts;
    else if (target->m_seldom)
        target->m_seldom->texts.clear();
    target->m_dictFlags = m_dictFlags;
    // The process attributes travel with the object.
    if (m_block && target->m_block && target->m_block->runtimeClass() == m_block->runtimeClass())
        m_block->CopyTo(target->m_block.get());
    return target;
}

// The type's flags decide what counts as the key. FlagKeyText alone asks for the text, both flags
// ask for text and number, and without FlagKeyText the number is needed. The text is tested first,
// so an object lacking both reports 36, not 35.
int CDictObj::CheckKey() const
{
    const QString typeName = m_type ? m_type->m_name : QString();
    const bool keyText = m_type && m_type->testFlag(CObjType::FlagKeyText);
    if (keyText && key().isEmpty()) {
        ShowMsg2(36, Variant::fromString(m_name), Variant::fromString(typeName));
        return 0;
    }
    if (keyText && !m_type->testFlag(CObjType::FlagKeyNumber))
        return 1;
    if (m_number == 0) {
        ShowMsg2(35, Variant::fromString(m_name), Variant::fromString(typeName));
        return 0;
    }
    return 1;
}

int CDictObj::CreateRootRel(CProjDoc *doc, CObj *, CDictObj *root, CDictRel **created)
{
    if (created)
        *created = nullptr;
    const auto *rootType = dynamic_cast<const CDictObjType *>(root ? root->type() : nullptr);
    const int32_t wanted = typeId() == 2 ? 7 : typeId() == 3 ? 5 : 0;
    CDictRelType *relType = rootType ? rootType->FindRelType(1, m_type, wanted) : nullptr;
    // Object types other than 2 and 3 have no fixed relation type to ask for, so the one found
    // counts only if its m_isRef is exactly this object's type.
    if (relType && wanted == 0 && relType->m_isRef != m_type)
        relType = nullptr;
    if (!ValidateNewRel(doc, root, 1, this, relType, nullptr, false)) {
        // Message 10 is taken as success and cleared, but *created stays null. A caller must
        // therefore not read 1 as proof that it received a relation.
        if (PendingMsgNumber() == 10) { // the root has that relation already
            ResetMsg();
            return 1;
        }
        return 0;
    }
    auto *rel = new CDictRel(doc, relType, nullptr, root, this, nullptr, 0);
    if (created)
        *created = rel;
    return 1;
}

// --- deletion ----------------------------------------------------------------------

void CDictObj::Delete(int mode, CProjDoc *doc, bool cascade)
{
    if (doc && doc->GetCurrentObj() == this)
        doc->SetCurrentObj(nullptr);
    if (doc && mode != DeleteCleanUp && mode != DeleteQuiet) {
        // An object of a type of kind 5 changes no diagram; but a window may
        // show it all the same (the property window follows the tree to any
        // object), and must let it go before it does.
        if (mode == DeleteUndo && !(m_type && m_type->m_typeCode == 5))
            PropagateChangeToDiagrams(doc, this);
        doc->UpdateAllViews(nullptr, HintObjectRemoved, this);
    }

    deleteSymbols(mode, doc);

    // Views rooted here lose their root.
    const CompactList<CObj *> rooted = rootedViews();
    // The loop walks a copy, because setting a view's root to 0 may change the list itself. The
    // change is recorded for undo only when the deletion is, so that undoing brings the roots back
    // too.
    for (CObj *view : rooted) {
        if (const CAtrType *rootAtr = ObjAtr(view, AtrId::Root))
            view->SetAtrValue(mode == DeleteUndo ? SetUndo : SetNoUndo, doc, rootAtr,
                              Variant::fromLong(0));
    }
    // In the two detach modes the list is emptied outright, whatever the views did with theirs.
    if ((mode == DeleteDetach || mode == DeleteDetachViews) && m_seldom)
        m_seldom->rootedViews.clear();

    // Each relation leaves these lists as it is deleted; the guard keeps a
    // relation that does not from holding the loop.
    const auto deleteAll = [&](CompactList<CDictRel *> &list) {
        while (!list.empty()) {
            CDictRel *rel = list.front();
            rel->Delete(mode, doc, true);
            if (!list.empty() && list.front() == rel)
                list.erase(list.begin());
        }
    };
    deleteAll(m_outgoing);
    deleteAll(m_incoming);

    // Also a copy, and each entry is looked up in the real list before use, since deleting one
    // relation may remove others and leave stale pointers in the copy.
    const CompactList<CDictRel *> carried = m_carried;
    for (CDictRel *rel : carried) {
        if (std::find(m_carried.begin(), m_carried.end(), rel) == m_carried.end())
            continue; // gone with an earlier deletion
        // Both ends of the link are cut before the relation may be deleted, so in these modes it
        // no longer refers to this object.
        if (mode == DeleteDetach || mode == DeleteQuiet) {
            rel->m_intermediate = nullptr;
            m_carried.erase(std::find(m_carried.begin(), m_carried.end(), rel));
        }
        // Carried relations are deleted only on cascade, unlike the outgoing and incoming ones
        // above, which go in any case.
        if (cascade)
            rel->Delete(mode, doc, false);
    }

    CObj::Delete(mode, doc, cascade);
}

// Afterwards block() is null, so code that reads the process attributes must test for it.
void CDictObj::ResetValues()
{
    CDict::ResetValues();
    m_number = 0;
    m_block.reset();
}
