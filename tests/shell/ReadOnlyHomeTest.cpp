// The program as a user who may not write its home sees it once installed: the
// home belongs to the system, so what the user makes by default (projects,
// data files, the demo) goes to the user's own folders, and a project there is
// read-only rather than locked. The build tree's home is root's: run as root,
// the test runs itself once more as an unprivileged user.
#include "ComposedApp.h"
#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include <CDlgExtract.h>
#include <CDlgRegSet.h>
#include <CMainFrame.h>
#include <CZunApp.h>

#include <CDlgDataDef.h>

#include <CIEFileSpec.h>
#include <CProjDoc.h>
#include <ModelState.h>
#include <TypeDictionary.h>

#include <DlgItem.h>
#include <PathUtil.h>
#include <ProgramFolders.h>

#include <Settings.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {
const char ChildVariable[] = "KALV_READ_ONLY_HOME_CHILD";
// The unprivileged user of Debian systems.
const char Nobody[] = "65534";

QString demoIn(const QString &folder)
{
    return JoinPath(folder, QStringLiteral("DemoComp/DemoComp.prj"));
}
} // namespace

TEST(ReadOnlyHomeTest, AsAnotherUserWritableDefaultsGoToTheUsersFolders)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as root only, to run once more as another user";
    // A checkout in a folder only root may enter (root's home, say) cannot be
    // run as another user at all: nothing to check there.
    const QStringList asNobody = {QStringLiteral("--reuid=%1").arg(QLatin1String(Nobody)),
                                  QStringLiteral("--regid=%1").arg(QLatin1String(Nobody)),
                                  QStringLiteral("--clear-groups")};
    QProcess probe;
    probe.start(QStringLiteral("setpriv"),
                asNobody
                    + QStringList{QStringLiteral("test"), QStringLiteral("-x"),
                                  QCoreApplication::applicationFilePath()});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        GTEST_SKIP() << "the build tree cannot be reached as another user";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
    env.remove(QStringLiteral("TMPDIR")); // root's temporary folder may be root's alone
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral("setpriv"),
                asNobody
                    + QStringList{QCoreApplication::applicationFilePath(),
                                  QStringLiteral("--gtest_filter=ReadOnlyHomeTest.Child*")});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 2 tests"))) << qPrintable(output);
}

