// Start-up and shutdown of the application.
#include "CZunApp.h"

#include "CAppCmdLineInfo.h"
#include "CDlgRegSet.h"
#include "CDlgWelcome.h"
#include "CMainFrame.h"
#include "CTreeDocTemplate.h"
#include "ProgramServices.h"
#include "SingleInstance.h"
#include "ZunAutomation.h"
#include "ZunDocTemplates.h"

#include <CAtrType.h>
#include <CAtrTypeDef.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <DictFile.h>
#include <ExchangeService.h>
#include <ModelClasses.h>
#include <ModelState.h>
#include <TypeDictionary.h>

#include <DiagramClasses.h>
#include <CDictVw.h>
#include <ToolTables.h>
#include <ViewsClasses.h>

#include <AppHelp.h>
#include <ErrorTexts.h>
#include <FileVersion.h>
#include <HelpFile.h>
#include <NumberedMessages.h>
#include <PathUtil.h>
#include <ProgramFolders.h>
#include <StringTable.h>

#include <ArchiveException.h>
#include <DocTemplate.h>
#include <Document.h>
#include <FileException.h>
#include <HeapPrefault.h>
#include <Prompt.h>
#include <ResourceTables.h>
#include <Settings.h>
#include <Variant.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QMimeData>
#include <QPrinter>

#include <dlfcn.h>

namespace {
CZunApp *s_instance = nullptr;

// The oldest Qt the program is built and tested with.
constexpr int MinQt[4] = {6, 4, 0, 0};

// The file of the loaded Qt Widgets library, found through one of its symbols.
QString loadedWidgetsLibrary()
{
    Dl_info info{};
    const void *symbol = reinterpret_cast<const void *>(&QApplication::staticMetaObject);
    if (dladdr(symbol, &info) == 0 || !info.dli_fname)
        return QString();
    return QString::fromLocal8Bit(info.dli_fname);
}
} // namespace

CZunApp::CZunApp()
    : m_modulePath(QCoreApplication::applicationFilePath()),
      m_instanceServerName(SingleInstance::defaultServerName())
{
    if (!s_instance)
        s_instance = this;
    registerCommands();
}

CZunApp::~CZunApp()
{
    if (m_started || m_mainFrame)
        ExitInstance();
    if (s_instance == this)
        s_instance = nullptr;
}

CZunApp *CZunApp::instance()
{
    return s_instance;
}

CMainFrame *CZunApp::mainFrame() const
{
    return m_mainFrame.data();
}

DocTemplate *CZunApp::docTemplate(int resourceId) const
{
    return m_docManager.findTemplate(resourceId);
}

void CZunApp::RegisterPersistentClasses()
{
    registerModelClasses();
    registerDiagramClasses();
    registerViewsClasses();
}

