#pragma once

#include "Document.h"
#include "SerialObject.h"

#include "OleDate.h"
#include "Variant.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class Archive;
class CAtrType;
class CObj;
class CObjType;
class CProjLogFile;
class CUndoInfo;
class CompoundFile;
class CompoundStorage;
class AtrMatchChooser;
struct CProjDocLoadTables;

// The project document: the project's own attributes, its object list (every
// dictionary object, relation, diagram, matrix and symbol), the undo list with
// its transactions, and the project file.
//
// The document is plain data (no QObject) on the platform's document base,
// which gives it its views, path, title and the open/save/close protocol; what
// it must tell the layers above (property view, title) goes through
// CProjDocHooks.
//
// Sources are split by concern: CProjDoc.cpp (data, object list, services),
// CProjDocUndo.cpp (transactions), CProjDocFile.cpp (the archive and the
// compound file), CProjDocUserAtr.cpp (the dictionary parts a project carries).
class CProjDoc : public Document, public SerialObject
{
    KALV_DECLARE_CLASS(CProjDoc)

public:
    using ObjList = std::vector<std::unique_ptr<CObj>>;
    using UndoList = std::vector<std::unique_ptr<CUndoInfo>>;

    // Built-in project attribute ids.
    enum ProjectAtr : int32_t {
        AtrName = 1014,
        AtrInt1015 = 1015,
        AtrInt1016 = 1016,
        AtrFlag1070 = 1070,
        AtrText1080 = 1080,
        AtrInt1111 = 1111,
        AtrBackColour = 1112,
        AtrNoObjectText = 1118,
        AtrText1119 = 1119,
        AtrInt1120 = 1120,
    };

    // Undo answers of BeginUndoTrx below the first transaction id.
    enum : int32_t { TrxAlreadyOpen = 1, TrxBusy = 2, FirstTrxId = 101 };

    // The framework's LOGBRUSH as the file holds it (12 bytes).
    struct LogBrush
    {
        uint32_t style = 0;
        uint32_t colour = 0xBFBFBF; // COLORREF 0x00BBGGRR
        int32_t hatch = 4;
    };

    CProjDoc();
    ~CProjDoc() override; // releases the undo list, then the objects
    CProjDoc(const CProjDoc &) = delete;
    CProjDoc &operator=(const CProjDoc &) = delete;

    // A new project: attributes from the defaults of the project type's
    // attributes (type 9), last-change date now, empty lists.
    bool OnNewDocument() override;
    // Empties the document: undo list, objects, counters, attributes back to
    // the constructed state.
    void DeleteContents() override;
    // Whether the project changed since it was read or written: its
    // last-change date differs from the copy kept then.
    bool IsModified() const override { return IsChangedSinceSave(); }

    // ---- Object list -------------------------------------------------------

    const ObjList &GetObjList() const { return m_objects; }
    // Appends; the document takes ownership.
    void AddObj(CObj *obj);
    // Takes the object out of the list and hands its ownership to the caller;
    // null when it is not in the list.
    CObj *RemoveObj(CObj *obj);
    // Whether that address is in the list (never followed, so it may be stale).
    bool ContainsObj(const CObj *obj) const;
    // The object with that id, or null (also for id 0).
    CObj *FindObjInListById(int32_t id) const;

    // Object ids: the highest id given so far; NewObjId increments and answers it.
    int32_t NewObjId();
    int32_t highestObjId() const { return m_highestObjId; }
    void setHighestObjId(int32_t id) { m_highestObjId = id; }

    // Type counters (dictionary-object types only; 0 for any other type).
    int32_t GetTypeCounter(const CObjType *type, bool increment);
    void RaiseTypeCounter(const CObjType *type, int32_t number, bool force);
    // Each counter (of `type`, or of every type) := the highest number among
    // the objects of that type; takes the first type-142 object as the site
    // when there is none yet.
    void RecountTypeCounters(const CObjType *type = nullptr);

    // The project's site object (the first object of type 142), or null.
    CObj *GetSite() const;
    void SetSite(CObj *site);

    // The object the user works on (cleared when it is deleted).
    CObj *GetCurrentObj() const;
    void SetCurrentObj(CObj *obj);

    // Mode-2 clean-up of dictionary objects: queued while deletions are not
    // deferred, destroyed together by DeletePendingObjects.
    bool defersDeletions() const { return m_deferDeletions; }
    void setDeferDeletions(bool defer) { m_deferDeletions = defer; }
    void QueuePendingDeletion(CObj *obj); // takes ownership
    void DeletePendingObjects();

    // A busy function runs on the document: transactions are refused.
    bool IsBusy() const { return m_busy; }
    void setBusy(bool busy) { m_busy = busy; }
    bool IsReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    // Whether changes stamp the objects' modification dates (on by default).
    bool StampsDates() const { return m_stampDates; }
    void setStampsDates(bool on) { m_stampDates = on; }

    // ---- Project attributes -------------------------------------------------

