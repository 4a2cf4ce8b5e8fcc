// The project file: the archive of the "Contents" stream and the compound
// file around it, with the steps that follow reading the object list.

#include "CProjDoc.h"
#include "ProjectFileVersions.h"

#include "AtrTranslation.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CObj.h"
#include "CObjType.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CProjDocItem.h"
#include "CProjDocLoadTables.h"
#include "CUndoInfo.h"
#include "DictFile.h"
#include "ModelState.h"
#include "ProjFileIO.h"
#include "ProjectLoadContext.h"
#include "TypeCounterScan.h"

#include "CProjLogFile.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "CompoundFile.h"
#include "CompoundFileWriter.h"
#include "DocManager.h"
#include "FileLock.h"
#include "HeapGrowthAdvice.h"
#include "FileException.h"
#include "ObList.h"
#include "PackedTextSharing.h"
#include "Prompt.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <bit>
#include <cstring>

namespace {

// The project version the model classes read against, for the time of a read.
class ProjectVersionScope
{
public:
    explicit ProjectVersionScope(uint32_t version) { ModelState::setProjectVersion(version); }
    ~ProjectVersionScope() { ModelState::setProjectVersion(ModelState::ProgramVersion); }
    ProjectVersionScope(const ProjectVersionScope &) = delete;
    ProjectVersionScope &operator=(const ProjectVersionScope &) = delete;
};

} // namespace

QString CProjDoc::itemStorageName(uint32_t number)
{
    return QStringLiteral("Embedding %1").arg(number);
}

CompoundStorage CProjDoc::openedRoot() const
{
    return m_fileIO.openedRoot();
}

void CProjDoc::refuseLoad(Archive &ar, const QString &message)
{
    m_loadError = message;
    m_fileIO.setRefusalShown(true);
    ProjFileIO::showRefusal(message);
    throw ArchiveException(ArchiveException::Generic, ar.fileName());
}

// A file that contradicts itself is refused, saying what was found: opening
// what could be read would lose the rest with the next save.
void CProjDoc::refuseDamaged(Archive &ar, const QString &finding)
{
    refuseLoad(ar, QStringLiteral("The project file \"%1\" is damaged: %2. It is not opened.")
                       .arg(QDir::toNativeSeparators(ar.fileName()), finding));
}

// ---- The archive -----------------------------------------------------------

void CProjDoc::Serialize(Archive &ar)
{
    if (ar.isStoring()) {
        m_version = ModelState::ProgramVersion;
        serializeHeader(ar);
        serializeUserAtrs(ar);
        serializeUserTemplates(ar);
        serializeUserSymbols(ar);
        // Some objects write records of their parts too (a dictionary
        // object's attribute block, a symbol's pieces): 1.15 to 1.3 records
        // per object in projects of either shape. Growing the archive's table
        // of them midway would rehash all written so far; room for twice as
        // many made it four times larger than it needed to be (the first
        // save of a 200 000-object project cleared 128 MB for it).
        ar.reserveObjects(m_objects.size() + m_objects.size() * 2 / 5);
        ObList::write(ar, m_objects);
        ReleaseLoadTables();
        serializeItems(ar);
        return;
    }

    m_loadError.clear();
    m_fileIO.setRefusalShown(false);
    m_load = std::make_unique<CProjDocLoadTables>();
    try {
        serializeHeader(ar); // sets the version being read
        const uint32_t fileVersion = m_version;
        ProjectVersionScope versionScope(fileVersion);
        serializeUserAtrs(ar);
        serializeUserTemplates(ar);
        serializeUserSymbols(ar);
        createMatchedAtrs();
        loadObjects(ar);
        afterObjectsLoaded(fileVersion);
        serializeItems(ar);
        // Nothing follows the embedded items in a file the program wrote.
        if (ar.remaining() > 0)
            refuseDamaged(ar, QStringLiteral("%1 bytes follow the end of the project's data")
                                  .arg(ar.remaining()));
        m_version = ModelState::ProgramVersion;
    } catch (...) {
        rollBackCreatedAtrs();
        ReleaseLoadTables();
        m_load.reset();
        m_version = ModelState::ProgramVersion;
        throw;
    }
    commitCreatedAtrs();
    m_load.reset();
}

