#pragma once

#include "Document.h"
#include "ObjIdIndex.h"
#include "ProjFileIO.h"
#include "ProjJournal.h"
#include "ProjUndoList.h"
#include "SerialObject.h"

#include "OleDate.h"
#include "SharedBlocks.h"
#include "Variant.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class Archive;
class CAtrType;
class CObj;
class CObjType;
class CDict;
class CDictObj;
class CDictRel;
class CDictVwObj;
class View;
struct NewDiagramPresets;
class CProjLogFile;
class CUndoInfo;
class CompoundFile;
class CompoundStorage;
class QIODevice;
class CProjDocItem;
class COutputBar;
class AtrMatchChooser;
struct CProjDocLoadTables;

// The project document: the project's own attributes, its object list (every
// dictionary object, relation, diagram, matrix and symbol), the undo list with
// its transactions, and the project file.
//
// The document is plain data (no QObject) on the platform's document base,
// which gives it its views, path, title and the open/save/close protocol; it
// tells its views of changes through UpdateAllViews (ViewHint.h), and asks
// the program around it through ProjectServices.
//
// Sources are split by concern: CProjDoc.cpp (data, object list, services),
// CProjDocFile.cpp (the archive), CProjDocUserAtr.cpp (the dictionary parts a
// project carries). Collaborators it owns do the rest: ProjUndoList (the undo
// list and its transactions), ProjJournal (the journal of closed
// transactions) and ProjFileIO (the compound file read and written).
class CProjDoc : public Document, public SerialObject
{
    KALV_DECLARE_CLASS(CProjDoc)

public:
    using ObjList = std::vector<std::unique_ptr<CObj>>;
    using UndoList = ProjUndoList::UndoList;

    // Built-in project attribute ids.
    enum ProjectAtr : int32_t {
        AtrName = 1014,
        AtrShadowX = 1015,
        AtrShadowY = 1016,
        AtrIsNew = 1070,
        AtrDescription = 1080,
        AtrSetting = 1111,
        AtrBackColour = 1112,
        AtrNoObjectText = 1118,
        AtrText = 1119,
        AtrNumber = 1120,
    };

    // Undo answers of BeginUndoTrx below the first transaction id.
    enum : int32_t {
        TrxAlreadyOpen = ProjUndoList::TrxAlreadyOpen,
        TrxBusy = ProjUndoList::TrxBusy,
        FirstTrxId = ProjUndoList::FirstTrxId,
    };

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

    // Object ids: the highest id given so far; NewObjId increments and answers
    // it (past the highest possible id, the lowest id no listed object carries).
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
    // Symbol shadows: drawn this far from their symbol (attributes 1015 and
    // 1016, model units) with the project's background brush.
    int32_t shadowOffsetX() const { return m_shadowX; }
    int32_t shadowOffsetY() const { return m_shadowY; }
    const LogBrush &shadowBrush() const { return m_brush; }
    // The project's last-change date and the copy last read or written: the
    // project counts as changed while they differ.
    const OleDate &documentDate() const { return m_docDate; }
    void setDocumentDate(const OleDate &date) { m_docDate = date; }
    const OleDate &savedDate() const { return m_savedDate; }
    bool IsChangedSinceSave() const;
    // When the last analysis ended without an error (null: it found one, or
    // none ran). Kept while the project is open, not stored.
    const OleDate &lastFaultlessAnalysis() const { return m_faultlessDate; }
    void setLastFaultlessAnalysis(const OleDate &date) { m_faultlessDate = date; }

    // ---- Undo ---------------------------------------------------------------

