// The new-project dialog's checks and default names, and File New from the
// dialog to the project's folder.
#include "CDlgNewProject.h"
#include "CTreeDocTemplate.h"
#include "CZunApp.h"

#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <CObj.h>
#include <CProjDoc.h>
#include <Document.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
const QString NotAllowed =
    QStringLiteral("The new project-name contains characters which are not allowed!");

// The counter outlives the dialogs of one test, as the application's does, and starts at 0 again
// for the next test because each gets a fixture of its own.
class DlgNewProjTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override { m_dir.setAutoRemove(!HasFailure()); }

    // A dialog whose fields hold folder and name after its initialisation.
    bool check(CDlgNewProject &dialog, const QString &folder, const QString &name)
    {
        // Initialising fills in the default folder and name, so it has to come before the texts
        // under test are set.
        dialog.ensureInitialized();
        dialog.folderEdit()->setText(folder);
        dialog.nameEdit()->setText(name);
        // Cleared last, so that lastBox tells only what this check showed.
        m_prompt.boxes.clear();
        return dialog.CheckInput();
    }
    QString lastBox() const
    {
        return m_prompt.boxes.isEmpty() ? QString() : m_prompt.boxes.last().text;
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
    // The dialogs get a pointer to it and change it: the name proposed is one above it, so 0 gives
    // Project1 and 1 gives Project2.
    int m_counter = 0;
};
} // namespace

TEST_F(DlgNewProjTest, DefaultNamesCountUpAndCancelGivesTheNumberBack)
{
    // The second round would propose Project2 if the first cancel had kept its number.
    for (int round = 0; round < 2; ++round) {
        CDlgNewProject dialog(&m_counter, m_dir.path());
        dialog.ensureInitialized();
        EXPECT_EQ(dialog.folderEdit()->text(), m_dir.path());
        EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Project1"));
        dialog.reject(); // Escape and the Cancel button end here too
        EXPECT_EQ(m_counter, 0);
    }
    CDlgNewProject kept(&m_counter, m_dir.path());
    kept.ensureInitialized();
    // The proposed name is accepted untouched, so its number is used up: the counter stays 1 and
    // the next dialog proposes Project2.
    kept.OnOK();
    EXPECT_EQ(kept.result(), QDialog::Accepted);
    EXPECT_EQ(m_counter, 1);
    CDlgNewProject next(&m_counter, m_dir.path());
    next.ensureInitialized();
    EXPECT_EQ(next.nameEdit()->text(), QStringLiteral("Project2"));
}

TEST_F(DlgNewProjTest, NamesThatWouldNotNameOneFolderAreRefused)
{
    struct Case
    {
        QString name;
        bool allowed;
    };
    // A name serves both as the folder and as the file in it, so it has to be a single plain path
    // part. The row with the zero character would be cut to "cut" wherever the name is read as a C
    // string.
    const Case cases[] = {
        {QStringLiteral("Sales 2024"), true}, // blanks are fine
        {QStringLiteral("Übersicht"), true},
        {QStringLiteral("a.b"), false},
        {QStringLiteral("x\\y"), false},
        {QStringLiteral("x/y"), false}, // would nest folders
        {QStringLiteral("/abs"), false},
        {QStringLiteral(".."), false}, // would climb out of the folder
        {QStringLiteral("cut") + QChar(0) + QStringLiteral("short"), false},
        {QString(), false}, // would make "folder/.prj"
        {QStringLiteral("   "), false},
    };
    // The folder is valid in every row, so only the name can bring a refusal.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        CDlgNewProject dialog(&m_counter, m_dir.path());
        EXPECT_EQ(check(dialog, m_dir.path(), c.name), c.allowed);
        // The static rule must agree with the dialog's own check, so that the two can't drift
        // apart.
        EXPECT_EQ(CDlgNewProject::IsAllowedName(c.name), c.allowed);
        if (c.allowed) {
            EXPECT_TRUE(m_prompt.boxes.isEmpty());
            // For "Sales 2024" this is the folder, then Sales 2024/Sales 2024.prj.
            EXPECT_EQ(dialog.projectPath(), m_dir.path() + QLatin1Char('/') + c.name
                                                + QLatin1Char('/') + c.name
                                                + QStringLiteral(".prj"));
        } else {
            EXPECT_EQ(lastBox(), NotAllowed);
            // A refused name leaves no path behind that a caller could go on to use.
            EXPECT_TRUE(dialog.projectPath().isEmpty());
        }
    }
    // Nothing was created by the checks.
    EXPECT_TRUE(QDir(m_dir.path()).isEmpty());
}

