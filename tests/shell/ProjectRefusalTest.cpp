// Projects that cannot, or need not, be opened as they are: damaged files are
// refused with a message naming what was found, a lock left in a copied
// folder or by an ended process is taken over, and a live lock asks, where
// No opens nothing and leaves the program running.
#include "CZunApp.h"

#include "CTreeDocTemplate.h"
#include "CMainFrame.h"
#include "ComposedApp.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <CProjDoc.h>

#include <FileLock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QProcess>
#include <QThread>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

class ProjectRefusalTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    static int openProjects(ComposedApp &app)
    {
        return int(app.app().mainTemplate()->documents().size());
    }
    // A copy of a fixture in the test's own folder.
    QString copyOf(const QString &fixture, const QString &folder = QStringLiteral("p"))
    {
        QDir().mkpath(m_dir.filePath(folder));
        const QString target =
            m_dir.filePath(folder + QLatin1Char('/') + QFileInfo(fixture).fileName());
        QFile::remove(target);
        return QFile::copy(TestPaths::data(fixture), target) ? target : QString();
    }
    static void writeLock(const QString &project, qint64 pid, const QString &holds)
    {
        QFile lock(FileLock::lockFilePath(project));
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
                   + QFileInfo(holds).canonicalFilePath().toUtf8() + '\n');
    }

    QTemporaryDir m_dir;
};

// The damaged files and what each refusal names; the table lies beside them.
struct DamagedCase
{
    QString file;
    QString finding;
};

std::vector<DamagedCase> damagedCases()
{
    std::vector<DamagedCase> cases;
    QFile table(TestPaths::data(QStringLiteral("damaged/cases.txt")));
    if (!table.open(QIODevice::ReadOnly | QIODevice::Text))
        return cases;
    QTextStream in(&table);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        cases.push_back({line.left(tab), line.mid(tab + 1)});
    }
    return cases;
}

TEST_F(ProjectRefusalTest, DamagedProjectsAreRefusedSayingWhatWasFound)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    // The undamaged original opens, with all its objects.
    CProjDoc *doc = app.open(copyOf(QStringLiteral("damaged/good.prj")));
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_GT(doc->GetObjList().size(), 10u);
    doc->OnCloseDocument();
    ASSERT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());

    const std::vector<DamagedCase> cases = damagedCases();
    ASSERT_GE(cases.size(), 8u);
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        app.prompt().boxes.clear();
        const QString path = copyOf(QStringLiteral("damaged/") + c.file);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(app.open(path), nullptr);
        EXPECT_EQ(openProjects(app), 0);
        EXPECT_TRUE(app.prompt().boxTexts().contains(c.finding))
            << qPrintable(app.prompt().boxTexts());
        // A damaged file's refusal names it, in the user's words, not the
        // reader's (a newer program's project is not damaged).
        if (!c.finding.contains(QLatin1String("you tried to open")))
            EXPECT_TRUE(app.prompt().boxTexts().contains(c.file))
                << qPrintable(app.prompt().boxTexts());
        for (const char *word : {"OLE2", "version -1", "block allocation", "compound"})
            EXPECT_FALSE(app.prompt().boxTexts().contains(QLatin1String(word)))
                << qPrintable(app.prompt().boxTexts());
        // Nothing of the damaged file was written back.
        EXPECT_EQ(QFileInfo(path).size(),
                  QFileInfo(TestPaths::data(QStringLiteral("damaged/") + c.file)).size());
    }
}

TEST_F(ProjectRefusalTest, ADamagedProjectOnTheCommandLineIsRefusedAndTheProgramStartsEmpty)
{
    const QString project = copyOf(QStringLiteral("damaged/count-more.prj"));
    ComposedApp app({project});
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    ASSERT_NE(app.frame(), nullptr);
    EXPECT_TRUE(app.frame()->isVisible());
    EXPECT_EQ(openProjects(app), 0);
    // Its refusal alone: no second message that the command line failed.
    ASSERT_EQ(app.prompt().boxes.size(), 1) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(app.prompt().boxes.first().text.contains(QLatin1String("count-more.prj")))
        << qPrintable(app.prompt().boxTexts());
    // The user goes on with another project.
    EXPECT_NE(app.open(copyOf(QStringLiteral("damaged/good.prj"))), nullptr)
        << qPrintable(app.prompt().boxTexts());
}

TEST_F(ProjectRefusalTest, ALockCopiedWithItsFolderIsStaleAndTakenOver)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    // The original is held by a running process; its folder is copied, lock
    // and all.
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const QString original = copyOf(QStringLiteral("damaged/good.prj"), QStringLiteral("original"));
    writeLock(original, holder.processId(), original);
    const QString copy = copyOf(QStringLiteral("damaged/good.prj"), QStringLiteral("copy"));
    ASSERT_TRUE(QFile::copy(FileLock::lockFilePath(original), FileLock::lockFilePath(copy)));

    CProjDoc *doc = app.open(copy);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
    doc->OnCloseDocument();

    // A lock whose process has ended is taken over as well.
    holder.kill();
    holder.waitForFinished();
    doc = app.open(original);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_TRUE(app.prompt().boxes.isEmpty()) << qPrintable(app.prompt().boxTexts());
}