    // Opens a transaction: 1 when one is open, 2 when the document is busy,
    // else the new id (101 or more). Consecutive edits of the same object's
    // name (attribute code "NAME" or id 61) merge into one transaction.
    int32_t BeginUndoTrx(const CObj *obj = nullptr, const CAtrType *atr = nullptr)
    {
        return m_undoList.Begin(obj, atr);
    }
    // Appends a record to the open transaction. obj null names the document.
    // Kind 3 (deleted): the record takes ownership of obj, which must have left
    // the object list already (RemoveObj). Kind 2 on an object: keeps its
    // modification date and status word and stamps it with the transaction time.
    void AddUndoRec(CObj *obj, int kind, const CAtrType *atr, const Variant &oldValue,
                    const Variant &newValue)
    {
        m_undoList.AddRec(obj, kind, atr, oldValue, newValue);
    }
    // Appends a marker and answers its number (1, 2, ... in the transaction).
    int32_t AddUndoMarker() { return m_undoList.AddMarker(); }
    // Moves that object's creation record of the open transaction, with its
    // change records behind it, to the end of the list.
    void MoveUndoRecsToEnd(const CObj *obj) { m_undoList.MoveRecsToEnd(obj); }
    // Closes the transaction (ids below 101 are returned unchanged) and hands
    // it to the journal.
    int32_t EndUndoTrx(int32_t id) { return m_undoList.End(id); }
    // Undoes the newest closed transaction, or (rollback) the open one back to
    // its newest marker. 0 when id is below 101 and it is no rollback, else 1.
    int UndoTrx(int32_t id, bool rollback) { return m_undoList.Undo(id, rollback); }
    // The user's Undo command: when the property view reloads its controls,
    // that is all it does; else the newest transaction is undone and the views
    // are updated. True when a transaction was undone.
    bool OnEditUndo();
    bool CanUndo() const { return m_undoList.CanUndo(); }

    bool IsUndoTrxOpen() const { return m_undoList.isOpen(); }
    bool IsUndoing() const { return m_undoList.isUndoing(); }
    int32_t GetUndoTrxId() const { return m_undoList.trxId(); }
    int32_t undoTrxCount() const { return m_undoList.trxCount(); }
    const UndoList &undoList() const { return m_undoList.records(); }
    ProjUndoList &undo() { return m_undoList; }
    // The time of the open (or last) transaction: new and changed objects take it.
    const OleDate &GetTrxTime() const { return m_undoList.trxTime(); }
    // Removes every record; deleted objects kept for undo are destroyed.
    void ClearUndo() { m_undoList.Clear(); }

    // Closed transactions kept; 0 (the default) keeps all. Program-wide.
    static int undoLimit() { return ProjUndoList::limit(); }
    static void setUndoLimit(int limit) { ProjUndoList::setLimit(limit); }

    // ---- Journal ------------------------------------------------------------

    // The journal the closed transactions are appended to (not owned; none
    // switches journalling off). An open writable project has its own
    // (StartJournal), which this replaces.
    void SetJournal(CProjLogFile *journal) { m_journalFile.attach(journal); }
    CProjLogFile *journal() const { return m_journalFile.journal(); }
    // Set while a journal left by a crash is being replayed: nothing merges.
    bool isReplayed() const { return m_journalFile.isReplayed(); }
    void setReplayed(bool replayed) { m_journalFile.setReplayed(replayed); }
    // Writes the newest closed transaction to the journal unless its newest
    // record is marked journalled. False (with the message) when the journal
    // refuses.
    bool WriteTrxToJournal(QString *errorMessage = nullptr)
    {
        return m_journalFile.WriteTrx(errorMessage);
    }
    // Opens the journal beside the project file: a journal left behind with
    // transactions is offered for replay (message 134: Yes replays, No
    // discards, Cancel answers false and leaves it on disk), then a new one is
    // made and kept open. After a replay the journal is left as it is, and no
    // journal is open, until FinishRecovery: a crash before the recovered
    // project is saved finds the whole journal again. A journal that can be
    // replayed only in part is first copied beside it. False with the message
    // when the open must fail.
    bool StartJournal(const QString &projectPath, QString *errorMessage)
    {
        return m_journalFile.Start(projectPath, errorMessage);
    }
    // After a replay: with `saved` (the recovered project is on disk) a new
    // journal replaces the old one; without, the old one is kept open, cut
    // back to the transactions replayed, and new transactions follow them.
    void FinishRecovery(const QString &projectPath, bool saved)
    {
        m_journalFile.FinishRecovery(projectPath, saved);
    }
    // Closes the document's own journal and deletes its file.
    void CloseJournal() { m_journalFile.Close(); }
    // Whether the last StartJournal replayed anything (the open then saves
    // the recovered project at once).
    bool journalReplayed() const { return m_journalFile.replayedOnStart(); }
    // What the last replay could not read: empty, or why it stopped early.
    const QString &journalDamage() const { return m_journalFile.damage(); }

    // ---- Project life: new, open, save, close, title ------------------------

