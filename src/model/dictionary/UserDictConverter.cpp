#include "UserDictConverter.h"

#include "CAtrType.h"
#include "CAtrTypeDef.h"
#include "CAtrTypeVal.h"
#include "CDrawTech.h"
#include "CDrawTechLT.h"
#include "CIEFileSpec.h"
#include "CLayTempl.h"
#include "CObjType.h"
#include "DictFile.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "ListUtil.h"

#include "ArchiveException.h"
#include "FileException.h"

#include <QFile>

#include <algorithm>

namespace {

template <class T>
bool holds(const OwnedList<T> &list, const T *element)
{
    return std::any_of(list.begin(), list.end(),
                       [element](const std::unique_ptr<T> &p) { return p.get() == element; });
}

// A user attribute moves with the values of its list that the user's global
// value list owns, so that none of them goes with the user copy.
void moveAtrType(CAtrType *atr, TypeDictionary &user, TypeDictionary &shipped)
{
    if (auto owned = TakeFromList(user.AtrTypeList, atr))
        shipped.AtrTypeList.push_back(std::move(owned));
    for (CAtrTypeVal *value : atr->values()) {
        if (auto ownedValue = TakeFromList(user.AtrTypeValList, value))
            shipped.AtrTypeValList.push_back(std::move(ownedValue));
    }
}

void mergeType(CObjType &userType, CObjType &newType, TypeDictionary &user, TypeDictionary &shipped)
{
    std::vector<CAtrType *> kept;
    for (CAtrType *atr : userType.m_atrTypes) {
        if (!atr->isUserDefined()) {
            kept.push_back(atr);
            continue;
        }
        // Only an attribute one of the two dictionaries owns can move; one
        // already moved (shared by two types) is owned by the shipped list.
        if (!holds(user.AtrTypeList, atr) && !holds(shipped.AtrTypeList, atr))
            continue;
        moveAtrType(atr, user, shipped);
        newType.appendAtrType(atr);
        atr->m_slotIndex = newType.m_regularSlots + newType.m_userSlots;
        ++newType.m_userSlots;
    }
    userType.m_atrTypes = kept;

    for (const auto &def : userType.atrTypeDefs()) {
        if (def->m_type != 20 || !def->m_attr)
            continue;
        if (CAtrType *atr = newType.findAtr(def->m_attr->m_id))
            SetObjTypeAtrDefault(&newType, atr, def->m_default, 20);
    }
}

void moveLayTempl(CLayTempl *templ, TypeDictionary &user, TypeDictionary &shipped)
{
    std::vector<CDrawTech *> newTechs;
    for (CDrawTech *oldTech : templ->m_drawTechs) {
        CDrawTech *newTech = FindDrawTechById(oldTech->m_id);
        if (!newTech)
            continue;
        auto &entries = oldTech->m_entries;
        for (auto it = entries.begin(); it != entries.end();) {
            if ((*it)->m_templ.get() != templ) {
                ++it;
                continue;
            }
            (*it)->m_owner = newTech;
            newTech->m_entries.push_back(std::move(*it));
            it = entries.erase(it);
        }
        if (std::find(newTechs.begin(), newTechs.end(), newTech) == newTechs.end())
            newTechs.push_back(newTech);
    }
    templ->m_drawTechs = newTechs;
    shipped.LayTemplList.push_back(TakeFromList(user.LayTemplList, templ));
    // The symbol and the lines' types, attributes, objects and descriptors are
    // looked up again by id, now in the shipped lists.
    templ->ResolveRefs();
}

} // namespace

void UserDictConverter::merge(TypeDictionary &user, TypeDictionary &shipped)
{
    // Types: user-defined attributes and kind-20 defaults of the types that still exist.
    for (const auto &userType : user.ObjTypeList) {
        if (userType->m_code == QLatin1String("ZUN_TEXTS"))
            continue;
        if (CObjType *newType = FindObjTypeById(userType->m_id))
            mergeType(*userType, *newType, user, shipped);
    }

    // File specifications, all of them, looked up again in the shipped lists.
    for (auto &spec : user.FileSpecList) {
        CIEFileSpec *moved = spec.get();
        shipped.FileSpecList.push_back(std::move(spec));
        moved->ResolveRefs();
    }
    user.FileSpecList.clear();

    // The user's own layout templates.
    std::vector<CLayTempl *> own;
    for (const auto &templ : user.LayTemplList) {
        if (templ->m_bin & CLayTempl::FlagUserDefined)
            own.push_back(templ.get());
    }
    for (CLayTempl *templ : own)
        moveLayTempl(templ, user, shipped);
}

bool UserDictConverter::convert(const QString &dictFolder, uint32_t userVersion)
{
    const QString path = DictFile::shippedPath(dictFolder);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw FileException::fromDevice(probe);
    probe.close();

    DictFile::Contents contents;
    QString problem;
    const DictFile::Status status = DictFile::readFile(
        path, [](uint32_t v) { return v == ModelState::ProgramVersion; }, &contents, &problem);
    if (status == DictFile::Status::BadVersion) {
        ModelState::setDictFileVersion(userVersion);
        DictFile::reportVersion(path, contents.version);
        return false;
    }
    if (status != DictFile::Status::Ok) {
        ModelState::setDictFileVersion(userVersion);
        throw ArchiveException(
            contents.archiveCause ? contents.archiveCause : int(ArchiveException::Generic), path);
    }
    // The user copy's version again, for whatever the merge re-resolves.
    ModelState::setDictFileVersion(userVersion);

    std::unique_ptr<TypeDictionary> user =
        TypeDictionary::setCurrent(std::move(contents.dictionary));
    merge(*user, TypeDictionary::current());
    user.reset(); // everything the user copy still holds
    ModelState::setOptionsModified(true);
    return true;
}
