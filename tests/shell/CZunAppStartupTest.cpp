// Start-up and shutdown of the application, run in-process with scripted answers.
#include "CZunApp.h"

#include "CDlgRegSet.h"
#include "CMainFrame.h"
#include "CTreeDocTemplate.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <ExchangeService.h>
#include <HtmlEditorPages.h>
#include <HelpFile.h>
#include <NumberedMessages.h>
#include <TypeDictionary.h>

#include <DocTemplate.h>

#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMenuBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Settings group of the folder entries DirDictDef and DirProjData that the tests write before a
// start or read back afterwards.
const QString Section = QStringLiteral("Settings");

// Brings two spellings of a path to one form before they are compared: made absolute, then freed
// of "..", "." and doubled slashes. A relative path is resolved against the current directory,
// which start-up moves to the home folder. Symbolic links are not resolved.
QString clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Joins the texts of the recorded boxes for failure messages. gtest evaluates what is streamed
// into an assertion only when it fails, so a passing check does not call this.
QString boxTexts(const ScriptedPrompt &prompt)
{
    QStringList texts;
    for (const auto &box : prompt.boxes)
        texts.append(box.text);
    return texts.join(QStringLiteral(" | "));
}

// Clears the settings on both sides of each test, so a DirDictDef written by one cannot steer the
// start of the next. The application is not a member here, because some tests must write settings
// before InitInstance reads them.
class CZunAppStartupTest : public ::testing::Test
{
protected:
    void SetUp() override { ShellTest::clearSettings(); }
    void TearDown() override { ShellTest::clearSettings(); }
};
} // namespace

TEST_F(CZunAppStartupTest, StartsFromTheBuildTreeWithEmptySettingsAndNoDialog)
{
    ScriptedPrompt prompt;
    int dialogs = 0;
    // Counts the dialogs given to the runner and answers them with Rejected, so one that turns up
    // unexpectedly shows in the count instead of waiting for a user.
    ShellTest::ScopedRunner runner([&](QDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    CZunApp app;
    // Fatal on failure, since the checks below rely on a started application. The prompt is
    // declared before the application and is therefore destroyed after it.
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")})) << qPrintable(boxTexts(prompt));
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(prompt.boxes.isEmpty()) << qPrintable(boxTexts(prompt));

    const QString home = clean(TestPaths::homeDir());
    EXPECT_EQ(clean(app.homeFolder()), home);
    EXPECT_EQ(clean(app.dictionaryFolder()), clean(TestPaths::binDir()));
    EXPECT_EQ(clean(app.templateFolder()), home + QStringLiteral("/Template"));
    EXPECT_EQ(clean(app.projectsFolder()), home);
    EXPECT_EQ(clean(QDir::currentPath()), home);
    EXPECT_EQ(app.programVersion(), 30500000);
    EXPECT_TRUE(IsMsgFileOpen());
    EXPECT_TRUE(IsHelpFileOpen());
    EXPECT_FALSE(TypeDictionary::current().ObjTypeList.empty());
    // The HTML editor is there for the site functions, its module (with its
    // web engine) not yet loaded.
    EXPECT_TRUE(app.browserUsable());
    EXPECT_NE(HtmlEditorPages::installed(), nullptr);
    EXPECT_FALSE(app.htmlEditor().loaded());
    // This is the value without database options; the command line test below gets 0.
    EXPECT_EQ(app.dbMode(), 1);

    // The eight templates in their order, the tree template first.
    QList<int> ids;
    for (DocTemplate *t : app.docManager().templates())
        ids.append(t->resourceId());
    // Compared as a whole list, so a missing, extra or reordered template fails. 123 is the
    // resource id of CTreeDocTemplate, the main template.
    EXPECT_EQ(ids, (QList<int>{123, 125, 124, 199, 107, 208, 210, 223}));
    EXPECT_EQ(static_cast<DocTemplate *>(app.mainTemplate()), app.docManager().templates().first());

    ASSERT_NE(app.mainFrame(), nullptr);
    EXPECT_TRUE(app.mainFrame()->isVisible());
    EXPECT_TRUE(app.mainFrame()->isTimerSet(CMainFrame::TimerWelcome));
    ASSERT_NE(app.welcomeDialog(), nullptr);
    EXPECT_TRUE(app.welcomeDialog()->isVisible());
    EXPECT_FALSE(app.mainFrame()->menuBar()->actions().isEmpty());
    // The windows carry the program's icon; the desktop entry of the name the
    // program gives the desktop is the one installed for it.
    const QImage icon = app.mainFrame()->windowIcon().pixmap(32, 32).toImage();
    // Needed beside the comparison below: if the icon resource were missing, both images would be
    // null and would compare equal.
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon, QIcon(QStringLiteral(":/icons/app/kalvenorium.svg")).pixmap(32, 32).toImage());
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KALV_SOURCE_DIR "/res/desktop/%1.desktop")
                                      .arg(QGuiApplication::desktopFileName())));
    // The services the projects reach above the model.
    EXPECT_NE(ExchangeService::current(), nullptr);

    // Shutdown has to undo what start-up was seen to do above: the exchange service goes, the
    // message and help files close and the type dictionary is emptied.
    EXPECT_EQ(app.ExitInstance(), 0);
    EXPECT_EQ(ExchangeService::current(), nullptr);
    EXPECT_FALSE(IsMsgFileOpen());
    EXPECT_FALSE(IsHelpFileOpen());
    EXPECT_TRUE(TypeDictionary::current().ObjTypeList.empty());
    // The folders in use are stored at the end.
    EXPECT_EQ(clean(Settings::GetProfileString(Section, QStringLiteral("DirDictDef"))),
              clean(TestPaths::binDir()));
    EXPECT_EQ(clean(Settings::GetProfileString(Section, QStringLiteral("DirProjData"))), home);
}