    // File New's document side, on a document fresh from its template:
    // `folder` is the project's own folder (the dialog's folder joined with
    // the short name); it is created when missing, with its "datafile" and
    // "sites" folders; its first site is made by the new-site command (the
    // user may cancel it), and the new project is written to
    // <folder>/<name>.prj, which becomes the document's path. An existing
    // project file is never overwritten. False with the message (empty when
    // the user cancelled); a project folder made by the call is then removed.
    bool CreateNewProject(const QString &folder, const QString &name, QString *errorMessage);
    static QString NewProjectPath(const QString &folder, const QString &name);
    // Whether another document of this document's template has that file
    // (canonical absolute paths).
    bool IsPathOpenElsewhere(const QString &path) const;
    // The title: the base text (the current one when empty) with " *" while
    // the undo list holds records and " (Read Only)" for a read-only project.
    void SetTitle(const QString &title) override;
    // The change mark of the title (undo list not empty, project writable).
    bool HasChangeMark() const;
    // Read-only: no question. Otherwise the property view's pending input is
    // stored and the HTML editors agree to close (either refusing stops the
    // close), then it asks only when the project changed since it was read
    // or written.
    bool SaveModified() override;
    // Save. A read-only project's file belongs to the instance that holds it,
    // so it is saved under another name (SaveAs) instead.
    bool DoFileSave() override;
    // Save As: asks for the path; the application hears of a new one
    // (ProjectServices::pathChanged). False when cancelled or failed.
    bool SaveAs();
    // A project on which a busy function still runs is not closed: the user
    // is told so and it stays open.
    void OnCloseDocument() override;
    bool CanCloseFrame(ChildFrame *frame) override;

    // ---- Project file -------------------------------------------------------

    // The whole archive of the "Contents" stream. Loading failures throw
    // ArchiveException after the message is left in lastLoadError().
    void Serialize(Archive &ar) override;

    // Reads a project file (read-write when possible; a locked file is offered
    // read-only). False with the message (naming the file) on failure; the
    // document is then empty. A refusal has shown its own box already
    // (loadRefusalShown()).
    bool OnOpenDocument(const QString &path, QString *errorMessage);
    // Stores the property view's pending input, then writes a new file and
    // renames it over path only when complete. False with the message (empty
    // when the property view refused); the old file and the undo list stay
    // untouched.
    bool OnSaveDocument(const QString &path, QString *errorMessage);
    // The document protocol's forms: failures are reported to the user.
    bool OnOpenDocument(const QString &path) override;
    bool OnSaveDocument(const QString &path) override;
    bool loadRefusalShown() const { return m_fileIO.refusalShown(); }
    bool openDeclined() const override { return m_fileIO.openDeclined(); }

    // The "Contents" stream alone (tests, the fuzz test, the dump tool).
    bool LoadContents(const QByteArray &contents, const QString &fileName,
                      QString *errorMessage = nullptr);
    // The stream read from a device (open for reading) as the archive asks.
    bool LoadContents(QIODevice &contents, const QString &fileName,
                      QString *errorMessage = nullptr);
    bool StoreContents(QByteArray *contents, QString *errorMessage = nullptr);
    // The stream written to a device (open for writing) as it is made.
    bool StoreContents(QIODevice &contents, QString *errorMessage = nullptr);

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
    std::vector<EmbeddedItem> embeddedItems() const;
    // Older projects keep long object texts in a side file: the project's
    // path with the extension ".tex".
    static QString OldTextsPath(const QString &projectPath);
    // Moves the text stored under key into the data folder as
    // "<LD|IN|RM|DN>_<object's file name>.rtf" (kind 0-3). False when the side
    // file, the key or the text is missing or damaged, or the file could not
    // be written (the error is shown).
    bool MoveOldText(CDict *obj, int32_t key, int kind);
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

    // ---- Services, commands and new objects ---------------------------------
    // (CProjDocServices.cpp, CProjDocCommands.cpp, CProjDocNewObj.cpp)

    // Command ids the project document handles.
    enum : int {
        CmdTree = 33101,
        CmdList = 33102,
        CmdNewDiagram = 33157,
        CmdAnalyze = 33178,
        CmdMsgHelp = 33180,
        CmdMsgDiagram = 33181,
        CmdMsgRelatedDiagram = 33182,
        CmdMsgObject = 33183,
        CmdMsgRelatedObject = 33184,
        CmdNewActivity = 33224, // the eight new-object commands, 33224-33231
        CmdNewSite = 33231,
        CmdDivProj = 33243,
        CmdCrash = 33245,
        CmdListUndo = 33246,
        CmdHtmlDocuments = 33315,
        CmdMsgEditLink = 33316, // the site-repair commands of a message, 33316-33328
        CmdMsgLastSiteRepair = 33328,
        CmdMsgSelectDoc = 33321,
        CmdSimulate = 33377,
        CmdAnalyzeButton = 33379,
    };
    // The hint of UpdateViews that goes to the property view alone.
    enum : int {
        HintProperties = 6
    };

