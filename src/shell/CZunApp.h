#pragma once

#include "AtrMatchDialogChooser.h"
#include "HtmlEditorLoader.h"
#include "UserSettingsStore.h"

#include <CommandTarget.h>
#include <DocManager.h>
#include <ProjectExchange.h>
#include <SiteServices.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class CMainFrame;
class CTreeDocTemplate;
class COutputBar;
class DocTemplate;
class HeapPrefault;
class HelpWindow;
class Document;
class QPrinter;
class QUrl;
class QWidget;
class ProgramServices;
class ResourceTables;
class StringTable;
class SingleInstance;
class Variant;
struct Size;
class ZunAutomation;
struct BusyOptions;

// The application: starts the program (InitInstance), keeps the program-wide
// state that the other parts reach through it (folders, templates, the main
// frame, the command-line database switches, the printer page size, the
// application settings of the project's system attributes), offers the
// application's services and commands, and ends the program (ExitInstance).
//
// One instance at a time: the program's main() makes it; a test may make its
// own, start it with scripted answers and end it.
class CZunApp : public QObject, public CommandTarget, public UserSettingsStore
{
    Q_OBJECT

public:
    static constexpr int InternMenuId = 195; // the intern menu's resource
    // Command ids handled here.
    enum : int {
        CmdTypeProperties = 33119,
        CmdProperties = 33023,
        CmdDataDefinitions = 33187,
        CmdAttributes = 33197,
        CmdSaveOptions = 33217,
        CmdInternMenu = 33221,
        CmdTestDivApp = 33244,
        CmdLayoutTemplates = 33261,
        CmdDrawingTechniques = 33340,
        CmdImportFromProject = 33357,
        CmdRegistrySettings = 33387,
        CmdExtractTemplates = 33393,
        CmdExtractDemo = 33394,
        CmdImport = 33158,
        CmdExport = 33159,
    };
    // Resource ids of the document templates, in creation order.
    enum : int {
        IdTreeTemplate = 123,
        IdDiagTemplate = 125,
        IdListTemplate = 124,
        IdMatTemplate = 199,
        IdPropTemplate = 107,
        IdSiteTemplate = 208,
        IdHtmlTemplate = 210,
        IdDiffTemplate = 223,
        IdMainFrame = 117,
    };
    static constexpr int DefaultPageWidth = 6120; // 1/720 inch
    static constexpr int DefaultPageHeight = 7920;

    CZunApp();
    ~CZunApp() override;
    CZunApp(const CZunApp &) = delete;
    CZunApp &operator=(const CZunApp &) = delete;

    // The program's application (the first constructed while none lives), else null.
    static CZunApp *instance();

    // Starts the program with its command line (the program's name first).
    // False ends it: a step failed (after its message), the user cancelled
    // the folder dialog, or another instance took the request
    // (handedOver()).
    bool InitInstance(const QStringList &arguments);
    // Ends the program; safe after a failed or partial start-up. Answers the
    // exit code.
    int ExitInstance();
    // The start ended because a running instance took its request.
    bool handedOver() const { return m_handedOver; }

    // ---- Seams for tests ----------------------------------------------------
    // The program's path, from which the home folder is found.
    void setModulePath(const QString &path) { m_modulePath = path; }
    // The local socket of the single-instance check.
    void setInstanceServerName(const QString &name) { m_instanceServerName = name; }

    // ---- State ---------------------------------------------------------------
    int32_t programVersion() const { return m_programVersion; }
    CMainFrame *mainFrame() const;
    DocManager &docManager() { return m_docManager; }
    CTreeDocTemplate *mainTemplate() const { return m_treeTemplate; }
    DocTemplate *docTemplate(int resourceId) const;
    const ResourceTables *resourceTables() const { return m_tables.get(); }
    SingleInstance *singleInstance() const { return m_singleInstance.get(); }
    QWidget *welcomeDialog() const { return m_welcome; }
    // What a project being read asks when its stored attributes do not match
    // the dictionary's (the project document takes it when it is made).
    AtrMatchChooser &atrMatchChooser() { return m_atrMatchChooser; }

