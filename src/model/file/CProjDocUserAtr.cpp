// The parts of the type dictionary a project relies on: user-defined
// attributes per object type (matched against the running dictionary, with
// the user's help where they differ), user-defined layout templates and
// symbols.

#include "CProjDoc.h"

#include "AtrTranslation.h"
#include "AtrTypeLookup.h"
#include "AttrMatching.h"
#include "CAtrType.h"
#include "CLayTempl.h"
#include "CObj.h"
#include "CObjType.h"
#include "ProjectServices.h"
#include "CProjDocLoadTables.h"
#include "CSymLine.h"
#include "CSymRect.h"
#include "ModelState.h"
#include "TypeCounterScan.h"
#include "TypeDictionary.h"
#include "TypeId.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "Prompt.h"
#include "Variant.h"

#include <algorithm>

namespace {
constexpr int32_t LayTemplAtrId = 96;
constexpr int32_t NewUserAtrLength = 65536;

// Each entry takes at least id, data type and a one-byte name length.
constexpr qint64 MinEntryBytes = 9;
// Type id, version and entry count, 4 bytes each.
constexpr qint64 MinTypeBytes = 12;

// Refuses a count that the rest of the file cannot hold, before memory is reserved or a loop runs
// on it: 1000 entries of at least 9 bytes need 9000 bytes. A negative remaining() switches the
// check off.
void checkCount(Archive &ar, uint32_t count, qint64 minBytes)
{
    if (ar.remaining() >= 0 && qint64(count) * minBytes > ar.remaining())
        throw ArchiveException(ArchiveException::EndOfFile, ar.fileName());
}

AtrTranslationList readEntries(Archive &ar, uint32_t count)
{
    checkCount(ar, count, MinEntryBytes);
    AtrTranslationList entries;
    entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        AtrTranslation entry;
        ar >> entry.storedId >> entry.storedDataType >> entry.name;
        entries.push_back(entry);
    }
    return entries;
}
} // namespace