void CProjDoc::serializeHeader(Archive &ar)
{
    if (ar.isStoring()) {
        ar << int32_t(m_version) << m_name << m_description << m_docDate
           << uint32_t(m_objects.size()) << m_shadowX << m_shadowY << m_projectSetting;
        ar << m_brush.style << m_brush.colour << m_brush.hatch;
        ar << m_noObjectText << m_projectText << m_projectNumber;
        return;
    }

    const int32_t stored = ar.read<int32_t>();
    const uint32_t version = stored < 0 ? 0 : uint32_t(stored);
    m_version = version;
    // No program ever wrote a negative version: the file is damaged, not new.
    if (stored < 0)
        refuseDamaged(ar, QStringLiteral("it carries no valid version number"));
    if (version > ModelState::ProgramVersion) {
        refuseLoad(ar, QStringLiteral("ERROR: Kalvenorium has version %1, and you tried to open a "
                                      "project with version %2!")
                           .arg(DictFile::versionText(ModelState::ProgramVersion),
                                DictFile::versionText(version)));
    }
    if (version < ModelState::ProgramVersion && m_readOnly) {
        refuseLoad(ar, QStringLiteral("ERROR: You cannot open a ReadOnly project that is created "
                                      "with a previous version of Kalvenorium (Project-Version "
                                      "%1, Kalvenorium-Version %2)!\n\nFor this you need "
                                      "Write-access!")
                           .arg(DictFile::versionText(version),
                                DictFile::versionText(ModelState::ProgramVersion)));
    }
    ar >> m_name;
    if (version >= ProjectFileVersions::V10100001)
        ar >> m_description;
    ar >> m_docDate;
    m_savedDate = m_docDate;
    // The object list must hold as many objects; a damaged file tells itself
    // here before it loses objects without a word.
    const uint32_t objectCount = ar.read<uint32_t>();
    if (m_load)
        m_load->headerObjectCount = objectCount;
    ar >> m_shadowX >> m_shadowY;
    if (version >= ProjectFileVersions::V30000000)
        ar >> m_projectSetting;
    if (version >= ProjectFileVersions::V30100000)
        ar >> m_brush.style >> m_brush.colour >> m_brush.hatch;
    else
        m_brush.colour = 0xBFBFBF;
    if (version >= ProjectFileVersions::V30200000)
        ar >> m_noObjectText >> m_projectText >> m_projectNumber;
}