    // Answers ids 1014, 1015, 1016, 1070, 1080, 1111, 1112, 1118, 1119, 1120;
    // false (value empty) for any other id.
    virtual bool GetAtrValue(const CAtrType *atr, Variant &value) const;
    // 1 when changed, 0 when equal, refused or not a project attribute. Mode 1
    // opens its own transaction and records the change; mode 2 only stores.
    virtual int SetAtrValue(int mode, CProjDoc *source, const CAtrType *atr, const Variant &value);

    QString projectName() const { return m_name; }
    const LogBrush &backgroundBrush() const { return m_brush; }
    // The project's last-change date and the copy last read or written: the
    // project counts as changed while they differ.
    const OleDate &documentDate() const { return m_docDate; }
    void setDocumentDate(const OleDate &date) { m_docDate = date; }
    const OleDate &savedDate() const { return m_savedDate; }
    bool IsChangedSinceSave() const;

    // ---- Undo ---------------------------------------------------------------

    // Opens a transaction: 1 when one is open, 2 when the document is busy,
    // else the new id (101 or more). Consecutive edits of the same object's
    // name (attribute code "NAME" or id 61) merge into one transaction.
    int32_t BeginUndoTrx(const CObj *obj = nullptr, const CAtrType *atr = nullptr);
    // Appends a record to the open transaction. obj null names the document.
    // Kind 3 (deleted): the record takes ownership of obj, which must have left
    // the object list already (RemoveObj). Kind 2 on an object: keeps its
    // modification date and status word and stamps it with the transaction time.
    void AddUndoRec(CObj *obj, int kind, const CAtrType *atr, const Variant &oldValue,
                    const Variant &newValue);
    // Appends a marker and answers its number (1, 2, ... in the transaction).
    int32_t AddUndoMarker();
    // Moves that object's creation record of the open transaction, with its
    // change records behind it, to the end of the list.
    void MoveUndoRecsToEnd(const CObj *obj);
    // Closes the transaction (ids below 101 are returned unchanged) and hands
    // it to the journal.
    int32_t EndUndoTrx(int32_t id);
    // Undoes the newest closed transaction, or (rollback) the open one back to
    // its newest marker. 0 when id is below 101 and it is no rollback, else 1.
    int UndoTrx(int32_t id, bool rollback);
    // The user's Undo command: when the property view reloads its controls,
    // that is all it does; else the newest transaction is undone and the views
    // are updated. True when a transaction was undone.
    bool OnEditUndo();
    bool CanUndo() const;

    bool IsUndoTrxOpen() const { return m_trxOpen; }
    bool IsUndoing() const { return m_undoing; }
    int32_t GetUndoTrxId() const { return m_trxId; }
    int32_t undoTrxCount() const { return m_trxCount; }
    const UndoList &undoList() const { return m_undo; }
    // The time of the open (or last) transaction: new and changed objects take it.
    const OleDate &GetTrxTime() const { return m_trxTime; }
    // Removes every record; deleted objects kept for undo are destroyed.
    void ClearUndo();

    // Closed transactions kept; 0 (the default) keeps all. Program-wide.
    static int undoLimit();
    static void setUndoLimit(int limit);

    // ---- Journal ------------------------------------------------------------

    // The journal the closed transactions are appended to (not owned; none
    // switches journalling off).
    void SetJournal(CProjLogFile *journal) { m_journal = journal; }
    CProjLogFile *journal() const { return m_journal; }
    // After a replay no further transaction is journalled or merged.
    bool isReplayed() const { return m_replayed; }
    void setReplayed(bool replayed) { m_replayed = replayed; }
    // Writes the newest closed transaction to the journal unless its newest
    // record is marked journalled. False (with the message) when the journal
    // refuses.
    bool WriteTrxToJournal(QString *errorMessage = nullptr);

    // ---- Project file -------------------------------------------------------

    // The whole archive of the "Contents" stream. Loading failures throw
    // ArchiveException after the message is left in lastLoadError().
    void Serialize(Archive &ar) override;

    // Reads a project file (read-write when possible; a locked file is offered
    // read-only). False with the message (naming the file) on failure; the
    // document is then empty. A refusal has shown its own box already
    // (loadRefusalShown()).
    bool OnOpenDocument(const QString &path, QString *errorMessage);
    // Writes a new file and renames it over path only when complete. False
    // with the message; the old file and the undo list stay untouched.
    bool OnSaveDocument(const QString &path, QString *errorMessage);
    // The document protocol's forms: failures are reported to the user.
    bool OnOpenDocument(const QString &path) override;
    bool OnSaveDocument(const QString &path) override;
    bool loadRefusalShown() const { return m_refusalShown; }

    // The "Contents" stream alone (tests, the fuzz test, the dump tool).
    bool LoadContents(const QByteArray &contents, const QString &fileName,
                      QString *errorMessage = nullptr);
    bool StoreContents(QByteArray *contents, QString *errorMessage = nullptr);