    // The HTML editor's module, loaded with the first editor window.
    HtmlEditorLoader &htmlEditor() { return m_htmlEditor; }
    // Whether site pages open in the HTML editor (else in the desktop's
    // application).
    bool browserUsable() const { return m_htmlEditor.usable(); }
    void setBrowserUsable(bool usable) { m_htmlEditor.setUsable(usable); }
    const QString &dbConnect() const { return m_dbConnect; }
    bool dbFlag() const { return m_dbFlag; }
    int dbMode() const { return m_dbMode; }
    int pageWidth() const { return m_pageWidth; }
    int pageHeight() const { return m_pageHeight; }

    // The project the application works on (set when one is opened or read);
    // null once that project has closed.
    Document *currentProject() const;
    void setCurrentProject(Document *doc) { m_currentProject = doc; }

    // Settings fed by the project's system attributes.
    int appInteger1010() const { return m_appInteger1010; }
    bool internMenuEnabled() const { return m_internMenu; }
    int setting1012() const { return m_setting1012; }

    // ---- Services ------------------------------------------------------------
    // The folder of a kind (ProgramFolders::Kind); empty for unknown kinds.
    QString GetFolder(int kind, int language = 0) const;
    QString homeFolder() const;
    QString dictionaryFolder() const;
    // Where "ObjUsr.zun" is read and saved (ProgramFolders::userDictionary).
    QString userDictionaryFolder() const;
    QString templateFolder() const;
    QString projectsFolder() const;
    // The projects folder becomes folder when that is a folder the user may
    // write; then, for a project file, the folder above the one that holds
    // it, when that is one. The later test wins.
    void SetProjectsFolder(const QString &folder, const QString &projectFile);

    // Activates the document that has the file open, else opens it through the
    // main template. Null when that fails.
    Document *OpenDocumentFile(const QString &path);
    // Creates and opens a new project "name.prj" in folder; null on failure
    // (after a message).
    Document *CreateProjectFile(const QString &folder, const QString &name);
    // The output bar when a busy function may start now, else null.
    COutputBar *BeginBusyFunction(const QString &functionName, const BusyOptions &options);
    // The printable size of the printer (null: the application's printer,
    // else the default printer; none keeps 6120 x 7920). A changed size is
    // stored and every project's views are told with hint 5.
    void UpdatePrinterPageSize(QPrinter *printer);
    // The default printer's printable size, for the diagrams' first need of
    // a page (CDiagObj::PrinterPageSize): stored, with nobody to tell, since
    // no view has drawn a page before.
    Size DefaultPrinterPageSize();
    // The help page of a help request (AppHelp::Command and its data).
    void WinHelp(uint32_t data, unsigned command);
    // The page file a help request names, joined to the help folder.
    QString HelpPagePath(uint32_t data, unsigned command) const;
    // The program's own window of help pages, shown at the page; made with
    // its first page (a child window of the main frame).
    bool showHelpWindow(const QUrl &page);
    HelpWindow *helpWindow() const;
    // The active document of the main frame's active frame, or null.
    Document *GetActiveDoc() const;
    // Starts a command by id as the user would: true when it was enabled and
    // has been posted to the main frame.
    bool StartFunction(int id);
    // Takes over a system attribute of the project (1010 to 1013).
    void SetSystemAttribute(int32_t atrId, const Variant &value, int flags);

    // The automation methods that make sense in-process.
    // "folder/name", with ".prj" added when the name part has no extension.
    static QString ProjectPathFor(const QString &folder, const QString &name);
    // Registers the persistent classes of the model, diagram and views layers
    // by class name, each once; start-up calls it before any project is read.
    static void RegisterPersistentClasses();
    Document *OpenProject(const QString &folder, const QString &name);
    Document *NewProject(const QString &folder, const QString &name);
    uint32_t GetMsgNr() const;
    // Whether the command of the last StartFunction was enabled.
    bool WasFuncAllowed() const;
    QString GetLastError() const;
    void AppShow();
    // Ends the program as Exit does, for a caller: boxes and dialogs that
    // wait for an answer are closed unanswered, and the program ends once
    // they have returned (later, not within the call).
    void Quit();
    // Sets the automatic-test flag; the welcome window and the main frame's
    // timers go.
    void TestSetAutoTest();
    bool autoTest() const { return m_autoTest; }
    // The program on the session bus; null when it could not get there.
    ZunAutomation *automation() const { return m_automation.get(); }
    // Started by a caller ("/Automation" or "/Embedding"): no window until one
    // asks. It ends on Quit, or once no caller has been on the bus for
    // CallerIdleLimitMs while its window is hidden and no project is open: a
    // script that calls once per connection keeps it between its calls.
    bool startedForCallers() const { return m_startedForCallers; }
    static constexpr int CallerIdleLimitMs = 30000;
    // Why a program started for callers could not start (its folders): it
    // stays on the bus and answers every call with this. Empty when it
    // started.
    QString startRefusal() const { return m_startRefusal; }