void CProjDoc::loadObjects(Archive &ar)
{
    if (m_version < ProjectFileVersions::V30000000 && !GetPathName().isEmpty()) {
        const QString sites = QFileInfo(GetPathName()).absolutePath() + QStringLiteral("/sites");
        if (!QDir().mkpath(sites))
            ProjFileIO::showRefusal(QStringLiteral("Can't create folder %1!").arg(sites));
    }
    ProjectLoadScope scope(
        this, [this](CDict *obj, int32_t key, int kind) { MoveOldText(obj, key, kind); });
    const PackedTextSharing sharing;
    try {
        // An object may be met first inside another's record (a relation's
        // ends); the list then holds a back-reference to it.
        const uint32_t count = ar.readCount(2);
        if (m_load && count != m_load->headerObjectCount)
            refuseDamaged(ar, QStringLiteral("the header counts %1 objects, the object list %2")
                                  .arg(m_load->headerObjectCount)
                                  .arg(count));
        // Each entry takes two bytes at least: a damaged count reserves no
        // more than the stream could hold.
        const size_t expected =
            ar.remaining() >= 0 ? size_t(std::min<qint64>(count, ar.remaining() / 2)) : 0;
        m_objects.reserve(expected);
        // Each object is indexed by its id as it enters the list, while its
        // record is still at hand: the links that follow look up ids all the
        // time, and indexing afterwards would walk every object once more.
        m_idIndex.clear();
        m_unnumbered.clear();
        m_idIndex.reserve(expected, int32_t(std::min<size_t>(expected, INT32_MAX)));
        m_idIndexValid = true;
        int32_t highest = ProjectLoadContext::highestObjId();
        const auto enter = [&](CObj *obj) {
            m_objects.emplace_back(obj);
            const int32_t id = obj->id();
            if (id == 0)
                m_unnumbered.push_back(obj);
            else
                m_idIndex.insertFirst(id, obj);
            highest = std::max(highest, id);
        };
        for (uint32_t i = 0; i < count; ++i) {
            if ((i & 255) == 0)
                HeapGrowthAdvice::poll();
            bool isNew = false;
            CObj *obj = ar.readObjectAs<CObj>(&isNew);
            // The program never stores an empty entry: zeros stand there.
            if (!obj)
                refuseDamaged(ar, QStringLiteral("entry %1 of the object list (of %2) is empty")
                                      .arg(i + 1)
                                      .arg(count));
            if (!isNew && !ProjectLoadContext::takeNestedObject(obj))
                throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
            enter(obj);
        }
        // Objects only ever met inside other records still belong here.
        for (CObj *obj : ProjectLoadContext::nestedObjects()) {
            ProjectLoadContext::takeNestedObject(obj);
            enter(obj);
        }
        m_highestObjId = std::max(highest, ProjectLoadContext::highestObjId());
    } catch (...) {
        for (CObj *obj : ProjectLoadContext::nestedObjects()) {
            ProjectLoadContext::takeNestedObject(obj);
            m_objects.emplace_back(obj);
        }
        m_idIndexValid = false;
        if (m_loadError.isEmpty())
            m_loadError = ProjectLoadContext::errorText();
        throw;
    }
}

void CProjDoc::afterObjectsLoaded(uint32_t fileVersion)
{
    // The type counters are taken on the linking walk, each object at hand.
    TypeCounterScan counters;
    if (fileVersion != 0) {
        ProjectLoadScope scope(this);
        // The relation lists grow as their relations enter them, doubling:
        // counting each object's relations ahead to size its lists once cost
        // more than the growth (a table by id and a second visit to every
        // relation's ends, each far apart in memory).
        try {
            // A link may add objects (never remove them): walk by position.
            for (size_t i = 0; i < m_objects.size(); ++i) {
                CObj *obj = m_objects[i].get();
                obj->LinkAfterLoad(this);
                counters.add(obj);
            }
        } catch (...) {
            if (m_loadError.isEmpty())
                m_loadError = ProjectLoadContext::errorText();
            throw;
        }
    } else {
        for (const auto &obj : m_objects)
            counters.add(obj.get());
    }
    // Counted before this, which changes attribute values only.
    convertAtr1056(fileVersion);
    counters.apply(*this);
    if (fileVersion < ModelState::ProgramVersion) {
        QString error;
        if (!UpgradeProject(fileVersion, &error)) {
            m_loadError = error;
            throw ArchiveException(ArchiveException::Generic);
        }
    }
    ReleaseLoadTables();
}

void CProjDoc::convertAtr1056(uint32_t fileVersion)
{
    if (fileVersion >= ProjectFileVersions::V30400000)
        return;
    for (const auto &obj : m_objects) {
        if (obj->typeId() != 1)
            continue;
        const CAtrType *atr = ObjAtr(obj.get(), 1056);
        if (!atr || atr->m_slotIndex < 0)
            continue;
        const qsizetype slot = atr->m_slotIndex;
        // Older files hold an integer where the float now stands.
        int32_t n = 0;
        if (obj->m_values.kindAt(slot) == ValueArray::SlotKind::Long)
            n = obj->m_values.longAt(slot);
        else if (obj->m_values.kindAt(slot) == ValueArray::SlotKind::Float)
            n = std::bit_cast<int32_t>(obj->m_values.floatAt(slot));
        else
            continue;
        obj->m_values.setFloat(slot, float(n));
    }
}

std::vector<CProjDoc::EmbeddedItem> CProjDoc::embeddedItems() const
{
    std::vector<EmbeddedItem> items;
    items.reserve(m_items.size());
    for (const auto &record : m_items)
        items.push_back({record->m_number, record->m_aspect});
    return items;
}

