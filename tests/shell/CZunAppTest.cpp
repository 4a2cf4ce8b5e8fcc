// The application's services and commands on a started application.
#include "CZunApp.h"

#include "CDlgRegSet.h"
#include "CMainFrame.h"
#include "CTreeDocTemplate.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>
#include <CUndoInfo.h>
#include <ModelState.h>

#include <CDiagRelRect.h>

#include <CMatObj.h>

#include <ClassRegistry.h>

#include <AppHelp.h>
#include <NumberedMessages.h>

#include <CommandState.h>
#include <Document.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// Gives each test a started application on empty settings. The prompt is declared before the
// application, so it is built first and destroyed last and can answer for the application's whole
// life.
class CZunAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellTest::clearSettings();
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an
        // application that did not start. TearDown still runs and calls ExitInstance.
        ASSERT_TRUE(m_app.InitInstance({QStringLiteral("kalvenorium")}));
    }
    void TearDown() override
    {
        m_app.ExitInstance();
        ShellTest::clearSettings();
    }

    ScriptedPrompt m_prompt;
    CZunApp m_app;
};
} // namespace

// Start-up registers the persistent classes of every layer below the shell, so
// that a project reads whatever it holds.
TEST(CZunAppClassesTest, StartUpRegistrationFindsAClassOfEveryLayer)
{
    CZunApp::RegisterPersistentClasses();
    // The lookup by name must return the very same RuntimeClass object, as the pointers are
    // compared; another class registered under that name would fail. The registration is static
    // and needs no application object, hence the plain TEST.
    for (const RuntimeClass *cls :
         {CDictObjType::staticClass(), CDictObj::staticClass(), CDictVwObj::staticClass(),
          CProjDoc::staticClass(), CUndoInfo::staticClass(), CDiagRelRect::staticClass(),
          CMatObj::staticClass()})
        EXPECT_EQ(ClassRegistry::find(cls->className), cls) << cls->className;
}

TEST(CZunAppPathTest, OpenProjectAddsTheExtensionToTheFileNameOnly)
{
    // The extension is added only when the file name has none, so "demo.old" stays as it is.
    // Folder and name are joined by exactly one slash, even for "/data/" and "/demo", and an empty
    // folder adds no leading slash.
    const struct
    {
        const char *folder;
        const char *name;
        const char *path;
    } cases[] = {
        {"/data/p.v2", "demo", "/data/p.v2/demo.prj"}, // a dot in a folder does not count
        {"/data", "demo.prj", "/data/demo.prj"},       {"/data/", "/demo", "/data/demo.prj"},
        {"/data", "demo.old", "/data/demo.old"},       {"", "demo", "demo.prj"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CZunApp::ProjectPathFor(QLatin1String(c.folder), QLatin1String(c.name)),
                  QLatin1String(c.path));
    }
}

TEST_F(CZunAppTest, ProjectsFolderFollowsTheOpenedProject)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a"));
    const QString project = dir.filePath(QStringLiteral("b/sub/p.prj"));
    // The folder must exist first: SetProjectsFolder ignores one that does not, as the call with
    // "none" shows by leaving the previous folder in place.
    QDir().mkpath(a);
    QDir().mkpath(dir.filePath(QStringLiteral("b/sub")));
    m_app.SetProjectsFolder(a, QString());
    EXPECT_EQ(m_app.projectsFolder(), a);
    m_app.SetProjectsFolder(dir.filePath(QStringLiteral("none")), QString());
    EXPECT_EQ(m_app.projectsFolder(), a);
    // The folder above the project's own folder; the later test wins.
    m_app.SetProjectsFolder(a, project);
    // Two levels are taken off the project path: b/sub/p.prj lies in b/sub, and the folder above
    // that is b. It wins over the folder a passed in the same call, although a exists.
    EXPECT_EQ(m_app.projectsFolder(), dir.filePath(QStringLiteral("b")));
}

TEST_F(CZunAppTest, StartFunctionRunsOnlyEnabledCommands)
{
    // An id without a command is refused: the call returns false, WasFuncAllowed turns false and
    // the error text names the id. Only the end of the text is compared, so something may stand
    // before it.
    EXPECT_FALSE(m_app.StartFunction(32001));
    EXPECT_FALSE(m_app.WasFuncAllowed());
    EXPECT_TRUE(m_app.GetLastError().endsWith(
        QStringLiteral("Function with id 32001 could not be started!")));

    // Save Options waits for a changed dictionary.
    ModelState::setOptionsModified(false);
    EXPECT_FALSE(m_app.StartFunction(CZunApp::CmdSaveOptions));

    // Registry Settings is always there; it runs once the event loop runs.
    int shown = 0;
    bool dictFixed = false;
    // The runner must be in place before the command is started and stay until waitFor returns,
    // because the dialog comes up only in between.
    ShellTest::ScopedRunner runner([&](QDialog &dialog) {
        if (auto *regSet = qobject_cast<CDlgRegSet *>(&dialog)) {
            ++shown;
            dictFixed = !regSet->dictCombo()->isEnabled();
        }
        return int(QDialog::Rejected);
    });
    EXPECT_TRUE(m_app.StartFunction(CZunApp::CmdRegistrySettings));
    EXPECT_TRUE(m_app.WasFuncAllowed());
    // A true result from StartFunction means accepted, not done. The count is still 0 here and
    // becomes 1 while waitFor lets events run.
    EXPECT_EQ(shown, 0);
    EXPECT_TRUE(ShellTest::waitFor([&] { return shown == 1; }));
    EXPECT_TRUE(dictFixed);
}

