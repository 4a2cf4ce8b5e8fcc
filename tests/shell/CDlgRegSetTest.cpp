/*
 * Checks the dialog that finds, shows and stores the program's folders. The folders come from
 * fields already set, then from the settings, then from the path of the program, and CheckFolders
 * reports those that don't exist. OK validates the edited values and writes them with a history of
 * earlier ones. The tests work on a temporary folder tree and on settings that are cleared before
 * and after each test.
 */
#include "CDlgRegSet.h"

#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
const QString Section = QStringLiteral("Settings");

class CDlgRegSetTest : public ::testing::Test
{
protected:
    // Creates the home folder with bin but without Template. Tests that need a complete
    // installation add Template themselves, the others rely on it being absent.
    void SetUp() override
    {
        ShellTest::clearSettings();
        ASSERT_TRUE(m_dir.isValid());
        m_home = m_dir.filePath(QStringLiteral("Prog"));
        QDir().mkpath(m_home + QStringLiteral("/bin"));
    }
    void TearDown() override { ShellTest::clearSettings(); }

    // The program file itself is never created. Only its place counts, as the home folder is the
    // one above bin.
    QString module() const { return m_home + QStringLiteral("/bin/kalvenorium"); }

    QTemporaryDir m_dir;
    QString m_home;
};

// Reads the entry and its four numbered history slots in order. Empty values are cut from the end
// only, so a gap between two filled slots shows up as an empty string in a comparison.
QStringList stored(const QString &entry)
{
    QStringList list{Settings::GetProfileString(Section, entry)};
    for (int n = 1; n <= 4; ++n)
        list.append(
            Settings::GetProfileString(Section, QStringLiteral("%1_Folder%2").arg(entry).arg(n)));
    while (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}
} // namespace

TEST_F(CDlgRegSetTest, FirstStartDerivesTheFoldersFromHome)
{
    // With no settings and no fields set, everything follows from the module path:
    // Prog/bin/kalvenorium gives Prog as home and project folder, Prog/bin for the dictionary and
    // Prog/Template for the templates.
    CDlgRegSet dialog;
    dialog.setModulePath(module());
    QString warning;
    // No template folder yet: reported, the others are fine.
    EXPECT_TRUE(dialog.CheckFolders(warning));
    EXPECT_EQ(warning, QStringLiteral("Application Template folder does not exist!"));
    EXPECT_EQ(dialog.m_homeFolder, m_home);
    EXPECT_EQ(dialog.m_dictFolder, m_home + QStringLiteral("/bin"));
    EXPECT_EQ(dialog.m_templFolder, m_home + QStringLiteral("/Template"));
    EXPECT_EQ(dialog.m_projFolder, m_home);
    EXPECT_TRUE(dialog.m_checkDone);

    QDir().mkpath(m_home + QStringLiteral("/Template"));
    // A new dialog, because the first one has its fields filled and its check marked as done.
    CDlgRegSet again;
    again.setModulePath(module());
    warning.clear();
    // The return value is true when a folder is missing, so false is the good outcome.
    EXPECT_FALSE(again.CheckFolders(warning));
    EXPECT_TRUE(warning.isEmpty());
}

TEST_F(CDlgRegSetTest, MissingFoldersAreAllNamedInOrder)
{
    Settings::WriteProfileString(Section, QStringLiteral("DirDictDef"),
                                 m_dir.filePath(QStringLiteral("nodict")));
    Settings::WriteProfileString(Section, QStringLiteral("DirProjData"),
                                 m_dir.filePath(QStringLiteral("noproj")));
    CDlgRegSet dialog;
    dialog.setModulePath(module());
    // Set before CheckFolders, which fills only what is still open. All three folders are missing
    // now, each from a different source or entry.
    dialog.m_templFolder =
        m_dir.filePath(QStringLiteral("notempl")); // a field wins over the setting
    QString warning;
    EXPECT_TRUE(dialog.CheckFolders(warning));
    // The messages are joined with a semicolon in a fixed order: dictionary, template, project.
    EXPECT_EQ(warning, QStringLiteral("Dictionary Definition folder does not exist!; Application "
                                      "Template folder does not exist!; Project Home folder does "
                                      "not exist!"));
    EXPECT_EQ(dialog.m_dictFolder, m_dir.filePath(QStringLiteral("nodict")));
    EXPECT_EQ(dialog.m_templFolder, m_dir.filePath(QStringLiteral("notempl")));
}

