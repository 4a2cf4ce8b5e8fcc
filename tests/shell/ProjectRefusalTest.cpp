// Projects that cannot, or need not, be opened as they are: damaged files are
// refused with a message naming what was found, a lock left in a copied
// folder or by an ended process is taken over, and a live lock asks, where
// No opens nothing and leaves the program running.
#include "CZunApp.h"

#include "CTreeDocTemplate.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <CProjDoc.h>

#include <FileLock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

class ProjectRefusalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ShellTest::clearSettings();
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        if (m_started)
            m_app.ExitInstance();
        ShellTest::clearSettings();
    }
    bool start(const QStringList &arguments = {QStringLiteral("kalvenorium")})
    {
        m_started = true;
        return m_app.InitInstance(arguments);
    }
    int openProjects() const { return int(m_app.mainTemplate()->documents().size()); }
    // A copy of a fixture in the test's own folder.
    QString copyOf(const QString &fixture, const QString &folder = QStringLiteral("p"))
    {
        QDir().mkpath(m_dir.filePath(folder));
        const QString target = m_dir.filePath(folder + QLatin1Char('/') + QFileInfo(fixture).fileName());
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

    ScriptedPrompt m_prompt;
    CZunApp m_app;
    bool m_started = false;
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
    ASSERT_TRUE(start());
    // The undamaged original opens, with all its objects.
    const QString good = copyOf(QStringLiteral("damaged/good.prj"));
    auto *doc = dynamic_cast<CProjDoc *>(m_app.OpenDocumentFile(good));
    ASSERT_NE(doc, nullptr);
    const size_t objects = doc->GetObjList().size();
    EXPECT_GT(objects, 10u);
    doc->OnCloseDocument();
    ASSERT_TRUE(m_prompt.boxes.isEmpty());

    const std::vector<DamagedCase> cases = damagedCases();
    ASSERT_GE(cases.size(), 8u);
    for (const DamagedCase &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        m_prompt.boxes.clear();
        const QString path = copyOf(QStringLiteral("damaged/") + c.file);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(m_app.OpenDocumentFile(path), nullptr);
        EXPECT_EQ(openProjects(), 0);
        QStringList texts;
        for (const ScriptedPrompt::Box &box : m_prompt.boxes)
            texts << box.text;
        EXPECT_TRUE(texts.join(QLatin1Char('\n')).contains(c.finding))
            << texts.join(QLatin1Char('\n')).toStdString();
        // Nothing of the damaged file was written back.
        EXPECT_EQ(QFileInfo(path).size(), QFileInfo(TestPaths::data(QStringLiteral("damaged/") + c.file)).size());
    }
}

TEST_F(ProjectRefusalTest, ALockCopiedWithItsFolderIsStaleAndTakenOver)
{
    ASSERT_TRUE(start());
    // The original is held by a running process; its folder is copied, lock
    // and all.
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const QString original = copyOf(QStringLiteral("damaged/good.prj"), QStringLiteral("original"));
    writeLock(original, holder.processId(), original);
    const QString copy = copyOf(QStringLiteral("damaged/good.prj"), QStringLiteral("copy"));
    ASSERT_TRUE(QFile::copy(FileLock::lockFilePath(original), FileLock::lockFilePath(copy)));

    auto *doc = dynamic_cast<CProjDoc *>(m_app.OpenDocumentFile(copy));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    doc->OnCloseDocument();

    // A lock whose process has ended is taken over as well.
    holder.kill();
    holder.waitForFinished();
    doc = dynamic_cast<CProjDoc *>(m_app.OpenDocumentFile(original));
    ASSERT_NE(doc, nullptr);
    EXPECT_FALSE(doc->IsReadOnly());
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

TEST_F(ProjectRefusalTest, ALiveLockAsksAndNoKeepsTheProgramRunning)
{
    QProcess holder;
    holder.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    const QString project = copyOf(QStringLiteral("damaged/good.prj"));
    writeLock(project, holder.processId(), project);

    // No on the command line's project: nothing opens, the start succeeds.
    m_prompt.boxAnswers = {MsgBox::IdNo};
    ASSERT_TRUE(start({QStringLiteral("kalvenorium"), project}));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_TRUE(m_prompt.boxes.first().text.contains(QLatin1String("locked by another user")));
    EXPECT_EQ(openProjects(), 0);

    // Yes opens it read-only; the lock stays the holder's.
    m_prompt.boxAnswers = {MsgBox::IdYes};
    auto *doc = dynamic_cast<CProjDoc *>(m_app.OpenDocumentFile(project));
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->IsReadOnly());
    EXPECT_EQ(m_prompt.boxes.size(), 2);
    doc->OnCloseDocument();
    EXPECT_TRUE(FileLock::isHeld(project));
    holder.kill();
    holder.waitForFinished();
}

} // namespace
