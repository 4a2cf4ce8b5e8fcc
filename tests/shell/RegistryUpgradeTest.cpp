// The settings set-up of a new product version (CZunApp::UpgradeRegistry).
#include "CZunApp.h"

#include "ShellTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Each test seeds the settings and the two program folders, calls UpgradeRegistry on a CZunApp
// that is never started, and reads back three results: the first recent file, the toolbar layout
// and the stored product version. The stored version decides whether the layout survives, and each
// upgrade replaces it, so a second call can act differently from the first. Settings and
// ProgramFolders are shared by the process, which is why they are set again for every test.
const QString Machine = QStringLiteral("LocalMachine\\Settings");

class RegistryUpgradeTest : public ::testing::Test
{
protected:
    // Settings are cleared first, as earlier tests may have left some. If the temporary folder is
    // invalid, the fatal assertion keeps the test body from running.
    void SetUp() override
    {
        ShellTest::clearSettings();
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("home"));
        m_projects = m_dir.filePath(QStringLiteral("projects"));
        QDir().mkpath(m_home);
        QDir().mkpath(m_projects);
        ProgramFolders::setHome(m_home);
        ProgramFolders::setProjects(m_projects);
        Settings::WriteProfileInt(QStringLiteral("BarSettings-Bar0"), QStringLiteral("Visible"), 1);
        Settings::WriteProfileInt(QStringLiteral("BarSettings-Bar11"), QStringLiteral("Visible"),
                                  1);
        Settings::WriteProfileInt(QStringLiteral("BarSettings-Summary"), QStringLiteral("Bars"), 3);
    }
    void TearDown() override { ShellTest::clearSettings(); }

    // True only while all three entries seeded in SetUp exist; losing one is enough to make it
    // false.
    bool barLayoutKept() const
    {
        return Settings::ProfileEntryExists(QStringLiteral("BarSettings-Bar0"),
                                            QStringLiteral("Visible"))
               && Settings::ProfileEntryExists(QStringLiteral("BarSettings-Bar11"),
                                               QStringLiteral("Visible"))
               && Settings::ProfileEntryExists(QStringLiteral("BarSettings-Summary"),
                                               QStringLiteral("Bars"));
    }
    QString file1() const
    {
        return Settings::GetProfileString(QStringLiteral("Recent File List"),
                                          QStringLiteral("File1"));
    }

    // Declared first and so destroyed last: the folders on disk outlast m_app.
    QTemporaryDir m_dir;
    QString m_home;
    QString m_projects;
    CZunApp m_app;
};
} // namespace

TEST_F(RegistryUpgradeTest, FirstStartOffersTheDemoProjectAndDropsOldLayouts)
{
    const QString demo = m_home + QStringLiteral("/DemoComp/DemoComp.prj");
    ASSERT_TRUE(ShellTest::touch(demo));
    // Both folders hold a demo, so the result shows which of them wins.
    ASSERT_TRUE(ShellTest::touch(m_projects + QStringLiteral("/DemoComp/DemoComp.prj")));
    m_app.UpgradeRegistry();
    EXPECT_EQ(file1(), demo); // the home folder's, first
    // No version was stored, and the layout is dropped as it is for version 3.
    EXPECT_FALSE(barLayoutKept());
    EXPECT_EQ(Settings::GetProfileString(Machine, QStringLiteral("ProductVersion")),
              QStringLiteral("3.5.0.0"));
}

TEST_F(RegistryUpgradeTest, DemoProjectUnderTheProjectsFolderOrNone)
{
    m_app.UpgradeRegistry();
    EXPECT_TRUE(file1().isEmpty());
    const QString demo = m_projects + QStringLiteral("/DemoComp/DemoComp.prj");
    ASSERT_TRUE(ShellTest::touch(demo));
    // The demo is still offered on a second call, because File1 was left empty by the first.
    m_app.UpgradeRegistry();
    EXPECT_EQ(file1(), demo);
}

TEST_F(RegistryUpgradeTest, ARecentProjectIsKept)
{
    // A demo is there to be offered, so only the existing File1 entry can keep it out of the list.
    ASSERT_TRUE(ShellTest::touch(m_home + QStringLiteral("/DemoComp/DemoComp.prj")));
    Settings::WriteProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"),
                                 QStringLiteral("/p/mine.prj"));
    m_app.UpgradeRegistry();
    EXPECT_EQ(file1(), QStringLiteral("/p/mine.prj"));
}

TEST_F(RegistryUpgradeTest, LayoutsOfVersionTwoAreKept)
{
    Settings::WriteProfileString(Machine, QStringLiteral("ProductVersion"),
                                 QStringLiteral("2.10.00.0000"));
    m_app.UpgradeRegistry();
    EXPECT_TRUE(barLayoutKept());
    EXPECT_EQ(Settings::GetProfileString(Machine, QStringLiteral("ProductVersion")),
              QStringLiteral("3.5.0.0"));

    // Version 3, the running one included, drops them.
    m_app.UpgradeRegistry();
    EXPECT_FALSE(barLayoutKept());
}

TEST_F(RegistryUpgradeTest, AVersionInTheUserProfileIsUsedAndItsOldKeyRemoved)
{
    // The machine section holds no version here. Without any version the layout would be dropped,
    // so its survival shows that 2.50 was read from the user's section.
    Settings::WriteProfileString(QStringLiteral("Settings"), QStringLiteral("ProductVersion"),
                                 QStringLiteral("2.50.00.0000"));
    // An entry in a section that is itself called ProductVersion, separate from the value of that
    // name under Settings; the upgrade must remove it.
    Settings::WriteProfileString(QStringLiteral("ProductVersion"), QStringLiteral("Stray"),
                                 QStringLiteral("x"));
    m_app.UpgradeRegistry();
    EXPECT_TRUE(barLayoutKept());
    EXPECT_FALSE(
        Settings::ProfileEntryExists(QStringLiteral("ProductVersion"), QStringLiteral("Stray")));
    EXPECT_EQ(Settings::GetProfileString(Machine, QStringLiteral("ProductVersion")),
              QStringLiteral("3.5.0.0"));
}