void CProjDoc::serializeItems(Archive &ar)
{
    if (ar.isStoring()) {
        ar << uint32_t(m_items.size());
        for (const auto &record : m_items)
            ar.writeObject(record.get());
        return;
    }
    m_items.clear();
    const uint32_t count = ar.read<uint32_t>();
    if (ar.remaining() >= 0 && qint64(count) * 2 > ar.remaining())
        throw ArchiveException(ArchiveException::EndOfFile, ar.fileName());
    for (uint32_t i = 0; i < count; ++i) {
        bool isNew = false;
        SerialObject *obj = ar.readObject(CProjDocItem::staticClass(), &isNew);
        if (!obj)
            continue;
        if (isNew) {
            m_items.emplace_back(static_cast<CProjDocItem *>(obj));
            continue;
        }
        // A record met before: an embedded-object symbol read it with its own
        // record and owns it. The list keeps a record of its own with the
        // same number; the symbol's stays alive until the read ends.
        const auto *seen = static_cast<const CProjDocItem *>(obj);
        m_items.push_back(std::make_unique<CProjDocItem>(seen->m_number, seen->m_aspect));
    }
}

void CProjDoc::ReleaseLoadTables()
{
    AtrTranslationTables::clear();
    m_foreignTemplates.clear();
}

// ---- The "Contents" stream -------------------------------------------------

bool CProjDoc::LoadContents(const QByteArray &contents, const QString &fileName,
                            QString *errorMessage)
{
    QBuffer buffer;
    buffer.setData(contents);
    buffer.open(QIODevice::ReadOnly);
    return LoadContents(buffer, fileName, errorMessage);
}

bool CProjDoc::LoadContents(QIODevice &contents, const QString &fileName, QString *errorMessage)
{
    DeleteContents();
    QString error;
    try {
        Archive ar(&contents, Archive::Load);
        ar.setFileName(fileName);
        Serialize(ar);
        return true;
    } catch (const ArchiveException &e) {
        error = m_loadError.isEmpty() ? e.text() : m_loadError;
    } catch (const FileException &e) {
        error = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc &) {
        error = ArchiveException::causeText(ArchiveException::Generic);
    }
    const QString loadError = error;
    DeleteContents();
    m_loadError = loadError;
    if (errorMessage)
        *errorMessage = ProjFileIO::withFileName(loadError, fileName);
    return false;
}

bool CProjDoc::StoreContents(QByteArray *contents, QString *errorMessage)
{
    QBuffer buffer(contents);
    contents->resize(0); // keeps what the caller reserved
    buffer.open(QIODevice::WriteOnly);
    return StoreContents(buffer, errorMessage);
}

bool CProjDoc::StoreContents(QIODevice &contents, QString *errorMessage)
{
    try {
        Archive ar(&contents, Archive::Store);
        Serialize(ar);
        ar.flush();
        return true;
    } catch (const ArchiveException &e) {
        if (errorMessage)
            *errorMessage = e.text();
    } catch (const FileException &e) {
        if (errorMessage)
            *errorMessage = QString::fromUtf8(e.what());
    }
    return false;
}

// ---- The compound file -----------------------------------------------------

bool CProjDoc::OnOpenDocument(const QString &path, QString *errorMessage)
{
    return m_fileIO.Open(path, errorMessage);
}

bool CProjDoc::OnSaveDocument(const QString &path, QString *errorMessage)
{
    return m_fileIO.Save(path, errorMessage);
}

bool CProjDoc::OnOpenDocument(const QString &path)
{
    QString error;
    if (OnOpenDocument(path, &error))
        return true;
    if (!m_fileIO.refusalShown() && !error.isEmpty())
        reportFileError(error);
    return false;
}

bool CProjDoc::OnSaveDocument(const QString &path)
{
    // What the user typed in the property window goes into the file too.
    if (!CommitPropertyInput())
        return false;
    QString error;
    if (OnSaveDocument(path, &error))
        return true;
    if (!error.isEmpty())
        reportFileError(error);
    return false;
}