    // The folders below the project's folder: "datafile" and "sites". Without
    // an argument, the folder of the document's path.
    void SetDataFolders(const QString &projectFolder);
    void SetDataFolders();
    const QString &dataFolder() const { return m_dataFolder; }
    const QString &sitesFolder() const { return m_sitesFolder; }
    // Where the next new site is proposed: the folder of the last one made,
    // the sites folder until then.
    QString lastSiteFolder() const;
    void setLastSiteFolder(const QString &folder) { m_lastSiteFolder = folder; }

    // Tells every view of the document but the sender (each view that is a
    // ProjViewClient of a project kind); hint 6 goes to the property view
    // alone. True when a view answered that it changed.
    bool UpdateViews(View *sender, int hint, SerialObject *obj = nullptr);
    // The project's property view (a ProjViewClient of the property kind), or null.
    View *propertyView() const;

    // Shows an object (or a type) in the property window, opening the window
    // when none is open; remembered process-wide.
    void ShowProps(SerialObject *obj, int context = 0, int flags = 0);
    // Follows the selection while the sync flag is set and a property view is
    // open; types are passed over unless it is the type being edited.
    void SyncProps(SerialObject *obj, int flags = 0);
    void SetSyncProps(bool on) { m_syncProps = on; }
    bool syncsProps() const { return m_syncProps; }
    // The property view's input the user has not committed: stored (false
    // when a field refuses it), or dropped in favour of the model (true when
    // anything was reloaded). True and false without a property view.
    bool CommitPropertyInput();
    bool RefreshPropertyInput();
    // Refreshes the property view when the symbol it shows is on the diagram.
    void RefreshPropsOfDiagram(const CObj *diagram);
    // The element last given to ShowProps and its document (process-wide).
    static SerialObject *shownPropsObj();
    static CProjDoc *shownPropsDoc();
    // The one type the property window may show while following the selection.
    static void setEditedType(const CObjType *type);

    // The selected object of the active view (activeView), else of the
    // newest window behind the active one that has a selection (asked of the
    // program's windows; alone: none).
    CObj *GetSelectedObj(bool activeView) const;

    // The check and analysis messages of the last run, in order.
    struct CCheckMsg
    {
        bool resolved = false;
        int32_t lineNr = 0; // the output bar's line
        int32_t msgNr = 0;  // the numbered message
        int32_t code1 = 0;
        int32_t code2 = 0;
        int32_t objId = 0;  // the element concerned (an id: it may be deleted later)
        int32_t obj2Id = 0; // a second element (a site, a related object)
        QString text1;
        QString text2;
        int32_t value1 = 0;
        int32_t value2 = 0;
        int32_t value3 = 0;
    };
    using CheckMsgList = std::vector<std::shared_ptr<CCheckMsg>>;
    // Appends a new record (not resolved) and answers its index.
    int AddCheckMessage(int32_t lineNr, int32_t msgNr, int32_t code1, int32_t code2, int32_t objId,
                        int32_t obj2Id, const QString &text1, const QString &text2, int32_t value1,
                        int32_t value2, int32_t value3);
    const CheckMsgList &checkMessages() const { return m_checkMsgs; }
    void ClearCheckMessages();
    // Room for about `count` more records, made at once: a run over a large
    // project files up to one or two findings per object.
    void ExpectCheckMessages(std::size_t count);
    // Removes one record (none when it is not among them); the chosen one
    // stays chosen.
    void RemoveCheckMessage(const CCheckMsg *msg);
    // The message whose context menu is open (-1: none); the message
    // commands act on it.
    void SetChosenMessage(int index) { m_chosenMsg = index; }
    const CCheckMsg *chosenMessage() const;
    // Whether a message command repairs a site's page (33317-33320,
    // 33322, 33323, 33327, 33328).
    static bool IsSiteRepairCommand(int command);

    // A new object of one of the eight fixed types (commands 33224-33231), in
    // its own undo transaction; with show it is activated in a view. Null
    // when the type is missing, the document is busy or read-only, or the
    // user cancelled the prompt.
    CObj *NewObjectOfKind(int command, bool show);
    // The object type of a new-object command, 0 for any other id.
    static int32_t ObjTypeOfCommand(int command);

