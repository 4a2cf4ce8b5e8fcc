// The new-site dialog: its checks in order, the root folder it chooses and the
// output folders it makes.
#include "CDlgNewSite.h"

#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include <ModelState.h>

#include <NumberedMessages.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Drives the new-site dialog without a user: it gets a name and a folder, is initialised, changed
// through its controls and closed with OnOK. The create flag decides the root. Set, the root is
// the chosen folder plus the new folder's name, and three output folders are made in it; cleared,
// the root is the chosen folder itself and nothing is made. A failed check leaves a pending
// message, while a folder that cannot be made shows a box, which m_prompt collects. The message
// state is shared between tests, so it is reset before and after each one.
class NewSiteTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The shipped catalogue: the checks' texts are its messages 107 and 110.
        ASSERT_TRUE(LoadMsgFile(TestPaths::binDir() + QStringLiteral("/DictMsg.en"),
                                ModelState::ProgramVersion, false));
        ResetMsg();
    }
    void TearDown() override
    {
        CloseMsgFile();
        ResetMsg();
        // A failed test keeps its temporary folder, so what the dialog made can still be looked
        // at.
        m_dir.setAutoRemove(!HasFailure());
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }
    static bool hasOutputFolders(const QString &root)
    {
        // isDir() is false for a plain file, so a file in a folder's place counts as missing.
        return QFileInfo(root + QStringLiteral("/html_gen")).isDir()
               && QFileInfo(root + QStringLiteral("/xml_gen")).isDir()
               && QFileInfo(root + QStringLiteral("/img_gen")).isDir();
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(NewSiteTest, ANewRootIsMadeWithItsOutputFolders)
{
    CDlgNewSite dialog(nullptr, QStringLiteral("Site1"), m_dir.path(), true);
    // Comes before the controls are read or changed, here and in the other tests that work on them
    // directly.
    dialog.ensureInitialized();
    EXPECT_TRUE(dialog.createCheck()->isChecked()); // the root does not exist yet
    EXPECT_EQ(dialog.newFolderEdit()->text(), QStringLiteral("Site1"));
    EXPECT_EQ(dialog.folderLabel()->text(),
              QStringLiteral("Folder where the new root-folder should be created:"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.siteFolder(), path(QStringLiteral("Site1")));
    EXPECT_TRUE(hasOutputFolders(dialog.siteFolder()));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());

    // Again on the same root: it exists, so the flag starts cleared and the
    // chosen folder itself is the root.
    CDlgNewSite again(nullptr, QStringLiteral("Site1"), m_dir.path(), true);
    again.ensureInitialized();
    EXPECT_FALSE(again.createCheck()->isChecked());
    EXPECT_FALSE(again.newFolderEdit()->isEnabled());
    EXPECT_EQ(again.folderLabel()->text(), QStringLiteral("Existing root-folder of the new site:"));
    again.createCheck()->setChecked(true); // the toggle follows the box
    EXPECT_TRUE(again.newFolderEdit()->isEnabled());
    // Set over a root that holds its folders already: nothing made, nothing said.
    again.OnOK();
    EXPECT_EQ(again.result(), QDialog::Accepted);
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

TEST_F(NewSiteTest, WithoutTheFlagTheChosenFolderIsTheRoot)
{
    const QString existing = path(QStringLiteral("www"));
    ASSERT_TRUE(QDir().mkpath(existing));
    CDlgNewSite dialog(nullptr, QStringLiteral("Intranet"), existing, true,
                       QStringLiteral("unused"));
    dialog.ensureInitialized();
    // The folder www/unused does not exist, so the flag starts set; it has to be cleared to make
    // www itself the root.
    dialog.createCheck()->setChecked(false);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.siteFolder(), existing);
    EXPECT_FALSE(QFileInfo::exists(existing + QStringLiteral("/unused")));
    EXPECT_FALSE(QFileInfo::exists(existing + QStringLiteral("/html_gen"))); // nothing made
}

TEST_F(NewSiteTest, ChecksRunInOrderAndKeepTheDialogOpen)
{
    struct Case
    {
        QString name;
        QString folder;
        QString newFolder;
        uint32_t message;
        QString text;
    };
    // Each row passes the checks that come before the one it names. The third also leaves the new
    // folder's name empty and still expects 110, which shows that the folder's existence is
    // checked before that name.
    const Case cases[] = {
        {QString(), m_dir.path(), QStringLiteral("n"), 107, QStringLiteral(" 'New site name'")},
        {QStringLiteral("S"), QString(), QStringLiteral("n"), 107, QStringLiteral(" 'Folder'")},
        {QStringLiteral("S"), path(QStringLiteral("missing")), QString(), 110,
         path(QStringLiteral("missing"))},
        {QStringLiteral("S"), m_dir.path(), QString(), 107,
         QStringLiteral(" 'Name of the new folder'")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        CDlgNewSite dialog(nullptr, QStringLiteral("x"), m_dir.path(), true);
        dialog.ensureInitialized();
        dialog.nameEdit()->setText(c.name);
        dialog.folderEdit()->setText(c.folder);
        dialog.newFolderEdit()->setText(c.newFolder);
        dialog.createCheck()->setChecked(true);
        // Without this a message left by the row before could satisfy the checks below.
        ResetMsg();
        EXPECT_FALSE(dialog.CheckInput());
        EXPECT_EQ(PendingMsgNumber(), c.message);
        // The catalogue's wording surrounds the inserted text, so the test searches for it and
        // does not compare the whole message.
        EXPECT_TRUE(PendingMsgText().contains(c.text)) << PendingMsgText().toStdString();
        dialog.OnOK();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
}

TEST_F(NewSiteTest, WithoutShowingTheCallersValuesAreTaken)
{
    // The caller's folder need not exist yet: the root and its folders are made.
    const QString sites = path(QStringLiteral("Project1/sites"));
    CDlgNewSite dialog(nullptr, QStringLiteral("Site1"), sites, false);
    // With the last constructor argument false, Run() accepts with the values it was given. The
    // root does not exist yet, so it becomes the given folder plus the site's name.
    EXPECT_EQ(dialog.Run(), QDialog::Accepted);
    EXPECT_EQ(dialog.m_siteName, QStringLiteral("Site1"));
    EXPECT_EQ(dialog.siteFolder(), sites + QStringLiteral("/Site1"));
    EXPECT_TRUE(hasOutputFolders(dialog.siteFolder()));

    // The same through the document's prompt.
    QString name = QStringLiteral("Site2");
    QString folder = sites;
    // The folder goes in as the parent and comes out as the root: sites becomes sites/Site2. The
    // caller must not pass the returned value on as a parent again.
    EXPECT_TRUE(CDlgNewSite::AskNewSite(nullptr, false, &name, &folder));
    EXPECT_EQ(name, QStringLiteral("Site2"));
    EXPECT_EQ(folder, sites + QStringLiteral("/Site2"));
    EXPECT_TRUE(hasOutputFolders(folder));
}

TEST_F(NewSiteTest, AFolderThatCannotBeMadeIsReportedAndTheRestNotTried)
{
    // A file where the root's first output folder should go.
    const QString root = path(QStringLiteral("Site1"));
    ASSERT_TRUE(QDir().mkpath(root));
    QFile blocker(root + QStringLiteral("/html_gen"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    EXPECT_FALSE(CDlgNewSite::CreateSiteFolders(root));
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(m_prompt.boxes.first().text,
              QStringLiteral("Can't create folder %1!").arg(root + QStringLiteral("/html_gen")));
    // html_gen is tried first, so a missing xml_gen shows that the work stopped at the first
    // failure.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/xml_gen")));

    // In the dialog the failure keeps it open.
    CDlgNewSite dialog(nullptr, QStringLiteral("Site2"), m_dir.path(), true,
                       QStringLiteral("Site1"));
    dialog.ensureInitialized();
    // The root Site1 exists, so the flag starts cleared. Left that way, OnOK would make no folders
    // and never meet the blocking file; set, it makes Site1 the root and runs into it.
    dialog.createCheck()->setChecked(true);
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
}