TEST(ReadOnlyHomeTest, Child)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "run by the test above only";
    ASSERT_FALSE(ProgramFolders::isHomeWritable(TestPaths::homeDir()));

    ComposedApp app({}, ComposedApp::DictionaryFolder::Builds);
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());

    // The projects go to the user's documents, the data files to the user's
    // data folder; both are there to write in.
    const QString projects =
        JoinPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                 QStringLiteral("Kalvenorium"));
    EXPECT_EQ(app.app().projectsFolder(), projects);
    EXPECT_TRUE(QFileInfo(projects).isWritable());
    QString dataFolder = QStringLiteral("(no dialog)");
    app.prompt().dialogs = [&](QDialog &dialog) {
        if (auto *edit = qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgDataDef::IdFolder)))
            dataFolder = edit->text();
        return int(QDialog::Rejected);
    };
    app.menuCommand(CZunApp::CmdDataDefinitions);
    EXPECT_EQ(dataFolder,
              JoinPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                       QStringLiteral("datafile")));
    EXPECT_TRUE(QFileInfo(dataFolder).isWritable());

    // A first start unpacks the demo among the user's projects and lists it
    // among the recent files; it opens writable.
    const QString demo = demoIn(projects);
    EXPECT_TRUE(QFileInfo(demo).isFile());
    EXPECT_TRUE(QFileInfo(JoinPath(projects, QStringLiteral("DemoComp/site/html_gen"))).isDir());
    EXPECT_EQ(
        Settings::GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
        demo);
    CProjDoc *doc = app.open(demo);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
    doc->OnCloseDocument();

    // "Demo Project..." unpacks there too.
    ASSERT_TRUE(QDir(JoinPath(projects, QStringLiteral("DemoComp"))).removeRecursively());
    QString destination;
    app.prompt().dialogs = [&](QDialog &dialog) {
        auto *extract = qobject_cast<CDlgExtract *>(&dialog);
        if (!extract)
            return int(QDialog::Rejected);
        destination = extract->destinationEdit()->text();
        extract->OnOK();
        return extract->result();
    };
    app.menuCommand(CZunApp::CmdExtractDemo);
    app.prompt().dialogs = {};
    EXPECT_EQ(destination, JoinPath(projects, QStringLiteral("DemoComp")));
    EXPECT_TRUE(QFileInfo(demo).isFile()) << qPrintable(app.prompt().boxTexts());

    // The home's demo is the system's: read-only, and said so.
    app.prompt().boxes.clear();
    app.prompt().boxAnswers = {MsgBox::IdYes};
    doc = app.open(demoIn(TestPaths::homeDir()));
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(doc->IsReadOnly());
    ASSERT_EQ(app.prompt().boxes.size(), 1);
    EXPECT_TRUE(app.prompt().boxes[0].text.contains(QLatin1String("is read-only")))
        << qPrintable(app.prompt().boxes[0].text);
    EXPECT_FALSE(app.prompt().boxes[0].text.contains(QLatin1String("locked")))
        << qPrintable(app.prompt().boxes[0].text);
    doc->OnCloseDocument();

    // Having opened it leaves the user's projects folder where it was: File
    // New and "Demo Project..." never propose the system's folder, and Exit
    // does not save it.
    EXPECT_EQ(app.app().projectsFolder(), projects);
    destination.clear();
    app.prompt().dialogs = [&](QDialog &dialog) {
        if (auto *extract = qobject_cast<CDlgExtract *>(&dialog))
            destination = extract->destinationEdit()->text();
        return int(QDialog::Rejected);
    };
    app.menuCommand(CZunApp::CmdExtractDemo);
    app.prompt().dialogs = {};
    EXPECT_EQ(destination, JoinPath(projects, QStringLiteral("DemoComp")));

    // Nor is such a folder, saved by an older session, proposed again.
    Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("DirProjData"),
                                 TestPaths::homeDir());
    CDlgRegSet folders;
    folders.m_homeFolder = TestPaths::homeDir();
    QString warning;
    folders.CheckFolders(warning);
    EXPECT_EQ(folders.m_projFolder, projects) << qPrintable(warning);
}

TEST(ReadOnlyHomeTest, ChildSavesTheUsersDictionaryInTheUsersDataFolder)
{
    if (!qEnvironmentVariableIsSet(ChildVariable))
        GTEST_SKIP() << "run by the test above only";
    const QString own = JoinPath(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                 QStringLiteral("ObjUsr.zun"));
    QFile::remove(own);
    const QString renamed = QStringLiteral("Renamed by the user");
    {
        ComposedApp app({}, ComposedApp::DictionaryFolder::Builds);
        ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
        ASSERT_FALSE(ProgramFolders::isWritableFolder(app.app().dictionaryFolder()));
        ASSERT_FALSE(TypeDictionary::current().FileSpecList.empty());
        TypeDictionary::current().FileSpecList.front()->m_name = renamed;
        ModelState::setOptionsModified(true);
        EXPECT_TRUE(app.menuCommand(CZunApp::CmdSaveOptions));
        EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
        EXPECT_FALSE(ModelState::optionsModified());
        EXPECT_TRUE(QFileInfo(own).isFile());
    }
    // The next start reads the user's copy first; the shipped one stays as it was.
    ComposedApp app({}, ComposedApp::DictionaryFolder::Builds);
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    ASSERT_FALSE(TypeDictionary::current().FileSpecList.empty());
    EXPECT_EQ(TypeDictionary::current().FileSpecList.front()->m_name, renamed);
}