// Reading goes in two passes. The first reads every type's record and settles the types that
// match; those that differ are collected and put to the chooser once the whole section is in. No
// attribute is made here: the wanted ones are queued in m_load for createMatchedAtrs.
void CProjDoc::serializeUserAtrs(Archive &ar)
{
    TypeDictionary &dict = TypeDictionary::current();
    if (ar.isStoring()) {
        // Each type is written, also one without user attributes, because the reader checks that
        // the dictionary knows the type and compares its version. The order of the fields must
        // stay the same as in the reading half below.
        ar << uint32_t(dict.ObjTypeList.size());
        for (const auto &type : dict.ObjTypeList) {
            const std::vector<CAtrType *> user = UserAtrsOf(type.get());
            ar << type->m_id << type->m_version << uint32_t(user.size());
            for (const CAtrType *atr : user)
                ar << atr->m_id << atr->m_dataType << atr->m_code;
        }
        return;
    }

    const uint32_t typeCount = ar.read<uint32_t>();
    checkCount(ar, typeCount, MinTypeBytes);
    std::vector<std::pair<CObjType *, AtrTranslationList>> mismatched;
    for (uint32_t t = 0; t < typeCount; ++t) {
        const int32_t typeId = ar.read<int32_t>();
        const int32_t storedKind = ar.read<int32_t>();
        const uint32_t entryCount = ar.read<uint32_t>();
        if (typeId == TypeId::ProgramTexts) {
            // Its entries are read and dropped, so that the next type's
            // record is read where it stands.
            readEntries(ar, entryCount);
            continue;
        }
        CObjType *type = FindObjTypeById(typeId);
        if (!type) {
            // The code below uses type without another test, so refuseLoad must not return here.
            refuseLoad(ar, QStringLiteral("The project uses object type %1, which the "
                                          "dictionary does not define. The project cannot be "
                                          "read with this dictionary!")
                               .arg(typeId));
        }
        if (storedKind != type->m_version)
            BuildStoredAtrMapping(type, storedKind);

        const AtrTranslationList entries = readEntries(ar, entryCount);
        AtrMatchResult match = MatchStoredUserAtrs(type, entries);
        if (match.mismatched) {
            // Put off, so that the user is asked only after the checks for write access and other
            // open projects have passed.
            mismatched.emplace_back(type, std::move(match.records));
            continue;
        }
        // Values are read through the records when the file's attributes
        // differ from the type's in number or order; else in list order.
        if (match.extended || match.reordered)
            AtrTranslationTables::setUser(type, std::move(match.records));
        else
            AtrTranslationTables::clearUser(type);
    }

    if (mismatched.empty())
        return;
    m_load->fileHadMismatch = true;
    if (m_readOnly) {
        refuseLoad(ar, QStringLiteral("The project you want to open is saved with another "
                                      "definition. You can only open this project if you have "
                                      "write-access!"));
    }
    ProjectServices *services = ProjectServices::installed();
    // New attributes change the current dictionary and the slot counts of its types, which is why
    // no other project may be open meanwhile.
    if (services && services->openProjectCount() > 1) {
        refuseLoad(ar, QStringLiteral("The project you want to open is saved with another "
                                      "definition. To open this project, first close all other "
                                      "projects!"));
    }
    AtrMatchChooser &chooser = m_matchChooser ? *m_matchChooser : AtrMatchChooser::defaultChooser();
    for (auto &[type, records] : mismatched) {
        std::vector<AtrCreation> creations;
        if (!chooser.chooseMatches(type, records, creations)) {
            refuseLoad(ar, QStringLiteral("Cancelled translation of userdefined attributes of "
                                          "%1. Projectfile will be closed!")
                               .arg(type->m_name));
        }
        // Each creation is remembered with the position of its stored record
        // in the list that is kept for the type.
        for (AtrCreation &c : creations) {
            // createMatchedAtrs needs the type to extend, so it is filled in here for each
            // creation.
            c.objType = type;
            m_load->pendingCreations.push_back(c);
        }
        // Creations point into this list by index, so its records must keep their order until
        // createMatchedAtrs has run.
        AtrTranslationTables::setUser(type, std::move(records));
    }
}

// Makes the attributes queued by serializeUserAtrs, which must have run first so that the
// translation lists are in place. Each new one is noted in m_load->created, from where
// rollBackCreatedAtrs takes it out again or commitCreatedAtrs makes it permanent.
void CProjDoc::createMatchedAtrs()
{
    if (m_load->pendingCreations.empty())
        return;
    TypeDictionary &dict = TypeDictionary::current();
    for (const AtrCreation &c : m_load->pendingCreations) {
        auto atr = std::make_unique<CAtrType>();
        // The stored id is kept when it is positive and free. Otherwise the next one above the
        // highest is taken: with 5200 as the highest, the attribute gets 5201.
        int32_t id = c.storedId;
        // The stored id may meanwhile belong to another attribute.
        if (id <= 0 || FindAtrTypeById(id, nullptr))
            id = ModelState::highestAtrId() + 1;
        // Raised within the loop, so that a second creation without a usable id gets 5202 and not
        // 5201 again.
        ModelState::raiseHighestAtrId(id);
        atr->m_id = id;
        atr->m_idDom = c.objType->m_id;
        atr->m_code = c.name;
        atr->m_colHead = c.name;
        atr->m_rowHead = c.name;
        atr->m_prompt = c.name;
        atr->m_dataType = c.storedDataType;
        atr->m_length = c.storedDataType == CAtrType::DtString ? NewUserAtrLength : 0;
        atr->m_lovType = CAtrType::LovNone;
        atr->m_metaType = CAtrType::MetaSlot;
        atr->m_bin = CAtrType::FlagUserDefined | CAtrType::FlagShowInLists;
        // The new slot follows the regular and the existing user slots: with 20 regular and 3 user
        // slots it is 23. The count is raised below, so the next attribute of this type gets 24.
        atr->m_slotIndex = c.objType->m_regularSlots + c.objType->m_userSlots;
        // Taken before the move, which empties atr; the dictionary's list owns the attribute from
        // then on and the other places hold plain pointers.
        CAtrType *raw = atr.get();
        dict.AtrTypeList.push_back(std::move(atr));
        c.objType->appendAtrType(raw);
        ++c.objType->m_userSlots;
        m_load->created.push_back({raw, c.objType});

        // The stored record now reads its values into the new attribute.
        if (const AtrTranslationList *list = AtrTranslationTables::user(c.objType)) {
            // The table gives out a const list, so the record is changed in a copy that then
            // replaces the whole list. With an index outside the list the attribute still exists,
            // but no stored record is pointed at it.
            AtrTranslationList copy = *list;
            if (c.sourceRecord >= 0 && size_t(c.sourceRecord) < copy.size()) {
                copy[size_t(c.sourceRecord)].current = raw;
                copy[size_t(c.sourceRecord)].chosen = raw;
            }
            AtrTranslationTables::setUser(c.objType, std::move(copy));
        }
    }
}