TEST_F(CDlgRegSetTest, HistoryKeepsEarlierValuesMostRecentFirst)
{
    const QString entry = QStringLiteral("DirProjData");
    // Starts with /c/P as the current value and /d/p and /e/Q in slots 1 and 2, leaving slots 3
    // and 4 empty.
    Settings::WriteProfileString(Section, entry, QStringLiteral("/c/P"));
    Settings::WriteProfileString(Section, entry + QStringLiteral("_Folder1"),
                                 QStringLiteral("/d/p"));
    Settings::WriteProfileString(Section, entry + QStringLiteral("_Folder2"),
                                 QStringLiteral("/e/Q"));

    // Case matters on Linux: /d/P is another folder than /d/p, and is stored.
    CDlgRegSet::WriteFolderSetting(entry, QStringLiteral("/d/P"));
    // The new value becomes the entry and the earlier ones move down by one: /c/P goes to slot 1,
    // /d/p to 2 and /e/Q to 3.
    EXPECT_EQ(stored(entry), (QStringList{"/d/P", "/c/P", "/d/p", "/e/Q"}));
    // An empty second argument lets the list start with the stored entry. A filled one takes the
    // place of that entry, and the numbered slots follow in both cases.
    EXPECT_EQ(CDlgRegSet::ReadFolderHistory(entry, QString()),
              (QStringList{"/d/P", "/c/P", "/d/p", "/e/Q"}));

    // A value from the history moves to the top and is not doubled.
    CDlgRegSet::WriteFolderSetting(entry, QStringLiteral("/c/P"));
    // /c/P leaves slot 1 for the top, /d/P takes its place there, and /d/p stays in slot 2.
    EXPECT_EQ(stored(entry).mid(0, 3), (QStringList{"/c/P", "/d/P", "/d/p"}));

    // An empty folder is not stored, so the entry keeps its last value.
    CDlgRegSet::WriteFolderSetting(entry, QString());
    EXPECT_EQ(Settings::GetProfileString(Section, entry), QStringLiteral("/c/P"));

    // A current value of the caller comes first; duplicates stay.
    EXPECT_EQ(CDlgRegSet::ReadFolderHistory(entry, QStringLiteral("/d/P")),
              (QStringList{"/d/P", "/d/P", "/d/p", "/e/Q"}));
}

TEST_F(CDlgRegSetTest, FromTheMenuTheDictionaryFolderIsFixed)
{
    QDir().mkpath(m_home + QStringLiteral("/Template"));
    ASSERT_TRUE(ShellTest::touch(m_home + QStringLiteral("/bin/Obj.zun")));
    const QString other = m_dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    // Two writes in a row give the entry a history: Template is the current value and the other
    // folder sits in slot 1.
    CDlgRegSet::WriteFolderSetting(QStringLiteral("DirAppTempl"), other);
    CDlgRegSet::WriteFolderSetting(QStringLiteral("DirAppTempl"),
                                   m_home + QStringLiteral("/Template"));

    CDlgRegSet dialog;
    dialog.setModulePath(module());
    // The fields are filled by hand, as a caller does who already knows the folders.
    // m_dictChangeable is left alone, and that keeps the dictionary folder locked.
    dialog.m_homeFolder = m_home;
    dialog.m_dictFolder = m_home + QStringLiteral("/bin");
    dialog.m_templFolder = m_home + QStringLiteral("/Template");
    dialog.m_projFolder = m_home;
    dialog.ensureInitialized();
    EXPECT_FALSE(dialog.dictCombo()->isEnabled());
    EXPECT_FALSE(dialog.browseButton(CDlgRegSet::IdBrowseDict)->isEnabled());
    // The dialog is never shown, so isVisible would be false for every child. isVisibleTo tells
    // whether the label would appear with its dialog.
    EXPECT_TRUE(dialog.noteLabel()->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.warningLabel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.templCombo()->currentText(), m_home + QStringLiteral("/Template"));
    // The template folder is both the field and the stored entry but is listed once, followed by
    // slot 1.
    ASSERT_EQ(dialog.templCombo()->count(), 2); // the field, then the history
    EXPECT_EQ(dialog.templCombo()->itemText(1), other);

    ScriptedPrompt prompt;
    dialog.templCombo()->setEditText(other);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_EQ(Settings::GetProfileString(Section, QStringLiteral("DirAppTempl")), other);
    EXPECT_EQ(Settings::GetProfileString(Section, QStringLiteral("DirProjData")), m_home);
    // A locked dictionary folder is not written on OK, while the template and project folders are.
    EXPECT_FALSE(Settings::ProfileEntryExists(Section, QStringLiteral("DirDictDef")));
}