bool CZunApp::InitInstance(const QStringList &arguments)
{
    m_started = true;

    // 1. One program per user: a running one takes the request and this start
    //    ends. The command line is read early for the file to hand over.
    CAppCmdLineInfo cmdInfo;
    cmdInfo.ParseCommandLine(arguments);
    // A file named relative to where the program was started: the projects
    // folder becomes the current folder later on, and a running program that
    // takes the request over has a current folder of its own.
    if (!cmdInfo.m_strFileName.isEmpty())
        cmdInfo.m_strFileName = QFileInfo(cmdInfo.m_strFileName).absoluteFilePath();
    m_singleInstance = std::make_unique<SingleInstance>(m_instanceServerName);
    const QString handOverFile =
        cmdInfo.m_nShellCommand == CommandLineInfo::FileOpen ? cmdInfo.m_strFileName : QString();
    // A start for a caller serves that caller itself.
    m_startedForCallers = cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated;
    if (!m_startedForCallers && m_singleInstance->handOver(handOverFile)) {
        m_handedOver = true;
        return false;
    }
    // A project named on the command line is read into pages that another
    // thread makes ready while the program starts: the object pool's for
    // the objects the open keeps, about one and a half times the file in
    // projects of every shape from 10 000 to 200 000 objects. Made in the
    // heap, four times the file, they missed the pool the objects live in
    // (the reader cleared those pages itself, nearly half of its time) and
    // raised the peak to 4.5 times the file; the heap's pages besides (the
    // file's size) brought the window no sooner and the peak 0.3 times the
    // file higher.
    if (cmdInfo.m_nShellCommand == CommandLineInfo::FileOpen && !cmdInfo.m_strFileName.isEmpty()) {
        const auto fileBytes = std::size_t(QFileInfo(cmdInfo.m_strFileName).size());
        m_startPrefault = std::make_unique<HeapPrefault>(0, fileBytes * 3 / 2);
    }
    m_singleInstance->setHandler([this](const QString &path) { onInstanceRequest(path); });
    if (!m_singleInstance->listen())
        qWarning("Kalvenorium: no single-instance socket at %s", qPrintable(m_instanceServerName));

    // 2. The Qt libraries must be recent enough.
    if (!checkQtVersion())
        return false;

    // 3. The HTML editor's surface. Its web engine starts with the first
    //    editor view, not here; should it fail then, pages open in the
    //    desktop's application.
    m_htmlEditor.setUsable(true);

    // 4. The program's icon on its windows. (The window class of the
    //    single-instance search: the socket stands in.) The desktop entry of
    //    that name shows the same icon in the desktop's menus.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/app/kalvenorium.svg")));
    // The main frame ends the program when it closes (hidden or not); a
    // dialog that closes while the main window is hidden does not.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QGuiApplication::setDesktopFileName(QStringLiteral("kalvenorium"));
    // 5.
    ResetClipboardState();

    // 6. Settings live under the maker's name.
    QCoreApplication::setOrganizationName(QStringLiteral("Quillbrae"));
    QCoreApplication::setApplicationName(QStringLiteral("Kalvenorium"));
    // The projects' Import and Export commands and their automation import.
    ExchangeService::install(&m_exchange);
    // The analysis and repairs of the sites' pages, and their documents.
    SiteService::install(&m_sites);
    m_htmlEditor.install();

    // 7. (OLE and automation set-up: none on Linux.)
    RegisterPersistentClasses();

    // 8.
    m_programVersion = ModelState::ProgramVersion;

    // 9. Folders.
    if (!settleFolders())
        return false;
    if (!m_startRefusal.isEmpty()) {
        // Nobody would see the folder dialog: the callers find the program on
        // the bus all the same, and each call learns why it cannot serve.
        SetPendingMsg(0, QString(), m_startRefusal);
        startAutomation();
        return m_automation != nullptr;
    }

    // 10.
    UpgradeRegistry();
    m_docManager.recentFiles().readList();
    m_recentFilesRead = true;

    // 11. The welcome window stays up until the main frame's timer 2 closes it.
    //     A start for a caller shows no window of its own.
    if (cmdInfo.m_bShowSplash) {
        auto *welcome = new CDlgWelcome(
            JoinPath(GetFolder(ProgramFolders::Bin), QStringLiteral("welcome.bmp")));
        m_welcome = welcome;
        welcome->show();
        welcome->repaint();
    }

    // 12, 13. Message catalogue and help texts (the loaders show their messages).
    if (!LoadMsgFile(JoinPath(GetFolder(ProgramFolders::Bin), QStringLiteral("DictMsg.en")),
                     static_cast<uint32_t>(m_programVersion), false))
        return false;
    if (!LoadHelpFile(JoinPath(GetFolder(ProgramFolders::Bin), QStringLiteral("help.zun")),
                      static_cast<uint32_t>(m_programVersion), false))
        return false;
    if (!loadStringTable())
        return false;
    // From here on the lower layers reach the program through its services.
    m_services = std::make_unique<ProgramServices>(this);
    m_services->installAll();

    // 14.
    m_dbConnect.clear();
    m_dbFlag = false;
    m_dbMode = 1;

    // 15. Type dictionary.
    if (!loadDictionary())
        return false;

    // 16.
    InitDiagramToolTables();

    // 17.
    if (!BindStartupTypeHooks())
        return false;

    // 18.
    createDocTemplates();

    // 19.
    if (!createMainFrame())
        return false;

    // 20. Other programs find the program and its projects on the session
    //     bus (in place of the running-object table).
    startAutomation();
    if (m_startedForCallers && !m_automation)
        return false;
    // 21. The printer's page is examined when a diagram first needs it
    //     (ProgramServices answers CDiagObj's PrinterPageSource): looking the
    //     default printer up loads the printing system, which a start that
    //     shows no page does without.

    // 22. (Shell open and the OLE template server: the single-instance socket
    //     hands files of later starts to onInstanceRequest.)

    // 23.
    m_dbConnect = cmdInfo.m_dbConnect;
    m_dbFlag = cmdInfo.m_dbFlag;
    m_dbMode = cmdInfo.m_dbMode;

    // 24. A caller shows the window when it wants it (AppShow).
    if (m_startedForCallers)
        return true;

    // 25. The program starts with no project open.
    QDir::setCurrent(projectsFolder());
    int command = cmdInfo.m_nShellCommand;
    if (command == CommandLineInfo::FileNew)
        command = CommandLineInfo::FileNothing;
    const bool opened = processShellCommand(command, cmdInfo.m_strFileName);
    m_startPrefault.reset();
    if (!opened) {
        ShowMsg(93);
        return false;
    }

    // 26.
    m_mainFrame->show();
    if (Document *project = currentProject())
        project->UpdateAllViews(nullptr);
    else
        m_mainFrame->update();
    return true;
}