TEST_F(CZunAppTest, ImportWithoutProjectSaysWhy)
{
    EXPECT_FALSE(m_app.StartFunction(CZunApp::CmdImport));
    // The refusal leaves its reason behind as a message number, which can be read after the call.
    EXPECT_EQ(m_app.GetMsgNr(), 136u);
}

TEST_F(CZunAppTest, HelpOpensThePageOfTheRequest)
{
    QTemporaryDir home;
    ProgramFolders::setHome(home.path());
    // A reference, not a copy, so the pages opened later in the test show up in it.
    const QList<QUrl> &opened = m_prompt.urlsOpened;
    const QString pages = home.path() + QStringLiteral("/htmlhelp/html/");

    // Not there: said so, nothing opened.
    AppHelp::WinHelp(1, AppHelp::Finder);
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes.first().text,
              QStringLiteral("Error: helpfile '") + pages + QStringLiteral("help.htm' not found!"));
    EXPECT_TRUE(opened.isEmpty());

    ASSERT_TRUE(ShellTest::touch(pages + QStringLiteral("help.htm")));
    ASSERT_TRUE(ShellTest::touch(pages + QStringLiteral("dlgabout.htm")));
    ASSERT_TRUE(ShellTest::touch(pages + QStringLiteral("messages.htm")));
    AppHelp::WinHelp(1, AppHelp::Finder);
    AppHelp::WinHelp(100, AppHelp::Index); // a dialog's page by its template id
    // 0x20000 | 100 is 0x20064; as a context request it must open the same page as the plain
    // template id 100 in the call above.
    AppHelp::WinHelp(0x20000 | 100, AppHelp::Context);
    AppHelp::WinHelp(987654, AppHelp::Index); // unknown key: the default page
    // Must come before the next request, which takes its page from the pending message: 93 becomes
    // the fragment of the messages.htm address.
    ShowMsg(93, 0, true, true);
    AppHelp::WinHelp(0x30002, AppHelp::Context); // the pending message's page
    ASSERT_EQ(opened.size(), 5);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(pages + QStringLiteral("help.htm")));
    EXPECT_EQ(opened.at(1), QUrl::fromLocalFile(pages + QStringLiteral("dlgabout.htm")));
    EXPECT_EQ(opened.at(2), opened.at(1));
    EXPECT_EQ(opened.at(3), opened.at(0));
    // The local file path leaves out the fragment, so page and message number are checked
    // separately.
    EXPECT_EQ(opened.at(4).toLocalFile(), pages + QStringLiteral("messages.htm"));
    EXPECT_EQ(opened.at(4).fragment(), QStringLiteral("93"));
}

TEST_F(CZunAppTest, PrinterPageSizeIsThePrintableAreaLessOnePercent)
{
    QPrinter printer(QPrinter::HighResolution);
    // Writing to PDF with full page and no margins makes the whole sheet printable, so the
    // expected numbers depend neither on an installed printer nor on its margins.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                                      QPageLayout::Millimeter));
    m_app.UpdatePrinterPageSize(&printer);
    // 210 x 297 mm: 5953 x 8419 in 1/720 inch, less 1 %.
    EXPECT_EQ(m_app.pageWidth(), 5893);
    // The result is rounded, not cut off: 8419 x 0.99 is 8334.81 and gives 8335, while 5953 x 0.99
    // is 5893.47 and gives 5893.
    EXPECT_EQ(m_app.pageHeight(), 8335);
}

TEST_F(CZunAppTest, SystemAttributesSetTheApplicationSettings)
{
    m_app.SetSystemAttribute(1011, Variant::fromLong(1), 0);
    EXPECT_TRUE(m_app.internMenuEnabled());
    m_app.SetSystemAttribute(1013, Variant::fromBool(false), 0);
    EXPECT_FALSE(MsgBoxesEnabled());
    // Switches the boxes on again, which tests the other direction too. MsgBoxesEnabled is asked
    // without the application object, so a value left at false could outlast this test.
    m_app.SetSystemAttribute(1013, Variant::fromBool(true), 0);
    EXPECT_TRUE(MsgBoxesEnabled());
    // Both numbers are set before either is read, so two attributes sharing one store would be
    // noticed.
    m_app.SetSystemAttribute(1010, Variant::fromLong(7), 0);
    m_app.SetSystemAttribute(1012, Variant::fromLong(3), 0);
    EXPECT_EQ(m_app.appInteger1010(), 7);
    EXPECT_EQ(m_app.setting1012(), 3);
}