TEST_F(CDlgRegSetTest, OkRefusesWhatCannotBeUsed)
{
    QDir().mkpath(m_home + QStringLiteral("/Template"));
    CDlgRegSet dialog;
    dialog.setModulePath(module());
    // Must be set before the controls are initialised, which decides whether the dictionary box
    // can be edited.
    dialog.m_dictChangeable = true;
    QString warning;
    // Called for the fields it fills from the module path. The result is not needed, since all
    // folders exist.
    dialog.CheckFolders(warning);
    dialog.ensureInitialized();
    EXPECT_FALSE(dialog.noteLabel()->isVisibleTo(&dialog));
    EXPECT_TRUE(dialog.dictCombo()->isEnabled());

    ScriptedPrompt prompt;
    // The bin folder lacks the dictionary file.
    dialog.OnOK();
    // Removes the reason for the first refusal, so that the next OK gets as far as the template
    // folder. Each refusal shows one box and leaves the dialog open for another try.
    ASSERT_TRUE(ShellTest::touch(m_home + QStringLiteral("/bin/Obj.zun")));
    dialog.templCombo()->setEditText(QString());
    dialog.OnOK();
    dialog.templCombo()->setEditText(m_dir.filePath(QStringLiteral("gone")));
    dialog.OnOK();
    ASSERT_EQ(prompt.boxes.size(), 3);
    EXPECT_EQ(prompt.boxes.at(0).text,
              QStringLiteral("The Kalvenorium Dictionary-file (Obj.zun) could "
                             "not be found in the Dictionary Definition Folder!"));
    EXPECT_EQ(prompt.boxes.at(1).text, QStringLiteral("Field is required!"));
    EXPECT_EQ(prompt.boxes.at(2).text, QStringLiteral("The Folder does not exist!"));
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    // A refused OK stores nothing.
    EXPECT_TRUE(Settings::GetProfileString(Section, QStringLiteral("DirDictDef")).isEmpty());

    dialog.templCombo()->setEditText(m_home + QStringLiteral("/Template"));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Settings::GetProfileString(Section, QStringLiteral("DirDictDef")),
              m_home + QStringLiteral("/bin"));
}

TEST_F(CDlgRegSetTest, BrowsingTakesTheChosenFolder)
{
    CDlgRegSet dialog;
    dialog.setModulePath(module());
    dialog.m_dictChangeable = true;
    // CheckFolders was not called here, so the initialisation has to run the check itself for the
    // warning to appear.
    dialog.ensureInitialized();
    EXPECT_TRUE(dialog.warningLabel()->isVisibleTo(&dialog));
    EXPECT_EQ(dialog.warningLabel()->text(),
              QStringLiteral("Warning: Application Template folder does not exist!"));

    const QString chosen = m_dir.filePath(QStringLiteral("chosen"));
    QDir().mkpath(chosen);
    ScriptedPrompt prompt;
    // One answer for each browse call below; the empty string stands for a cancelled selection.
    prompt.fileAnswers = {chosen, QString()};
    dialog.OnBrowseTemplFolder();
    // The choice reaches the member and the edit box together, without waiting for OK.
    EXPECT_EQ(dialog.m_templFolder, chosen);
    EXPECT_EQ(dialog.templCombo()->currentText(), chosen);
    // Cancelled: the field stays.
    dialog.OnBrowseProjFolder();
    EXPECT_EQ(dialog.m_projFolder, m_home);
}