bool CZunApp::checkQtVersion()
{
    QString version;
    const QString library = loadedWidgetsLibrary();
    bool ok = !library.isEmpty()
              && IsFileVersionAtLeast(library, MinQt[0], MinQt[1], MinQt[2], MinQt[3], &version);
    if (version.isEmpty()) // no versioned file name: ask the library itself
        ok = IsVersionTextAtLeast(QString::fromLatin1(qVersion()), MinQt[0], MinQt[1], MinQt[2],
                                  MinQt[3], &version);
    if (ok)
        return true;
    QString text = QStringLiteral("Kalvenorium needs the Qt libraries (v >= %1.%2.%3)!\n")
                       .arg(MinQt[0])
                       .arg(MinQt[1])
                       .arg(MinQt[2]);
    if (version.isEmpty())
        text +=
            QStringLiteral("The library (") + library + QStringLiteral(") could not be found!\n");
    else
        text += QStringLiteral("You are using version ") + version + QStringLiteral("\n");
    text += QStringLiteral("Install a newer Qt 6 from your distribution (package qt6-base).");
    Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconError, 0);
    return false;
}

bool CZunApp::settleFolders()
{
    CDlgRegSet dialog;
    dialog.setModulePath(m_modulePath);
    dialog.m_dictChangeable = true;
    QString warning;
    const bool problem = dialog.CheckFolders(warning);
    const bool ctrl = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
    if (problem && m_startedForCallers) {
        m_startRefusal = QStringLiteral("Kalvenorium cannot start: %1 (dictionary: %2, "
                                        "templates: %3, projects: %4) Start it without "
                                        "/Automation to choose its folders.")
                             .arg(warning, QDir::toNativeSeparators(dialog.m_dictFolder),
                                  QDir::toNativeSeparators(dialog.m_templFolder),
                                  QDir::toNativeSeparators(dialog.m_projFolder));
        return true;
    }
    if (problem || ctrl) {
        dialog.m_warning = warning;
        if (dialog.DoModal() != QDialog::Accepted)
            return false;
    }
    ProgramFolders::setHome(dialog.m_homeFolder);
    ProgramFolders::setDictionary(dialog.m_dictFolder);
    ProgramFolders::setTemplates(dialog.m_templFolder);
    ProgramFolders::setProjects(dialog.m_projFolder);
    m_foldersSettled = true;
    return true;
}

bool CZunApp::loadDictionary()
{
    const QString folder = dictionaryFolder();
    try {
        return DictFile::loadAtStartup(folder, userDictionaryFolder());
    } catch (const FileException &e) {
        ShowSystemError(e);
    } catch (const ArchiveException &e) {
        ShowArchiveError(e, e.fileName().isEmpty() ? DictFile::shippedPath(folder) : e.fileName());
    }
    return false;
}

bool CZunApp::loadStringTable()
{
    auto table = std::make_unique<StringTable>();
    QString error;
    if (!table->load(JoinPath(GetFolder(ProgramFolders::Bin), QStringLiteral("strings.txt")),
                     &error)) {
        Prompt::current().messageBox(QStringLiteral("The string table could not be read: ") + error,
                                     MsgBox::Ok | MsgBox::IconError, 0);
        return false;
    }
    m_strings = std::move(table);
    StringTable::setCurrent(m_strings.get());
    return true;
}

bool CZunApp::BindStartupTypeHooks()
{
    // The program's settings are the type properties of type 10; every other
    // type but the project's own (9) takes its type properties from its
    // defaults.
    const CObjType *settingsType = FindObjTypeById(10);
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (type->m_id == 9)
            continue;
        for (CAtrType *atr : type->m_atrTypes) {
            if (!atr || !atr->isTypeProperty())
                continue;
            Variant value;
            int32_t defType = 0;
            if (!GetObjTypeAtrDefault(type.get(), atr, value, defType))
                continue;
            if (type.get() == settingsType)
                SetSystemAttribute(atr->m_id, value, 0);
            else
                type->SetPropValue(atr, value, 0);
        }
    }
    return true;
}