TEST_F(CZunAppStartupTest, MissingDictionaryFolderShowsTheDialogAndCancelEndsStartUp)
{
    QTemporaryDir dir;
    // The path lies in a fresh temporary folder and is not created, so it is certain not to exist.
    const QString missing = dir.filePath(QStringLiteral("dictionary"));
    Settings::WriteProfileString(Section, QStringLiteral("DirDictDef"), missing);

    ScriptedPrompt prompt;
    QString warning;
    bool warningShown = false;
    bool dictEditable = false;
    // Copies what the dialog shows while it runs, because the test has no access to it once
    // InitInstance has returned. The flags start as false, so the checks fail if no CDlgRegSet
    // comes up.
    ShellTest::ScopedRunner runner([&](QDialog &dialog) {
        auto *regSet = qobject_cast<CDlgRegSet *>(&dialog);
        if (regSet) {
            warning = regSet->warningLabel()->text();
            // isVisibleTo asks whether the label would show along with the dialog, so the answer
            // does not depend on the dialog being on screen.
            warningShown = regSet->warningLabel()->isVisibleTo(regSet);
            // The dictionary folder can be edited at start-up; when the running application opens
            // the same dialog by command, the combo box is disabled.
            dictEditable = regSet->dictCombo()->isEnabled();
        }
        return int(QDialog::Rejected);
    });
    CZunApp app;
    EXPECT_FALSE(app.InitInstance({QStringLiteral("kalvenorium")}));
    EXPECT_FALSE(app.handedOver());
    EXPECT_TRUE(warningShown);
    EXPECT_EQ(warning, QStringLiteral("Warning: Dictionary Definition folder does not exist!"));
    EXPECT_TRUE(dictEditable);
    EXPECT_EQ(app.mainFrame(), nullptr);
    EXPECT_FALSE(IsMsgFileOpen());
    EXPECT_TRUE(prompt.boxes.isEmpty()) << qPrintable(boxTexts(prompt));
    // ExitInstance is also called after a start that failed. After a successful start it stores
    // the folders in use, so the check below shows that it leaves DirDictDef alone here.
    app.ExitInstance();
    // Nothing was settled, so nothing is written over the user's setting.
    EXPECT_EQ(Settings::GetProfileString(Section, QStringLiteral("DirDictDef")), missing);
}

TEST_F(CZunAppStartupTest, TheFolderDialogCanMendTheSettingAtStartUp)
{
    QTemporaryDir dir;
    Settings::WriteProfileString(Section, QStringLiteral("DirDictDef"),
                                 dir.filePath(QStringLiteral("gone")));
    ScriptedPrompt prompt;
    ShellTest::ScopedRunner runner([&](QDialog &dialog) {
        auto *regSet = qobject_cast<CDlgRegSet *>(&dialog);
        if (!regSet)
            return int(QDialog::Rejected);
        regSet->dictCombo()->setEditText(TestPaths::binDir());
        // Calls the dialog's own OK handler and passes on the result it set, so InitInstance
        // continues only on what the dialog really decided. A bare Accepted would skip the storing
        // of the folder.
        regSet->OnOK();
        return regSet->result();
    });
    CZunApp app;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")})) << qPrintable(boxTexts(prompt));
    EXPECT_EQ(clean(app.dictionaryFolder()), clean(TestPaths::binDir()));
    // Read before ExitInstance, so the new folder must have been stored during start-up and not by
    // the saving at shutdown.
    EXPECT_EQ(clean(Settings::GetProfileString(Section, QStringLiteral("DirDictDef"))),
              clean(TestPaths::binDir()));
    app.ExitInstance();
}

TEST_F(CZunAppStartupTest, TheCommandLineReachesTheApplication)
{
    ScriptedPrompt prompt;
    CZunApp app;
    ASSERT_TRUE(app.InitInstance(
        {QStringLiteral("kalvenorium"), QStringLiteral("-db=DSN=x"), QStringLiteral("-dbm")}))
        << qPrintable(boxTexts(prompt));
    EXPECT_TRUE(app.dbFlag());
    // Only the first equals sign separates option and value: "-db=DSN=x" gives "DSN=x", with its
    // own equals sign kept.
    EXPECT_EQ(app.dbConnect(), QStringLiteral("DSN=x"));
    EXPECT_EQ(app.dbMode(), 0);
    app.ExitInstance();
}

TEST_F(CZunAppStartupTest, AProjectThatCannotBeOpenedIsRefusedAndTheProgramStartsWithoutIt)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("p.prj"));
    ASSERT_TRUE(ShellTest::touch(project));
    ScriptedPrompt prompt;
    CZunApp app;
    // InitInstance still returns true: a project that cannot be opened costs a message box, not
    // the start.
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium"), project}))
        << qPrintable(boxTexts(prompt));
    // One refusal that names the file and what is wrong with it.
    ASSERT_EQ(prompt.boxes.size(), 1) << qPrintable(boxTexts(prompt));
    EXPECT_TRUE(prompt.boxes.first().text.contains(project)) << qPrintable(boxTexts(prompt));
    EXPECT_TRUE(prompt.boxes.first().text.contains(QLatin1String("is empty")))
        << qPrintable(boxTexts(prompt));
    EXPECT_NE(PendingMsgNumber(), 93u);
    EXPECT_TRUE(app.mainFrame()->isVisible());
    // The refused file must not leave a half-opened document behind in the main template.
    EXPECT_TRUE(app.mainTemplate()->documents().isEmpty());
    app.ExitInstance();
}
