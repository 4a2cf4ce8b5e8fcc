// The application's menu commands.
#include "CZunApp.h"

#include "CDlgRegSet.h"
#include "CMainFrame.h"
#include "CDlgAbout.h"
#include "CDlgObjAtr.h"
#include "CTreeDocTemplate.h"

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagVw.h>
#include <CDictVw.h>

#include <CPropDlg.h>

#include <CDlgDataDef.h>
#include <CDlgLayTemplList.h>

#include <CObj.h>
#include <CProjDoc.h>
#include <DictFile.h>
#include <ModelState.h>

#include <CDlgGen.h>
#include <FileUtil.h>
#include <NumberedMessages.h>
#include <ProgramFolders.h>

#include <CmdUI.h>
#include <CommandId.h>
#include <Prompt.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace {
// What the user has selected in the active project window: a diagram's
// first selected symbol, else the diagram; another view's current object.
CObj *selectedIn(View *view, CProjDoc *doc)
{
    if (auto *diagramView = qobject_cast<CDiagVw *>(view)) {
        if (!diagramView->selection().empty())
            return diagramView->selection().front()->symbol;
        return diagramView->diagram();
    }
    return doc->GetSelectedObj(true);
}
} // namespace

void CZunApp::registerCommands()
{
    onCommand(CommandId::FileOpen, [this] { OnFileOpen(); });
    onCommand(CommandId::AppExit, [this] {
        if (m_mainFrame)
            m_mainFrame->close();
    });
    onCommand(CommandId::AppAbout, [this] { OnAppAbout(); });
    onUpdate(CommandId::AppAbout, [](CmdUI &ui) {
        // Not while a modal dialog is up; a caller probing by id learns why.
        const bool modal = QApplication::activeModalWidget() != nullptr;
        if (modal && ui.isProbing())
            ShowMsg(135, 0, true, true);
        ui.enable(!modal);
    });
    onCommand(CommandId::FilePrintSetup, [this] { OnFilePrintSetup(); });
    for (int i = 0; i <= CommandId::FileRecentLast - CommandId::FileRecentFirst; ++i)
        onCommand(CommandId::FileRecentFirst + i, [this, i] { OnOpenRecentFile(i); });
    onCommand(CmdSaveOptions, [this] { OnSaveOptions(); });
    onUpdate(CmdSaveOptions, [](CmdUI &ui) { ui.enable(ModelState::optionsModified()); });
    // Properties of what is selected in the active project window, when the
    // window itself does not answer the command.
    onCommand(CmdProperties, [this] {
        View *view = m_mainFrame ? m_mainFrame->activeView() : nullptr;
        auto *doc = view ? dynamic_cast<CProjDoc *>(view->GetDocument()) : nullptr;
        if (!doc)
            return;
        doc->ShowProps(selectedIn(view, doc));
    });
    onUpdate(CmdProperties, [this](CmdUI &ui) {
        View *view = m_mainFrame ? m_mainFrame->activeView() : nullptr;
        ui.enable(view && dynamic_cast<CProjDoc *>(view->GetDocument()));
    });
    // The dialog opens on the type of what the user selected in the active view.
    onCommand(CmdTypeProperties, [this] {
        View *view = m_mainFrame ? m_mainFrame->activeView() : nullptr;
        auto *doc = view ? dynamic_cast<CProjDoc *>(view->GetDocument()) : nullptr;
        const CObj *selected = doc ? selectedIn(view, doc) : nullptr;
        CPropDlg::Run(selected ? selected->type() : nullptr, m_mainFrame);
    });
    onCommand(CmdRegistrySettings, [this] { OnRegistrySettings(); });
    onCommand(CmdDataDefinitions, [this] { CDlgDataDef::Run(m_mainFrame); });
    onCommand(CmdAttributes, [this] { OnAttributes(); });
    // Drawing techniques are edited with the diagram's own dialogs.
    onCommand(CmdDrawingTechniques, [] {});
    onUpdate(CmdInternMenu, [this](CmdUI &ui) {
        ui.enable(m_internMenu);
        if (ui.action())
            ui.action()->setVisible(m_internMenu);
    });
    onCommand(CmdInternMenu, [this] { OnInternMenu(); });
    onCommand(CmdTestDivApp, [this] {
        StartFunction(CommandId::AppAbout);
        Prompt::current().messageBox(QString(), MsgBox::Ok, 0);
    });
    onCommand(CmdLayoutTemplates, [this] {
        CDlgLayTemplList dialog(m_mainFrame);
        dialog.DoModal();
    });
    registerNewProjectCommands();
    onCommand(CmdImportFromProject, [this] { OnImportFromProject(); });
    // Data come from one open project into another: with a single project
    // open the dialog could only refuse.
    onUpdate(CmdImportFromProject, [this](CmdUI &ui) { ui.enable(openProjects().size() >= 2); });
}