void CZunApp::createDocTemplates()
{
    if (!m_docManager.templates().isEmpty())
        return;
    const auto projectDocument = [this]() -> std::unique_ptr<Document> {
        auto doc = std::make_unique<CProjDoc>();
        doc->setAtrMatchChooser(&m_atrMatchChooser);
        return doc;
    };
    for (auto &docTemplate : CreateZunDocTemplates(projectDocument, m_htmlEditor)) {
        DocTemplate *added = m_docManager.AddDocTemplate(std::move(docTemplate));
        if (!m_treeTemplate)
            m_treeTemplate = dynamic_cast<CTreeDocTemplate *>(added);
    }
}

bool CZunApp::createMainFrame()
{
    m_tables = std::make_unique<ResourceTables>();
    QString error;
    if (!m_tables->loadFolder(JoinPath(GetFolder(ProgramFolders::Bin), QStringLiteral("ui")),
                              &error))
        qWarning("Kalvenorium: menu tables: %s", qPrintable(error));
    auto *frame = new CMainFrame(&m_docManager, m_tables.get(), *this);
    frame->setApplicationTarget(this);
    if (!frame->LoadFrame(IdMainFrame, &error)) {
        qWarning("Kalvenorium: main frame: %s", qPrintable(error));
        delete frame;
        return false;
    }
    m_mainFrame = frame;
    m_atrMatchChooser.setParent(frame);
    if (m_welcome)
        frame->setWelcomeWindow(m_welcome);
    frame->SetTimer(CMainFrame::TimerWelcome, CMainFrame::WelcomeMs);
    return true;
}

bool CZunApp::processShellCommand(int command, const QString &fileName)
{
    switch (command) {
    case CommandLineInfo::FileOpen:
    case CommandLineInfo::FilePrint:
    case CommandLineInfo::FilePrintTo:
        // Printing from the command line opens the project; printing it comes
        // with the views that print. A project that is not opened (the user
        // said no, or it was refused with its reason) is no failed command:
        // the program starts without it.
        OpenDocumentFile(fileName);
        return true;
    default:
        // Nothing to open; DDE and the registration switches have no meaning here.
        return true;
    }
}

void CZunApp::onInstanceRequest(const QString &filePath)
{
    AppShow();
    if (!filePath.isEmpty())
        OpenDocumentFile(filePath);
}

void CZunApp::ResetClipboardState()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    const QMimeData *data = clipboard->mimeData();
    if (!data)
        return;
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        if (format.contains(QLatin1String("ZUN ObjList"))
            || format.contains(QLatin1String("ZUN DragDrop"))) {
            clipboard->clear();
            break;
        }
    }
    // The application's copy buffers belong to the paste of the program's
    // clipboard formats and are emptied there.
}

int CZunApp::ExitInstance()
{
    if (!m_started)
        return 0;
    m_started = false;
    if (m_handedOver) {
        // This start did nothing but hand its request over.
        m_singleInstance.reset();
        return 0;
    }

    // Callers lose the program before it comes apart.
    m_automation.reset();

    // 1.
    FreeDiagramToolTables();
    CDictVw::setPageLayout(std::nullopt);
    if (m_mainFrame) {
        m_mainFrame->KillTimer(CMainFrame::TimerWelcome);
        m_mainFrame->KillTimer(CMainFrame::TimerStatusText);
    }
    m_docManager.CloseAllDocuments();
    ExchangeService::install(nullptr);
    m_htmlEditor.uninstall();
    if (SiteService::installed() == &m_sites)
        SiteService::install(nullptr);
    m_currentProject = nullptr;
    m_atrMatchChooser.setParent(nullptr);
    delete m_mainFrame.data();
    // A start that ended before the list was read must not write it empty.
    if (m_recentFilesRead)
        m_docManager.recentFiles().writeList();

    // 2.
    TypeDictionary::setCurrent(nullptr);
    // 3.
    CloseMsgFile();
    CloseHelpFile();
    m_services.reset();
    StringTable::setCurrent(nullptr);
    m_strings.reset();
    // 4. (No database objects are opened yet.)
    // 5.
    delete m_welcome.data();
    // 6.
    if (m_foldersSettled)
        CDlgRegSet::SaveFolderSettings(dictionaryFolder(), templateFolder(), projectsFolder());
    Settings::Flush();
    m_singleInstance.reset();
    return 0;
}