TEST_F(CZunAppTest, OpeningAProjectFileItCannotReadOpensNothing)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("x/p.prj"));
    ASSERT_TRUE(ShellTest::touch(project));
    // The folder and the bare name "p" lead to x/p.prj, the file created above. Exactly one box
    // naming that path must explain the null result.
    EXPECT_EQ(m_app.OpenProject(dir.filePath(QStringLiteral("x")), QStringLiteral("p")), nullptr);
    EXPECT_TRUE(m_app.mainTemplate()->documents().isEmpty());
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes.first().text.contains(project));
}

TEST_F(CZunAppTest, ANewProjectOpensAndOpeningItAgainActivatesIt)
{
    QTemporaryDir dir;
    // The dot in the folder name makes sure that .prj is still added to "demo" and that the folder
    // is not taken for a file with an extension.
    const QString folder = dir.filePath(QStringLiteral("x.v1"));
    ShellTest::ScopedRunner runner(ShellTest::acceptingNewSite());
    Document *doc = m_app.NewProject(folder, QStringLiteral("demo"));
    ASSERT_NE(doc, nullptr) << qPrintable(m_prompt.boxes.isEmpty() ? QString()
                                                                   : m_prompt.boxes.first().text);
    const QString path = folder + QStringLiteral("/demo.prj");
    EXPECT_TRUE(DocManager::samePath(doc->GetPathName(), path));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/datafile")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/sites")).isDir());
    EXPECT_EQ(m_app.mainTemplate()->documents().size(), 1);
    EXPECT_EQ(m_app.currentProject(), doc);

    EXPECT_EQ(m_app.OpenProject(folder, QStringLiteral("demo")), doc);
    // The detour through ".." is another spelling of the same file. It must be recognised as the
    // open project and return the same document, not load a second one; the count below stays at
    // 1.
    EXPECT_EQ(m_app.OpenDocumentFile(dir.filePath(QStringLiteral("x.v1/../x.v1/demo.prj"))), doc);
    EXPECT_EQ(m_app.mainTemplate()->documents().size(), 1);
    // The projects folder is the one above the project's folder.
    EXPECT_EQ(QDir::cleanPath(m_app.projectsFolder()), QDir::cleanPath(dir.path()));

    // Unlike opening, creating over an existing project file is refused: the result is null and a
    // box names the file, even though that project is open at the moment.
    EXPECT_EQ(m_app.NewProject(folder, QStringLiteral("demo")), nullptr);
    ASSERT_FALSE(m_prompt.boxes.isEmpty());
    EXPECT_EQ(m_prompt.boxes.last().text,
              QStringLiteral("Project-file '") + path + QStringLiteral("' already exists!"));

    // Closed, it is no longer the application's project.
    m_app.docManager().CloseAllDocuments();
    EXPECT_EQ(m_app.currentProject(), nullptr);
}

// The intern menu shows only with its setting on, and then pops up the first
// popup of its resource with every item of it.
TEST_F(CZunAppTest, InternMenuPopsUpWithItsSettingOnly)
{
    m_app.SetSystemAttribute(1011, Variant::fromLong(0), 0);
    EXPECT_FALSE(m_app.StartFunction(CZunApp::CmdInternMenu));

    m_app.SetSystemAttribute(1011, Variant::fromLong(1), 0);
    EXPECT_TRUE(m_app.StartFunction(CZunApp::CmdInternMenu));
    QMenu *shown = nullptr;
    // The menu pops up from the event loop and not inside StartFunction, so the active popup is
    // polled for. The wait is fatal on failure because the actions are read through the pointer
    // next.
    ASSERT_TRUE(ShellTest::waitFor([&] {
        shown = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        return shown != nullptr;
    }));
    QStringList texts;
    for (QAction *action : shown->actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{"Tree", "Div proj", "test div app", "Crash", "List Undo (trace)",
                                  "X (tbv autotest)", "Htmledit"}));
    // Closes the popup so that it does not stay active while the application shuts down.
    shown->close();
}

// Print Setup is Qt's own dialog; it runs through the dialog runner like ours.
TEST_F(CZunAppTest, PrintSetupRunsThroughTheDialogRunner)
{
    int shown = 0;
    ShellTest::ScopedRunner runner([&](QDialog &dialog) {
        if (qobject_cast<QPrintDialog *>(&dialog))
            ++shown;
        // Accepts the dialog without changing anything in it, so the page size checked below comes
        // from the printer settings as they were.
        return int(QDialog::Accepted);
    });
    m_app.OnFilePrintSetup();
    // The handler is called directly and not through StartFunction, so the dialog has already run
    // when it returns and no waiting is needed.
    EXPECT_EQ(shown, 1);
    EXPECT_GT(m_app.pageWidth(), 0);
    EXPECT_GT(m_app.pageHeight(), 0);
}