QList<CProjDoc *> CZunApp::openProjects() const
{
    QList<CProjDoc *> projects;
    if (!m_treeTemplate)
        return projects;
    for (Document *doc : m_treeTemplate->documents()) {
        if (auto *project = dynamic_cast<CProjDoc *>(doc))
            projects.append(project);
    }
    return projects;
}

void CZunApp::OnImportFromProject()
{
    const QList<CProjDoc *> projects = openProjects();
    if (projects.size() < 2)
        return;
    m_exchange.diffImport().Run(projects, docTemplate(IdDiffTemplate));
}

void CZunApp::OnInternMenu()
{
    if (!m_mainFrame)
        return;
    const QList<QMenu *> menus = m_mainFrame->menuBuilder().buildMenuBar(InternMenuId, m_mainFrame);
    if (menus.isEmpty())
        return;
    // The first popup is shown; the others (none today) are not needed.
    for (int i = 1; i < menus.size(); ++i)
        delete menus[i];
    QMenu *menu = menus.first();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(QCursor::pos());
}

void CZunApp::OnFileOpen()
{
    QDir::setCurrent(projectsFolder());
    const QString path = Prompt::current().openFileName(QStringLiteral("Open"), projectsFolder(),
                                                        QStringLiteral("Project files (*.prj)"));
    if (!path.isEmpty())
        OpenDocumentFile(path);
}

void CZunApp::OnOpenRecentFile(int index)
{
    RecentFileList &recent = m_docManager.recentFiles();
    if (index < 0 || index >= recent.files().size())
        return;
    const QString path = recent.files().at(index);
    // An entry whose project can no longer be opened leaves the list.
    if (!OpenDocumentFile(path) && m_treeTemplate && !m_treeTemplate->lastOpenDeclined()) {
        const qsizetype now = recent.files().indexOf(path);
        if (now >= 0) {
            recent.remove(int(now));
            recent.writeList();
        }
    }
}

void CZunApp::OnFilePrintSetup()
{
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>();
    QPrintDialog dialog(m_printer.get(), m_mainFrame);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    if (CDlgGen::runModal(dialog) == QDialog::Accepted) {
        UpdatePrinterPageSize(m_printer.get());
        // The diagrams print on the paper, and in the orientation, chosen here.
        CDictVw::setPageLayout(m_printer->pageLayout());
    }
}

void CZunApp::OnAppAbout()
{
    CDlgAbout dialog(m_mainFrame);
    dialog.setVersionLine(CDlgAbout::versionLine(m_programVersion));
    dialog.DoModal();
}

void CZunApp::OnSaveOptions()
{
    if (settingsModified())
        saveSettings();
}

bool CZunApp::settingsModified() const
{
    return ModelState::optionsModified();
}

bool CZunApp::saveSettings()
{
    QString error;
    if (DictFile::saveOptions(userDictionaryFolder(), &error))
        return true;
    Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconError, 0);
    return false;
}

void CZunApp::OnRegistrySettings()
{
    CDlgRegSet dialog(m_mainFrame);
    dialog.setModulePath(m_modulePath);
    dialog.m_homeFolder = homeFolder();
    dialog.m_dictFolder = dictionaryFolder();
    dialog.m_templFolder = templateFolder();
    dialog.m_projFolder = projectsFolder();
    dialog.m_dictChangeable = false;
    if (dialog.DoModal() != QDialog::Accepted)
        return;
    ProgramFolders::setDictionary(dialog.m_dictFolder);
    ProgramFolders::setTemplates(dialog.m_templFolder);
    ProgramFolders::setProjects(dialog.m_projFolder);
}

void CZunApp::OnAttributes()
{
    // The objects of every open project follow the dictionary's changes.
    const QList<CProjDoc *> projects = openProjects();
    std::vector<CProjDoc *> openDocs(projects.begin(), projects.end());
    CDlgObjAtr dialog(
        std::move(openDocs), [this] { return saveSettings(); }, m_mainFrame);
    dialog.DoModal();
}