    // A new diagram or matrix through the new-diagram wizard with the presets
    // (CProjDocNewDiagram.cpp); null when the project is read-only, the user
    // cancelled or it failed.
    CDictVwObj *NewDiagram(const NewDiagramPresets &presets);

    // Activates the project's tree window (a frame of the document's own
    // template), or makes one. False when there is no template or no frame.
    bool OnTree();

    // Automation methods (callable in-process; no dispatch surface).
    // "Test": shows "Call Doc::Test" and answers true.
    bool AutoTest();
    // "Close": save != 0 on a writable project saves under the current path,
    // else the project is marked unchanged; then its frames close (and with
    // them the document, when it deletes itself). A failed save keeps the
    // project open and answers false.
    bool AutoClose(short save);
    // "GenDiaOrg": on a writable project, the organisation unit (type 3) of
    // that number, else of that key or name, gets a new organisation chart
    // (type 11) made without the wizard's questions, generated `levels` deep
    // (0: the wizard's default) and shown in its frame. False when the project
    // is read-only ("Action not allowed: Project is ReadOnly!" pending), no
    // such unit exists or the diagram could not be made.
    bool AutoGenDiaOrg(int32_t number, const QString &key, const QString &name, short levels);

    // Deleting, cutting and copying a selection (CProjDocDelete.cpp): command
    // 57632 delete, 57635 cut or 57634 copy of the elements, through the
    // delete dialog; a copy or cut also puts them on the clipboard in the
    // format given (the program's object list when empty). A read-only
    // project refuses all but Copy; a site still shown by a view is refused
    // (message 126). 1 when the dialog ran to its end; 0 when refused,
    // cancelled, or when a busy function on the project kept it from
    // changing anything (then the user is told).
    int DeleteWithDialog(const std::vector<CObj *> &elements, int command,
                         const QString &clipboardFormat = QString());
    // The "List" and "Find" commands: the selection criteria, then the list.
    bool OnListFind();
    // Whether a busy function works on this project now (its own flag, or
    // the output bar's function for it).
    bool IsBusyWithFunction() const;
    // Writes "Deleted <name>" to the bar for every object the transaction
    // deleted, its newest deletion first.
    void LogDeletedObjects(COutputBar *bar, int32_t trxId) const;

private:
    // False (the user told) while this project or a busy function on it is busy.
    bool busyFunctionLetsClose() const;
    friend class CUndoInfo;
    friend class ProjUndoList;         // the list places an object it brings back
    friend class ProjFileIO;           // reads and writes the dates, items and undo state
    friend class BusyFunctionDeletion; // opens and closes its scope here

    // File helpers (CProjDocFile.cpp, CProjDocUserAtr.cpp).
    void serializeHeader(Archive &ar);
    void serializeUserAtrs(Archive &ar);
    void serializeUserTemplates(Archive &ar);
    void serializeUserSymbols(Archive &ar);
    void serializeItems(Archive &ar);
    void loadObjects(Archive &ar);
    void afterObjectsLoaded(uint32_t fileVersion);
    [[noreturn]] void refuseLoad(Archive &ar, const QString &message);
    [[noreturn]] void refuseDamaged(Archive &ar, const QString &finding);
    void createMatchedAtrs();
    void rollBackCreatedAtrs();
    void commitCreatedAtrs();
    void convertAtr1056(uint32_t fileVersion);
    void resetProjectAttributes();
    void rebuildIdIndex() const;
    void indexNumbered() const;

    // Persistent data.
    uint32_t m_version;
    QString m_name;        // 1014
    QString m_description; // 1080
    OleDate m_docDate;     // last-change date
    OleDate m_savedDate;   // the copy last read or written
    OleDate m_faultlessDate = OleDate::null();
    int32_t m_shadowX = 0;
    int32_t m_shadowY = 0;
    int32_t m_projectSetting = 0;
    LogBrush m_brush;
    QString m_noObjectText = QStringLiteral("<No Object specified>");
    QString m_projectText = QStringLiteral("...");
    int32_t m_projectNumber = 1;
    uint32_t m_isNew = 0;
    ObjList m_objects;