TEST_F(DlgNewProjTest, FolderMustExistAndTheProjectMustNot)
{
    CDlgNewProject dialog(&m_counter, m_dir.path());
    // Shown because the last check asks isVisible, which is false for a dialog that was never
    // shown.
    dialog.show();
    EXPECT_FALSE(check(dialog, m_dir.filePath(QStringLiteral("missing")), QStringLiteral("p")));
    EXPECT_EQ(lastBox(), QStringLiteral("Folder does not exist!"));
    // A refusal puts the focus in the field at fault: the folder here, the name when the project
    // exists.
    EXPECT_EQ(dialog.focusWidget(), dialog.folderEdit());

    // Only the project's folder exists: accepted.
    QDir().mkpath(m_dir.filePath(QStringLiteral("p")));
    EXPECT_TRUE(check(dialog, m_dir.path(), QStringLiteral("p")));

    // The project file decides, not its folder: the same name passed above while p was still
    // empty.
    const QString project = m_dir.filePath(QStringLiteral("p/p.prj"));
    ASSERT_TRUE(ShellTest::touch(project));
    EXPECT_FALSE(check(dialog, m_dir.path(), QStringLiteral("p")));
    EXPECT_EQ(lastBox(),
              QStringLiteral("The new project already exists! (") + project + QLatin1Char(')'));
    EXPECT_EQ(dialog.focusWidget(), dialog.nameEdit());
    dialog.OnOK();
    EXPECT_TRUE(dialog.isVisible()); // a refusal keeps the dialog open
}

TEST_F(DlgNewProjTest, BrowseReplacesTheFolderAndKeepsTheName)
{
    CDlgNewProject dialog(&m_counter, m_dir.path());
    dialog.ensureInitialized();
    dialog.nameEdit()->setText(QStringLiteral("Typed"));
    const QString other = m_dir.filePath(QStringLiteral("other"));
    QDir().mkpath(other);
    // One answer for two calls: the first OnBrowse uses it up, and the second finds none left,
    // which counts as a cancelled picker.
    m_prompt.fileAnswers = {other};
    dialog.OnBrowse();
    EXPECT_EQ(dialog.folderEdit()->text(), other);
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("Typed"));
    // A cancelled picker changes nothing.
    dialog.OnBrowse();
    EXPECT_EQ(dialog.folderEdit()->text(), other);
}

