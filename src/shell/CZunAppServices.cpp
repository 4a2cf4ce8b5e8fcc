// The application's services: folders, opening and creating projects, busy
// functions, the printer page size, help, and starting commands by id.
#include "CZunApp.h"

#include "CMainFrame.h"
#include "CallerPrompt.h"
#include "CTreeDocTemplate.h"
#include "HelpWindow.h"
#include "ZunAutomation.h"

#include <CDiagObj.h>
#include <CProjDoc.h>

#include <AppHelp.h>
#include <COutputBar.h>
#include <HelpFile.h>
#include <NameClash.h>
#include <NumberedMessages.h>
#include <PathUtil.h>
#include <VarConv.h>
#include <ProgramFolders.h>

#include <ChildFrame.h>
#include <CommandId.h>
#include <CommandState.h>
#include <Document.h>
#include <Prompt.h>
#include <Variant.h>
#include <View.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QUrl>

#include <cmath>

namespace {
// MulDiv: the product divided, rounded half away from zero.
int mulDiv(int value, int numerator, int denominator)
{
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator
                                         : (product - half) / denominator);
}
} // namespace

QString CZunApp::GetFolder(int kind, int language) const
{
    return ProgramFolders::folder(kind, language);
}

QString CZunApp::homeFolder() const
{
    return ProgramFolders::home();
}
QString CZunApp::dictionaryFolder() const
{
    return ProgramFolders::dictionary();
}
QString CZunApp::userDictionaryFolder() const
{
    return ProgramFolders::userDictionary();
}
QString CZunApp::templateFolder() const
{
    return ProgramFolders::templates();
}
QString CZunApp::projectsFolder() const
{
    return ProgramFolders::projects();
}

void CZunApp::SetProjectsFolder(const QString &folder, const QString &projectFile)
{
    // A folder the user may not write (the installed demo's, say) would only
    // make File New and "Demo Project..." fail there, and outlive the session.
    if (ProgramFolders::isWritableFolder(folder))
        ProgramFolders::setProjects(folder);
    if (!projectFile.isEmpty()) {
        QString holder;
        QString above;
        SplitPath(projectFile, &holder, nullptr);
        SplitPath(holder, &above, nullptr);
        if (ProgramFolders::isWritableFolder(above))
            ProgramFolders::setProjects(above);
    }
}

namespace {
// Two open projects of one file name show their folders in their window
// titles.
void tellSameNamedProjectsApart(const QList<CProjDoc *> &projects)
{
    QStringList names, files;
    for (const CProjDoc *doc : projects) {
        names.append(QFileInfo(doc->GetPathName()).fileName());
        files.append(doc->GetPathName());
    }
    const QStringList labels = LabelsTellingClashesApart(names, files);
    for (qsizetype i = 0; i < projects.size(); ++i)
        if (!names.at(i).isEmpty())
            projects.at(i)->SetTitle(labels.at(i));
}
} // namespace

Document *CZunApp::OpenDocumentFile(const QString &path)
{
    if (!m_treeTemplate || path.isEmpty())
        return nullptr;
    // Two names of one file are one project; on Linux a name that differs in
    // case is another file.
    for (Document *doc : m_treeTemplate->documents()) {
        if (!doc->GetPathName().isEmpty() && DocManager::samePath(doc->GetPathName(), path)) {
            if (!doc->views().isEmpty()) {
                if (ChildFrame *frame = doc->views().first()->GetParentFrame())
                    frame->ActivateFrame();
            }
            return doc;
        }
    }
    SetProjectsFolder(QString(), path);
    // A project recovered from its journal has been saved by its own open.
    Document *opened = m_treeTemplate->OpenDocumentFile(path, true);
    if (opened) {
        m_currentProject = opened;
        tellSameNamedProjectsApart(openProjects());
    }
    return opened;
}

Document *CZunApp::currentProject() const
{
    // A closed project leaves the pointer behind: it is followed only while
    // the template still holds that document.
    if (!m_currentProject || !m_treeTemplate || !m_treeTemplate->containsDocument(m_currentProject))
        return nullptr;
    return m_currentProject;
}

Document *CZunApp::CreateProjectFile(const QString &folder, const QString &name)
{
    if (!m_treeTemplate)
        return nullptr;
    // A new document writes the new project's folders and file; the project
    // is then opened from there like any other.
    Document *doc = m_treeTemplate->CreateNewDocument();
    auto *project = dynamic_cast<CProjDoc *>(doc);
    if (!project) {
        if (doc)
            m_treeTemplate->RemoveDocument(doc);
        return nullptr;
    }
    QString error;
    const bool created = project->CreateNewProject(folder, name, &error);
    m_treeTemplate->RemoveDocument(doc);
    if (!created) {
        if (!error.isEmpty())
            Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
        return nullptr;
    }
    return OpenDocumentFile(CProjDoc::NewProjectPath(folder, name));
}

