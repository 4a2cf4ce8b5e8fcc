// The application's commands that make projects and unpack the shipped
// cabinets: File New and the extraction of the templates and the demo.
#include "CZunApp.h"

#include "CDlgExtract.h"
#include "CDlgNewProject.h"
#include "CMainFrame.h"
#include "CTreeDocTemplate.h"

#include <CDlgNewSite.h>

#include <CProjDoc.h>
#include <CTreeVw.h>
#include <DictFile.h>

#include <CabinetExtract.h>
#include <NumberedMessages.h>
#include <PathUtil.h>
#include <ProgramFolders.h>

#include <CommandId.h>
#include <Variant.h>

#include <QDir>
#include <QGuiApplication>

void CZunApp::registerNewProjectCommands()
{
    onCommand(CommandId::FileNew, [this] { OnFileNew(); });
    onCommand(CmdExtractTemplates, [this] { ExtractShipped(false); });
    onCommand(CmdExtractDemo, [this] { ExtractShipped(true); });
}

Document *CZunApp::OnFileNew()
{
    CDlgNewProject dialog(&m_newProjectCounter, projectsFolder(), m_mainFrame);
    const int answer = dialog.DoModal();
    // Whatever the answer, the next File New and File Open start where the
    // user looked this time.
    SetProjectsFolder(dialog.folder(), dialog.projectPath());
    if (answer != QDialog::Accepted)
        return nullptr;
    return CreateProjectFile(JoinPath(dialog.folder(), dialog.shortName()), dialog.shortName());
}

bool CZunApp::ExtractShipped(bool demo)
{
    const QString description =
        demo ? QStringLiteral("DemoComp files") : QStringLiteral("Template files");
    CDlgExtract dialog(m_mainFrame);
    dialog.m_destination = demo ? ProgramFolders::demo() : templateFolder();
    // The user's own demo folder of an installed program is made the first
    // time: the dialog wants a folder that exists.
    if (demo && !ProgramFolders::isHomeWritable(homeFolder()))
        QDir().mkpath(dialog.m_destination);
    dialog.m_source =
        JoinPath(GetFolder(ProgramFolders::Bin),
                 demo ? QStringLiteral("DemoComp.Cab") : QStringLiteral("Template.Cab"));
    if (dialog.DoModal() != QDialog::Accepted)
        return false;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool extracted = ExtractCabinet(dialog.m_destination, dialog.m_source, error);
    QGuiApplication::restoreOverrideCursor();
    if (!extracted) {
        ShowMsg1(154, Variant::fromString(
                          QStringLiteral("Error extracting %1: %2!").arg(description, error)));
    }
    return extracted;
}