    // Registry set-up for a new product version (once per start).
    void UpgradeRegistry();
    // Empties the program's own data on the clipboard.
    void ResetClipboardState();

    // The commands (also reached through the main frame's routing).
    void OnInternMenu();
    void OnFileOpen();
    // A recent-file entry (0 the first) opens its project.
    void OnOpenRecentFile(int index);
    void OnFilePrintSetup();
    void OnAppAbout();
    void OnSaveOptions();
    // The objects-with-attributes dialog.
    void OnAttributes();
    // UserSettingsStore: the options of the user's dictionary copy.
    bool settingsModified() const override;
    bool saveSettings() override;
    void OnRegistrySettings();
    // "Data from other open Project...": the import parameters, then the
    // difference view of the two projects.
    void OnImportFromProject();
    // The projects open in tree windows, in the order they were opened.
    QList<CProjDoc *> openProjects() const;
    ProjectExchange &exchange() { return m_exchange; }
    // File New: the new-project dialog, then the project in a folder of its
    // own (folder/name/name.prj). Null when cancelled or when creation failed.
    Document *OnFileNew();
    // Unpacks "DemoComp.Cab" (demo) or "Template.Cab" from the bin folder
    // after the extraction dialog; true when extracted.
    bool ExtractShipped(bool demo);
    // The number of the last default project name proposed ("Project<n>").
    int newProjectCounter() const { return m_newProjectCounter; }

private:
    bool checkQtVersion();
    bool settleFolders();
    bool loadDictionary();
    bool loadStringTable();
    bool BindStartupTypeHooks();
    void createDocTemplates();
    bool createMainFrame();
    bool processShellCommand(int command, const QString &fileName);
    void registerCommands();
    void registerNewProjectCommands();
    void onInstanceRequest(const QString &filePath);
    void startAutomation();
    void onLastCallerGone();
    void onCallersIdle();
    void finishQuit();
    void storePageSize(int width, int height);

    int32_t m_programVersion = 0;
    QString m_modulePath;
    QString m_instanceServerName;
    bool m_handedOver = false;
    bool m_started = false;
    bool m_foldersSettled = false;
    bool m_recentFilesRead = false;
    bool m_helpBusy = false;
    QPointer<HelpWindow> m_helpWindow; // Owned by the main frame.

    std::unique_ptr<SingleInstance> m_singleInstance;
    std::unique_ptr<HeapPrefault> m_startPrefault; // while the start's project opens
    std::unique_ptr<ResourceTables> m_tables;
    std::unique_ptr<StringTable> m_strings;
    std::unique_ptr<ProgramServices> m_services; // installed while the program runs
    DocManager m_docManager;
    CTreeDocTemplate *m_treeTemplate = nullptr; // not owned: the manager owns the templates
    QPointer<CMainFrame> m_mainFrame;           // owned (unless it deleted itself)
    QPointer<QWidget> m_welcome;                // deletes itself when closed
    std::unique_ptr<QPrinter> m_printer;        // after Print Setup
    ProjectExchange m_exchange;
    SiteServices m_sites;
    HtmlEditorLoader m_htmlEditor;
    AtrMatchDialogChooser m_atrMatchChooser;
    Document *m_currentProject = nullptr; // not owned

    QString m_dbConnect;
    bool m_dbFlag = false;
    int m_dbMode = 1;
    int m_pageWidth = DefaultPageWidth;
    int m_pageHeight = DefaultPageHeight;
    int m_appInteger1010 = 0;
    bool m_internMenu = false;
    int m_setting1012 = 0;
    int m_newProjectCounter = 0;
    bool m_autoTest = false;
    bool m_funcAllowed = false; // the verdict of the last StartFunction
    bool m_startedForCallers = false;
    QString m_startRefusal;
    std::unique_ptr<ZunAutomation> m_automation;
    QTimer *m_callerIdle = nullptr; // owned: child
};