COutputBar *CZunApp::BeginBusyFunction(const QString &functionName, const BusyOptions &options)
{
    return ::BeginBusyFunction(functionName, options);
}

namespace {

// The printable area in whole millimetres, to 1/720 inch, less 1 %; the
// default page without a printer.
Size printablePageLessOnePercent(const QPrinter *printer)
{
    if (!printer)
        return Size(CZunApp::DefaultPageWidth, CZunApp::DefaultPageHeight);
    const QRectF area = printer->pageLayout().paintRect(QPageLayout::Millimeter);
    const int widthMm = static_cast<int>(std::lround(area.width()));
    const int heightMm = static_cast<int>(std::lround(area.height()));
    return Size(mulDiv(mulDiv(widthMm, 7200, 254), 99, 100),
                mulDiv(mulDiv(heightMm, 7200, 254), 99, 100));
}

Size defaultPrinterPage()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return printablePageLessOnePercent(nullptr);
    const QPrinter printer(info);
    return printablePageLessOnePercent(&printer);
}

} // namespace

void CZunApp::UpdatePrinterPageSize(QPrinter *printer)
{
    if (!printer)
        printer = m_printer.get();
    const Size page = printer ? printablePageLessOnePercent(printer) : defaultPrinterPage();
    // The diagrams' page lines and print grids are cut to this page; set it
    // before the views hear of the change.
    CDiagObj::SetPrinterPageSize(page);
    storePageSize(page.cx, page.cy);
}

Size CZunApp::DefaultPrinterPageSize()
{
    const Size page =
        m_printer ? printablePageLessOnePercent(m_printer.get()) : defaultPrinterPage();
    m_pageWidth = page.cx;
    m_pageHeight = page.cy;
    return page;
}

void CZunApp::storePageSize(int width, int height)
{
    if (width == m_pageWidth && height == m_pageHeight)
        return;
    m_pageWidth = width;
    m_pageHeight = height;
    if (m_treeTemplate) {
        for (Document *doc : m_treeTemplate->documents())
            doc->UpdateAllViews(nullptr, 5);
    }
}

QString CZunApp::HelpPagePath(uint32_t data, unsigned command) const
{
    uint32_t key = 1;
    uint32_t anchor = 0;
    if (command == AppHelp::Finder) {
        key = 1;
    } else if (command == AppHelp::Index) {
        key = data;
    } else if (command == AppHelp::Context && data == AppHelp::PromptBase + 2) {
        key = 2;
        anchor = PendingMsgNumber();
    } else if (command == AppHelp::Context && (data & AppHelp::DialogBase)) {
        key = data & 0xFFFF;
    }
    QString page;
    if (!GetHelpText(key, anchor, page))
        GetHelpText(1, 0, page);
    if (page.isEmpty())
        page = QStringLiteral("help.htm");
    return JoinPath(JoinPath(GetFolder(ProgramFolders::HtmlHelp), QStringLiteral("html")), page);
}

void CZunApp::WinHelp(uint32_t data, unsigned command)
{
    if (m_helpBusy || !IsHelpFileOpen())
        return;
    m_helpBusy = true;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = HelpPagePath(data, command);
    // A page may carry an anchor: "page.htm#part".
    const qsizetype hash = path.indexOf(QLatin1Char('#'));
    const QString file = hash < 0 ? path : path.left(hash);
    QUrl url = QUrl::fromLocalFile(file);
    if (hash >= 0)
        url.setFragment(path.mid(hash + 1));
    bool opened = false;
    const bool exists = QFileInfo::exists(file);
    if (exists)
        opened = Prompt::current().openUrl(url);
    // Without a browser on the desktop the pages show in a window of ours;
    // a program calling over the bus gets no window.
    if (exists && !opened && m_mainFrame && !dynamic_cast<CallerPrompt *>(&Prompt::current()))
        opened = showHelpWindow(url);
    QGuiApplication::restoreOverrideCursor();
    if (!exists) {
        Prompt::current().messageBox(QStringLiteral("Error: helpfile '") + path
                                         + QStringLiteral("' not found!"),
                                     MsgBox::Ok | MsgBox::IconError, 0);
    } else if (!opened) {
        Prompt::current().messageBox(QStringLiteral("Error: helpfile '") + path
                                         + QStringLiteral("' could not be opened!"),
                                     MsgBox::Ok | MsgBox::IconError, 0);
    }
    m_helpBusy = false;
}

