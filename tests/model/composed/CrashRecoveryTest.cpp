// The program is killed right after a change: started again on the project,
// it asks whether to replay the journal the crash left; Yes brings the change
// back, No leaves the project as it was saved, Cancel opens nothing and asks
// again next time.
#include "ComposedApp.h"
#include "JournalTransactions.h"
#include "TestPaths.h"

#include <CObj.h>
#include <CProjDoc.h>
#include <CProjLogFile.h>

#include <Prompt.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

#include <gtest/gtest.h>

namespace {

constexpr char ProjectVar[] = "KALV_CRASH_RECOVERY_PROJECT";
constexpr int32_t OrgUnitType = 3;
constexpr int NewOrgUnitCommand = 33228;

int unitCount(const CProjDoc *doc)
{
    int count = 0;
    for (const auto &obj : doc->GetObjList())
        count += obj->typeId() == OrgUnitType ? 1 : 0;
    return count;
}

} // namespace

// The half of the test that crashes: run only when the test starts this
// executable with the project in the environment. The composed program opens
// the project, the user adds an organisation unit, and the process is killed.
TEST(CrashRecoveryTest, KilledProgram)
{
    const QString path = qEnvironmentVariable(ProjectVar);
    if (path.isEmpty())
        GTEST_SKIP() << "run by the crash recovery test only";
    ComposedApp app;
    ASSERT_TRUE(app.started());
    CProjDoc *doc = app.open(path);
    ASSERT_NE(doc, nullptr);
    const int units = unitCount(doc);
    app.prompt().dialogAnswers = {[](QDialog &) { return int(QDialog::Accepted); }};
    ASSERT_TRUE(app.command(NewOrgUnitCommand));
    ASSERT_TRUE(ComposedApp::waitFor([&] { return unitCount(doc) == units + 1; }));
    std::raise(SIGKILL);
}

TEST(CrashRecoveryTest, AChangeOfAKilledProgramComesBackOnYesAndNotOnNo)
{
    for (const int answer : {MsgBox::IdYes, MsgBox::IdNo, MsgBox::IdCancel}) {
        SCOPED_TRACE(answer == MsgBox::IdYes ? "Yes" : answer == MsgBox::IdNo ? "No" : "Cancel");
        QTemporaryDir work;
        ASSERT_TRUE(work.isValid());
        const QString folder = work.filePath(QStringLiteral("DemoComp"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString project = folder + QStringLiteral("/DemoComp.prj");
        ASSERT_TRUE(
            QFile::copy(TestPaths::homeDir() + QStringLiteral("/DemoComp/DemoComp.prj"), project));
        QFile::setPermissions(project, QFile::ReadOwner | QFile::WriteOwner);

        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(ProjectVar), project);
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--gtest_filter=CrashRecoveryTest.KilledProgram")});
        ASSERT_TRUE(program.waitForFinished(120000));
        const QByteArray output = program.readAll();
        ASSERT_EQ(program.exitStatus(), QProcess::CrashExit) << output.toStdString();
        const QString journal = CProjLogFile::PathForProject(project);
        ASSERT_GT(transactionsInJournal(journal), 0) << output.toStdString();

        ComposedApp app;
        ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
        int saved = 0;
        {
            // What the file holds: the unit the crash took is not in it.
            QTemporaryDir copy;
            ASSERT_TRUE(QFile::copy(project, copy.filePath(QStringLiteral("Saved.prj"))));
            CProjDoc *plain = app.open(copy.filePath(QStringLiteral("Saved.prj")));
            ASSERT_NE(plain, nullptr) << qPrintable(app.prompt().boxTexts());
            saved = unitCount(plain);
            plain->OnCloseDocument();
            ComposedApp::processEvents();
        }
        app.prompt().boxes.clear();
        app.prompt().boxAnswers = {answer};
        CProjDoc *reopened = app.open(project);
        if (answer == MsgBox::IdCancel) {
            // Cancel opens nothing and keeps the journal for the next open,
            // which asks again.
            EXPECT_EQ(reopened, nullptr);
            ASSERT_EQ(app.prompt().boxes.size(), 1) << qPrintable(app.prompt().boxTexts());
            EXPECT_GT(transactionsInJournal(journal), 0);
            app.prompt().boxes.clear();
            app.prompt().boxAnswers = {MsgBox::IdYes};
            reopened = app.open(project);
        }
        ASSERT_NE(reopened, nullptr) << qPrintable(app.prompt().boxTexts());
        ASSERT_FALSE(app.prompt().boxes.isEmpty());
        EXPECT_TRUE(app.prompt().boxes.front().text.contains(QLatin1String("(134)")))
            << qPrintable(app.prompt().boxTexts());
        EXPECT_EQ(unitCount(reopened), saved + (answer == MsgBox::IdNo ? 0 : 1));
        reopened->OnCloseDocument();
        ComposedApp::processEvents();
        EXPECT_FALSE(QFileInfo::exists(journal));
    }
}