    // The version word: the file's while it is read, the program's otherwise.
    uint32_t version() const { return m_version; }
    // The post-load upgrade of files older than the program.
    bool UpgradeProject(uint32_t fileVersion, QString *errorMessage = nullptr);
    // Drops what only a read needs: the types' translation lists and the
    // foreign templates and symbols.
    void ReleaseLoadTables();

    // The message of the last refused load (without the file name).
    const QString &lastLoadError() const { return m_loadError; }

    // Where the attribute-matching answers come from while loading (not
    // owned; none uses the default chooser, which gives up).
    void setAtrMatchChooser(AtrMatchChooser *chooser) { m_matchChooser = chooser; }

    // Embedded items (their records; their storages are copied byte for
    // byte from the file last read when saving).
    struct EmbeddedItem
    {
        uint32_t number = 0;
        uint32_t aspect = 1;
    };
    const std::vector<EmbeddedItem> &embeddedItems() const { return m_items; }
    // The storage of an item in a compound file: "Embedding <number>".
    static QString itemStorageName(uint32_t number);
    // The root storage of the file last read (invalid for a new project).
    CompoundStorage openedRoot() const;

    // A foreign layout template the file named: the dictionary lacks the pair
    // (element type, sequence number); reading maps it to the element type's
    // default template.
    struct ForeignTemplate
    {
        int32_t elementTypeId = 0;
        int32_t seqNr = 0;
        QString name;
        int32_t replacementId = 0;
    };
    const std::vector<ForeignTemplate> &foreignTemplates() const { return m_foreignTemplates; }
    // While reading: the template that stands in for a foreign one, or 0.
    int32_t ForeignTemplateReplacement(int32_t elementTypeId, int32_t seqNr) const;

private:
    friend class CUndoInfo;

    // Undo helpers (CProjDocUndo.cpp).
    void settlePending(CObj *obj);
    void settleOpenTrx();
    void releaseRecord(std::unique_ptr<CUndoInfo> rec, bool destroy);
    int32_t undoTrxImpl(int32_t id, bool rollback);
    void mergeIntoPrevious();
    void enforceUndoLimit();
    void stepTrxIdBack();
    void applyOldValue(CUndoInfo &rec);

    // File helpers (CProjDocFile.cpp, CProjDocUserAtr.cpp).
    void serializeHeader(Archive &ar);
    void serializeUserAtrs(Archive &ar);
    void serializeUserTemplates(Archive &ar);
    void serializeUserSymbols(Archive &ar);
    void serializeItems(Archive &ar);
    void loadObjects(Archive &ar);
    void afterObjectsLoaded(uint32_t fileVersion);
    [[noreturn]] void refuseLoad(Archive &ar, const QString &message);
    void createMatchedAtrs();
    void rollBackCreatedAtrs();
    void commitCreatedAtrs();
    void convertAtr1056(uint32_t fileVersion);
    void resetProjectAttributes();
    void rebuildIdIndex() const;

    // Persistent data.
    uint32_t m_version;
    QString m_name;     // 1014
    QString m_text1080; // 1080
    OleDate m_docDate;  // last-change date
    OleDate m_savedDate; // the copy last read or written
    int32_t m_int1015 = 0;
    int32_t m_int1016 = 0;
    int32_t m_int1111 = 0;
    LogBrush m_brush;
    QString m_text1118 = QStringLiteral("<No Object specified>");
    QString m_text1119 = QStringLiteral("...");
    int32_t m_int1120 = 1;
    uint32_t m_flag1070 = 0;
    ObjList m_objects;

    // Services.
    int32_t m_highestObjId = 0;
    QHash<int32_t, int32_t> m_typeCounters; // type id -> highest number
    mutable QHash<int32_t, CObj *> m_idIndex;
    mutable bool m_idIndexValid = false;
    int32_t m_siteId = 0;
    int32_t m_currentObjId = 0;
    bool m_deferDeletions = false;
    std::vector<std::unique_ptr<CObj>> m_pendingDeletions;
    bool m_busy = false;
    bool m_readOnly = false;
    bool m_stampDates = true;

    // Undo state.
    UndoList m_undo;
    int32_t m_trxId = 0;
    int32_t m_trxCount = 0;
    bool m_trxOpen = false;
    bool m_undoing = false;
    int32_t m_markerCounter = 0;
    OleDate m_trxTime;
    int32_t m_lastObjId = 0;
    const CObj *m_lastObj = nullptr; // compared only, never followed
    int32_t m_lastAtrId = 0;
    bool m_merge = false;
    bool m_replayed = false;
    CProjLogFile *m_journal = nullptr;

    // File.
    QString m_loadError;
    bool m_refusalShown = false;
    AtrMatchChooser *m_matchChooser = nullptr;
    std::vector<EmbeddedItem> m_items;
    std::unique_ptr<CompoundFile> m_file; // the file last read (holds its lock)
    std::vector<ForeignTemplate> m_foreignTemplates;
    std::unique_ptr<CProjDocLoadTables> m_load; // only while a file is read
};