bool CZunApp::showHelpWindow(const QUrl &page)
{
    if (!m_helpWindow) {
        const QString contents =
            JoinPath(JoinPath(GetFolder(ProgramFolders::HtmlHelp), QStringLiteral("html")),
                     QStringLiteral("help.htm"));
        m_helpWindow = new HelpWindow(QUrl::fromLocalFile(contents), m_mainFrame);
    }
    m_helpWindow->showPage(page);
    return true;
}

HelpWindow *CZunApp::helpWindow() const
{
    return m_helpWindow;
}

Document *CZunApp::GetActiveDoc() const
{
    return m_mainFrame ? m_mainFrame->activeDocument() : nullptr;
}

bool CZunApp::StartFunction(int id)
{
    SetPendingMsg(PendingMsgNumber(), QString(), QString());
    CommandState::setEnabled(false);
    m_funcAllowed = false;
    if (!m_mainFrame)
        return false;
    CommandRouter &router = m_mainFrame->commandRouter();
    const bool answered = router.probe(id);
    bool enabled = CommandState::enabled();
    if (!answered) {
        // No update handler: a command is enabled when some target handles it.
        enabled = id < 0xF000 && router.hasHandler(id);
        if (!enabled) {
            if ((id == CmdImport || id == CmdExport) && !GetActiveDoc())
                ShowMsg(136);
            if (PendingMsgText().isEmpty())
                SetPendingMsg(PendingMsgNumber(), QString(),
                              QStringLiteral("Function with id %1 could not be started!").arg(id));
        }
        CommandState::setEnabled(enabled);
    }
    // The verdict stays for WasFuncAllowed: the updates of menus and tool
    // bars that follow leave their own commands' verdicts in the shared flag.
    m_funcAllowed = enabled;
    if (!enabled)
        return false;
    if (!m_mainFrame->isVisible() && m_automation && m_automation->bus().callerPrompt()) {
        // Nobody sees the program: the command runs now, for its caller, and
        // a dialog or question it would leave waiting unseen is refused with
        // its reason instead.
        const ScopedPrompt unattended(m_automation->bus().callerPrompt());
        m_mainFrame->executeCommand(id);
        return PendingMsgText().isEmpty();
    }
    QPointer<CMainFrame> frame = m_mainFrame;
    QMetaObject::invokeMethod(
        frame,
        [frame, id] {
            if (frame)
                frame->executeCommand(id);
        },
        Qt::QueuedConnection);
    return true;
}

void CZunApp::SetSystemAttribute(int32_t atrId, const Variant &value, int)
{
    int32_t number = 0;
    VarToLong(value, number);
    switch (atrId) {
    case 1010:
        m_appInteger1010 = number;
        break;
    case 1011:
        m_internMenu = number != 0;
        break;
    case 1012:
        m_setting1012 = number;
        break;
    case 1013:
        SetMsgBoxesEnabled(number != 0);
        break;
    default:
        break;
    }
}

QString CZunApp::ProjectPathFor(const QString &folder, const QString &name)
{
    QString path = JoinPath(folder, name);
    QString fileName;
    SplitPath(path, nullptr, &fileName);
    if (!fileName.contains(QLatin1Char('.')))
        path += QStringLiteral(".prj");
    return path;
}

// A caller learns why its project did not open or was not made from the
// last message; one that went without a message gets a reason of its own.
Document *CZunApp::OpenProject(const QString &folder, const QString &name)
{
    ResetMsg();
    const QString path = ProjectPathFor(folder, name);
    Document *doc = OpenDocumentFile(path);
    if (!doc && PendingMsgText().isEmpty())
        SetPendingMsg(0, QString(), QStringLiteral("The project '%1' was not opened.").arg(path));
    return doc;
}

Document *CZunApp::NewProject(const QString &folder, const QString &name)
{
    ResetMsg();
    Document *doc = CreateProjectFile(folder, name);
    if (!doc && PendingMsgText().isEmpty())
        SetPendingMsg(0, QString(),
                      QStringLiteral("The project '%1' was not made.")
                          .arg(CProjDoc::NewProjectPath(folder, name)));
    return doc;
}

uint32_t CZunApp::GetMsgNr() const
{
    return PendingMsgNumber();
}

bool CZunApp::WasFuncAllowed() const
{
    return m_funcAllowed;
}

QString CZunApp::GetLastError() const
{
    // A reason of the program's own has no prefix to set it off.
    const QString prefix = PendingMsgPrefix();
    return prefix.isEmpty() ? PendingMsgText() : prefix + QLatin1Char(' ') + PendingMsgText();
}

void CZunApp::AppShow()
{
    if (!m_mainFrame)
        return;
    if (m_mainFrame->isMinimized())
        m_mainFrame->showNormal();
    m_mainFrame->show();
    m_mainFrame->raise();
    m_mainFrame->activateWindow();
}