    // Services.
    int32_t m_highestObjId = 0;
    int32_t m_freeIdProbe = 0;              // once the highest id is taken: the last free id given
    QHash<int32_t, int32_t> m_typeCounters; // type id -> highest number
    mutable ObjIdIndex m_idIndex;
    mutable bool m_idIndexValid = false;
    // Objects that entered the list without an id (not owned): indexed once
    // they have one, so that a lookup never walks the whole list.
    mutable std::vector<CObj *> m_unnumbered;
    int32_t m_siteId = 0;
    int32_t m_currentObjId = 0;
    bool m_deferDeletions = false;
    std::vector<std::unique_ptr<CObj>> m_pendingDeletions;
    bool m_busy = false;
    // Open scopes in which the busy function deletes as one of its own steps.
    int m_busyFunctionDeletions = 0;
    bool m_readOnly = false;
    bool m_stampDates = true;

    // Undo: the list with its transactions (owned).
    ProjUndoList m_undoList{*this};
    // The journal of closed transactions (owned).
    ProjJournal m_journalFile{*this};
    // The place of the object last taken out of the list, for its deletion
    // record; and where the next object to enter goes (undo of a deletion).
    const CObj *m_lastRemoved = nullptr; // compared only, never followed
    int32_t m_lastRemovedIndex = -1;
    int32_t m_insertAt = -1;

    // File: the compound file read and written (owned), and the archive's state.
    ProjFileIO m_fileIO{*this};
    QString m_loadError;
    AtrMatchChooser *m_matchChooser = nullptr;
    // The item list's own records. They live as long as the document, so that
    // each record has its own place in every archive written or read: an
    // archive knows an object by its address and writes a later object at the
    // same address as a reference to the first.
    std::vector<std::unique_ptr<CProjDocItem>> m_items;
    std::vector<ForeignTemplate> m_foreignTemplates;
    std::unique_ptr<CProjDocLoadTables> m_load; // only while a file is read

    // Services and commands (CProjDocServices.cpp, CProjDocCommands.cpp).
    void registerCommands();
    void registerNewDiagramCommand();
    void forgetShownProps();
    QString m_dataFolder;
    QString m_sitesFolder;
    QString m_lastSiteFolder;
    bool m_syncProps = true;
    CheckMsgList m_checkMsgs;
    SharedBlocks<CCheckMsg> m_checkMsgBlocks; // where the records of the run are cut from
    int m_chosenMsg = -1;
};

// Project lookups (CProjDocServices.cpp).

// The default of the type's name attribute, followed by the number when it
// is not 0; empty when the type has no name attribute or its default is empty.
QString MakeDefaultObjName(const CObjType *type, int32_t number);
// The project's object of that type with that key: by number for types keyed
// by number (number -1: read from the text), else by key text (exact). None
// for an empty key, a number below 1 or a type that is no object type.
CDictObj *FindObjByKey(const CProjDoc *doc, const CObjType *type, const QString &key,
                       int32_t number);
// The relation of that type between source and target that carries the same
// intermediate object (none matches none): the intermediate's own relation
// first, then the source's outgoing, then the target's incoming relations.
CDictRel *FindDictRel(const CObjType *relType, const CDictObj *source, const CDictObj *target,
                      const CDictObj *intermediate);
// A site's folder (attribute 1106) of the project: a relative one below the
// folder of the project file, an absolute one as it stands.
QString GetSiteFolder(const CProjDoc *doc, const CObj *site);
// A site's folder for generated output: kind 1 "html_gen", 2 "xml_gen",
// 3 "img_gen" below its folder; empty for no site or another kind.
QString GetSiteGenFolder(const CProjDoc *doc, const CObj *site, int kind);

// Asks the user for a new object of a type and makes it (inside the caller's
// transaction); null while the document is busy or when the user cancelled
// (message 6 pending). A site (type 142) goes through the new-site dialog
// with its numbered default name and the last site folder, and keeps its
// folder in attribute 1106; without show the dialog takes those as they are.
// Other types ask for a name when a name prompt is installed, else take the
// default name. Status becomes 1 (a new object); message 7 is left pending.
// With a request (whose mode takes the status on entry: 1 new only, 2 an
// existing object only, 3 either) the select-or-create dialog offers the
// objects that qualify: with mode 2 none gives message 5 and null, exactly
// one is taken without asking (message 4); a new object gets the symbol;
// status becomes 2 for an existing object. Type 87 never asks.
struct SelObjRequest;
CDictObj *PromptNewDictObj(CProjDoc *doc, bool showDialog, int *status, CObjType *type,
                           SelObjRequest *request = nullptr, CObj *symbol = nullptr);