TEST_F(ProjectRefusalTest, WhatAnEndedProcessLeftHalfMadeIsRemovedOnceTheProjectIsReadWhole)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    // A process has its id only while it runs: taken once it started.
    QProcess ended;
    ended.start(QStringLiteral("true"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 deadPid = ended.processId();
    ASSERT_GT(deadPid, 0);
    ASSERT_TRUE(ended.waitForFinished());
    QProcess live;
    live.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(live.waitForStarted());

    const QString project = copyOf(QStringLiteral("damaged/good.prj"));
    const QDir folder = QFileInfo(project).dir();
    const QString name = QFileInfo(project).fileName();
    const auto make = [&](const QString &file, const QByteArray &bytes) {
        QFile out(folder.filePath(file));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly)) << qPrintable(file);
        out.write(bytes);
    };
    const QByteArray whole = [&] {
        QFile in(project);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }();
    // The user's own copy, made before the ended process took the project.
    make(name + QStringLiteral(".Older1"), whole);
    // The ended process held the project, and was killed in its save
    // between naming the copy and its rename, and while another lock of
    // that folder was being written; beside them the user's copies, and a
    // lock file still being written by a live process.
    QThread::msleep(50);
    writeLock(project, deadPid, project);
    QThread::msleep(50);
    const QStringList left = {name + QStringLiteral(".aZ3kQ9"),
                              QStringLiteral(".other.prj.lock.%1.new").arg(deadPid),
                              QStringLiteral(".%1.lock.%2.new").arg(name).arg(deadPid)};
    make(left[0], whole);
    make(left[1], QByteArray::number(deadPid) + '\n' + QSysInfo::machineHostName().toUtf8()
                      + "\n/elsewhere/other.prj\n");
    make(left[2], QByteArray());
    {
        // Cut short two minutes ago.
        QFile cut(folder.filePath(left[2]));
        ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
        ASSERT_TRUE(cut.setFileTime(QDateTime::currentDateTime().addSecs(-120),
                                    QFileDevice::FileModificationTime));
    }
    const QStringList kept = {name + QStringLiteral(".backup"), name + QStringLiteral(".Backup"),
                              QStringLiteral(".other.prj.lock.%1.new").arg(live.processId())};
    make(kept[0], whole);
    make(kept[1], whole);
    make(kept[2], QByteArray::number(live.processId()) + '\n');

    CProjDoc *doc = app.open(project);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_FALSE(doc->IsReadOnly());
    for (const QString &file : left)
        EXPECT_FALSE(folder.exists(file)) << qPrintable(file);
    for (const QString &file : kept)
        EXPECT_TRUE(folder.exists(file)) << qPrintable(file);
    EXPECT_TRUE(folder.exists(name + QStringLiteral(".Older1")))
        << "made before the ended process took the project";
    doc->OnCloseDocument();
    live.kill();
    live.waitForFinished();
}

TEST_F(ProjectRefusalTest, ALiveLockAsksAndNoKeepsTheProgramRunning)
{
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const QString project = copyOf(QStringLiteral("damaged/good.prj"));
    writeLock(project, holder.processId(), project);

    // No on the command line's project: nothing opens, the start succeeds.
    // (The answer must be scripted before start-up, so the program is
    // started here as main() starts it, not through the fixture.)
    {
        ShellTest::clearSettings();
        ScriptedPrompt prompt;
        prompt.boxAnswers = {MsgBox::IdNo};
        CZunApp program;
        EXPECT_TRUE(program.InitInstance({QStringLiteral("kalvenorium"), project}));
        ASSERT_EQ(prompt.boxes.size(), 1) << qPrintable(prompt.boxTexts());
        EXPECT_TRUE(prompt.boxes.first().text.contains(QLatin1String("locked by another user")));
        EXPECT_TRUE(program.mainTemplate()->documents().isEmpty());
        EXPECT_TRUE(program.mainFrame() && program.mainFrame()->isVisible());
        program.ExitInstance();
        ShellTest::clearSettings();
    }

    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    // Yes opens it read-only; the lock stays the holder's.
    app.prompt().boxAnswers = {MsgBox::IdYes};
    CProjDoc *doc = app.open(project);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(app.prompt().boxes.size(), 1);
    doc->OnCloseDocument();
    EXPECT_TRUE(FileLock::isHeld(project));
    holder.kill();
    holder.waitForFinished();
}

} // namespace