// Undoes createMatchedAtrs after a failed read. The highest attribute id is not lowered again, so
// ids used up by the failed read may stay unused.
void CProjDoc::rollBackCreatedAtrs()
{
    if (!m_load)
        return;
    TypeDictionary &dict = TypeDictionary::current();
    // Newest first, so each type's slot count goes back step by step.
    for (auto it = m_load->created.rbegin(); it != m_load->created.rend(); ++it) {
        // The type's plain pointer goes first, because erasing the entry from the dictionary's
        // list destroys the attribute.
        auto &list = it->type->m_atrTypes;
        list.erase(std::remove(list.begin(), list.end(), it->atr), list.end());
        --it->type->m_userSlots;
        auto &owner = dict.AtrTypeList;
        owner.erase(
            std::remove_if(owner.begin(), owner.end(),
                           [&](const std::unique_ptr<CAtrType> &p) { return p.get() == it->atr; }),
            owner.end());
    }
    // With the list empty, a second call does nothing.
    m_load->created.clear();
}

// Emptying the list is what makes the attributes permanent, since a later rollBackCreatedAtrs
// finds nothing to remove. If saving fails, the user is only warned and the project stays open
// with its new attributes in the running dictionary.
void CProjDoc::commitCreatedAtrs()
{
    if (!m_load || m_load->created.empty())
        return;
    m_load->created.clear();
    ModelState::setOptionsModified(true);
    // Only now that the whole project is in does the user's copy change.
    ProjectServices *services = ProjectServices::installed();
    if (services && !services->saveOptions())
        Prompt::current().messageBox(QStringLiteral("The new attributes could not be saved in "
                                                    "your dictionary-file ObjUsr.zun."),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
}

// ---- Layout templates and symbols -----------------------------------------

void CProjDoc::serializeUserTemplates(Archive &ar)
{
    TypeDictionary &dict = TypeDictionary::current();
    if (ar.isStoring()) {
        // The count stands ahead of the entries, so the list is gone through twice with the same
        // test.
        uint32_t n = 0;
        for (const auto &t : dict.LayTemplList)
            n += (t->m_bin & CLayTempl::FlagUserDefined) ? 1 : 0;
        ar << n;
        for (const auto &t : dict.LayTemplList) {
            if ((t->m_bin & CLayTempl::FlagUserDefined))
                ar << t->m_idDrt << t->m_seqNrLt << t->m_name;
        }
        return;
    }
    const uint32_t count = ar.read<uint32_t>();
    checkCount(ar, count, MinEntryBytes);
    m_foreignTemplates.clear();
    for (uint32_t i = 0; i < count; ++i) {
        ForeignTemplate f;
        ar >> f.elementTypeId >> f.seqNr >> f.name;
        // Templates are looked up by element type and number; a differing name alone does not make
        // one foreign.
        if (!FindLayTemplByTypeAndNr(f.elementTypeId, f.seqNr))
            m_foreignTemplates.push_back(f);
    }
    if (m_foreignTemplates.empty())
        return;
    const int answer = Prompt::current().messageBox(
        QStringLiteral("This project contains User Defined LayoutTemplates that are not present "
                       "in your dictionary-file Obj(Usr).zun. They will be replaced by default "
                       "LayoutTemplates. Do you want to continue?"),
        MsgBox::YesNo | MsgBox::IconQuestion, 0);
    // Any answer but Yes ends the read through the exception, with the reason left in m_loadError.
    if (answer != MsgBox::IdYes) {
        m_loadError = QStringLiteral("Opening the project was cancelled.");
        throw ArchiveException(ArchiveException::Generic, ar.fileName());
    }
    for (ForeignTemplate &f : m_foreignTemplates) {
        CObjType *type = FindObjTypeById(f.elementTypeId);
        const CAtrType *atr = FindAtrTypeById(LayTemplAtrId, type);
        Variant value;
        int32_t defType = 0;
        // The replacement is the type's default value for the layout template attribute. If the
        // type, the attribute or the default is not found, replacementId keeps its initial value.
        if (type && atr && GetAtrDefaultForType(type, atr, value, &defType))
            f.replacementId = value.longValue();
    }
}

// Also gives 0 for a template that the dictionary does have, since only the foreign ones are
// listed.
int32_t CProjDoc::ForeignTemplateReplacement(int32_t elementTypeId, int32_t seqNr) const
{
    for (const ForeignTemplate &f : m_foreignTemplates) {
        if (f.elementTypeId == elementTypeId && f.seqNr == seqNr)
            return f.replacementId;
    }
    return 0;
}

void CProjDoc::serializeUserSymbols(Archive &ar)
{
    TypeDictionary &dict = TypeDictionary::current();
    if (ar.isStoring()) {
        // Serves both symbol lists. Lines are written before rectangles, and the reader relies on
        // that order.
        auto writeList = [&ar](const auto &list, uint32_t flag) {
            uint32_t n = 0;
            for (const auto &s : list)
                n += (s->m_bin & flag) ? 1 : 0;
            ar << n;
            for (const auto &s : list) {
                if (s->m_bin & flag)
                    ar << s->m_id << s->m_name;
            }
        };
        writeList(dict.SymLineList, CSymLine::FlagUserDefined);
        writeList(dict.SymRectList, CSymRect::FlagUserDefined);
        return;
    }
    auto readList = [this, &ar](auto find, const QString &error) {
        const uint32_t count = ar.read<uint32_t>();
        // An entry takes at least a 4-byte id and a one-byte name length.
        checkCount(ar, count, 5);
        bool foreign = false;
        for (uint32_t i = 0; i < count; ++i) {
            int32_t id = 0;
            QString name;
            ar >> id >> name;
            const auto *symbol = find(id);
            // Both id and name must agree: a symbol with the same id but another name counts as
            // foreign. Unlike templates, foreign symbols get no replacement, and one is enough to
            // refuse the project.
            if (!symbol || symbol->m_name != name)
                foreign = true;
        }
        if (foreign)
            refuseLoad(ar, error);
    };
    readList(FindSymLineById, QStringLiteral("Error in userdefined SymLines!"));
    readList(FindSymRectById, QStringLiteral("Error in userdefined SymRects!"));
}

// ---- Type counters ---------------------------------------------------------

void CProjDoc::RecountTypeCounters(const CObjType *type)
{
    // The scan sees all objects of the project before its result is applied, so the counters come
    // from the whole list and not from a part of it.
    TypeCounterScan scan(type);
    for (const auto &obj : m_objects)
        scan.add(obj.get());
    scan.apply(*this);
}