TEST_F(DlgNewProjTest, FileNewCreatesTheProjectInAFolderOfItsOwn)
{
    ShellTest::clearSettings();
    CZunApp app;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")}));
    QString typed;
    QStringList asked;
    // File New asks for the project and then for its site. The wrapper answers the site dialog
    // itself, so the cast to CDlgNewProject only ever meets the project dialog.
    const ScriptedPrompt::DialogAnswer accept = ShellTest::acceptingNewSite([&](QDialog &d) {
        auto &dialog = static_cast<CDlgNewProject &>(d);
        dialog.folderEdit()->setText(m_dir.path());
        // The name is read but not changed, so typed holds the proposed default. Later runners
        // call accept again and rely on this.
        typed = dialog.nameEdit()->text();
        dialog.OnOK();
        return dialog.result();
    });
    // Notes each title before answering, which also proves the order: the project first, then its
    // site.
    ShellTest::ScopedRunner runner([&](QDialog &d) {
        asked.append(d.windowTitle());
        return accept(d);
    });
    Document *doc = app.OnFileNew();
    ASSERT_NE(doc, nullptr) << lastBox().toStdString();
    EXPECT_EQ(typed, QStringLiteral("Project1"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("New project"), QStringLiteral("New site")}));
    const QString folder = m_dir.filePath(QStringLiteral("Project1"));
    EXPECT_TRUE(DocManager::samePath(doc->GetPathName(), folder + QStringLiteral("/Project1.prj")));
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/Project1.prj")).isFile());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/datafile")).isDir());
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/sites")).isDir());
    // The project's one site, named and laid out as the new-site dialog made
    // it, and nothing left to save.
    auto *project = dynamic_cast<CProjDoc *>(doc);
    ASSERT_NE(project, nullptr);
    // The site is the only object in a new project.
    ASSERT_EQ(project->GetObjList().size(), 1u);
    const CObj *site = project->GetSite();
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->GetName(), QStringLiteral("Site1"));
    // Attribute 1106 gives the site's folder, expected below the project's own sites folder.
    const QString siteFolder = site->GetAtrValueText(1106);
    EXPECT_TRUE(DocManager::samePath(siteFolder, folder + QStringLiteral("/sites/Site1")))
        << siteFolder.toStdString();
    for (const char *gen : {"html_gen", "xml_gen", "img_gen"})
        EXPECT_TRUE(QFileInfo(siteFolder + QLatin1Char('/') + QLatin1String(gen)).isDir()) << gen;
    EXPECT_FALSE(project->IsModified());
    EXPECT_FALSE(project->HasChangeMark());
    // File Open starts where the new project went.
    EXPECT_EQ(QDir::cleanPath(app.projectsFolder()), QDir::cleanPath(m_dir.path()));

    // The next File New proposes the next number; cancelled, it makes nothing.
    ShellTest::ScopedRunner cancel([&](QDialog &d) {
        typed = static_cast<CDlgNewProject &>(d).nameEdit()->text();
        d.reject();
        return d.result();
    });
    EXPECT_EQ(app.OnFileNew(), nullptr);
    EXPECT_EQ(typed, QStringLiteral("Project2"));
    // The cancelled dialog had proposed number 2 and gave it back, so the counter is at 1 again,
    // for the one project made.
    EXPECT_EQ(app.newProjectCounter(), 1);
    EXPECT_EQ(app.mainTemplate()->documents().size(), 1);

    // Cancelling its site cancels the new project: no folder is left.
    ShellTest::ScopedRunner noSite([&](QDialog &d) {
        // Only the site dialog is cancelled; the project dialog is accepted as before, so the
        // cancel comes after the project's name and folder are settled.
        if (qobject_cast<CDlgNewSite *>(&d)) {
            d.reject();
            return d.result();
        }
        return accept(d);
    });
    EXPECT_EQ(app.OnFileNew(), nullptr);
    // accept has set typed again, so this is the folder of the project just given up, Project2,
    // and not that of the open Project1.
    EXPECT_FALSE(QFileInfo::exists(m_dir.filePath(typed)));
    // The first project is still open, and the cancelled one has left no document in the template.
    EXPECT_EQ(app.mainTemplate()->documents().size(), 1);

    // In a folder that was there before, the folder and what it held stay,
    // and nothing of the cancelled project is left in it.
    const QString kept = m_dir.filePath(QStringLiteral("Kept"));
    // Kept holds a file but no Kept.prj, so the new-project dialog accepts the name.
    ASSERT_TRUE(ShellTest::touch(kept + QStringLiteral("/notes.txt")));
    ShellTest::ScopedRunner noSiteInKept([&](QDialog &d) {
        if (qobject_cast<CDlgNewSite *>(&d)) {
            d.reject();
            return d.result();
        }
        // accept would leave the proposed name in place, so the fields are filled here to hit the
        // existing folder.
        auto &dialog = static_cast<CDlgNewProject &>(d);
        dialog.folderEdit()->setText(m_dir.path());
        dialog.nameEdit()->setText(QStringLiteral("Kept"));
        dialog.OnOK();
        return dialog.result();
    });
    EXPECT_EQ(app.OnFileNew(), nullptr);
    // Lists files and folders alike, so a leftover Kept.prj, datafile or sites would show up
    // beside notes.txt.
    EXPECT_EQ(QDir(kept).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({QStringLiteral("notes.txt")}));
    // The settings are cleared after ExitInstance, so that anything stored on the way out goes
    // too.
    app.ExitInstance();
    ShellTest::clearSettings();
}
