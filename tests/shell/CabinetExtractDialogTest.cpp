// The extraction dialog's checks and the commands that unpack the shipped
// templates and demonstration project.
#include "CDlgExtract.h"
#include "CZunApp.h"

#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"
#include "TestPaths.h"

#include <Cabinet.h>
#include <NumberedMessages.h>
#include <Prompt.h>

#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Compared word for word with the box's text, so a change of the dialog's wording has to be made
// here too.
const QString Overwrite = QStringLiteral("There are files present in the destination-folder; "
                                         "files with the same name will be overwritten! Continue?");

// Every test starts from an empty dest folder and a cab/x.Cab that exists but is no readable
// cabinet: enough for the dialog's checks, and the way to a failing extraction later.
class CabinetExtractDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(ShellTest::touch(path("cab/x.Cab")));
        ASSERT_TRUE(QDir().mkpath(path("dest")));
    }
    // After a failure the folder stays on disk to be looked at; otherwise it goes with m_dir.
    void TearDown() override { m_dir.setAutoRemove(!HasFailure()); }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    // Each call builds a fresh dialog. The texts are set after ensureInitialized, so the places it
    // fills in by itself can't replace them. Scripted answers are left alone, so a test sets
    // boxAnswers before calling.
    bool check(const QString &source, const QString &destination)
    {
        CDlgExtract dialog;
        dialog.ensureInitialized();
        dialog.sourceEdit()->setText(source);
        dialog.destinationEdit()->setText(destination);
        m_prompt.boxes.clear();
        return dialog.CheckInput();
    }
    // With no box shown this is empty, so a missing message fails the comparison instead of
    // reading from an empty list.
    QString lastBox() const
    {
        return m_prompt.boxes.isEmpty() ? QString() : m_prompt.boxes.last().text;
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};
} // namespace

TEST_F(CabinetExtractDialogTest, SourceAndDestinationMustExist)
{
    struct Case
    {
        QString source;
        QString destination;
        QString message;
    };
    // Each row spoils one field and keeps the other valid, so the message can only come from the
    // check meant. The dest folder is still empty here, which keeps the overwrite question out of
    // it.
    const Case cases[] = {
        {QString(), path("dest"), QStringLiteral("Field is required!")},
        {path("cab/none.Cab"), path("dest"), QStringLiteral("The File does not exist!")},
        {path("cab"), path("dest"), QStringLiteral("The File does not exist!")}, // a folder
        {path("cab/x.Cab"), QString(), QStringLiteral("Field is required!")},
        {path("cab/x.Cab"), path("nowhere"), QStringLiteral("The Folder does not exist!")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        EXPECT_FALSE(check(c.source, c.destination));
        EXPECT_EQ(lastBox(), c.message);
    }
    // An empty folder, or one with hidden entries only, is not asked about.
    ASSERT_TRUE(ShellTest::touch(path("dest/.hidden")));
    EXPECT_TRUE(check(path("cab/x.Cab"), path("dest")));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
}

TEST_F(CabinetExtractDialogTest, AFolderWithFilesAsksBeforeOverwriting)
{
    ASSERT_TRUE(ShellTest::touch(path("dest/Demo.prj")));
    m_prompt.boxAnswers = {MsgBox::IdNo};
    EXPECT_FALSE(check(path("cab/x.Cab"), path("dest")));
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(lastBox(), Overwrite);
    EXPECT_EQ(m_prompt.boxes.last().style, unsigned(MsgBox::YesNo | MsgBox::IconInformation));
    // The check itself removed nothing, so the same question comes up again and only the answer
    // differs.
    m_prompt.boxAnswers = {MsgBox::IdYes};
    EXPECT_TRUE(check(path("cab/x.Cab"), path("dest")));
}

TEST_F(CabinetExtractDialogTest, TheCommandsUnpackTheShippedCabinets)
{
    ShellTest::clearSettings();
    CZunApp app;
    ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")}));

    // The dialog comes filled with the shipped cabinet and its usual place.
    QString source;
    QString destination;
    // Runs in place of the user for both calls below. The proposed places are read first, then the
    // destination is turned to the temporary folder so that nothing is unpacked into the user's
    // own folders.
    ShellTest::ScopedRunner runner([&](QDialog &d) {
        auto &dialog = static_cast<CDlgExtract &>(d);
        source = dialog.sourceEdit()->text();
        destination = dialog.destinationEdit()->text();
        dialog.destinationEdit()->setText(path("dest"));
        dialog.OnOK();
        return dialog.result();
    });
    // True unpacks the demonstration project, false the templates, as the two source paths show.
    ASSERT_TRUE(app.ExtractShipped(true)) << lastBox().toStdString();
    EXPECT_EQ(source, TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"));
    EXPECT_EQ(destination, app.homeFolder() + QStringLiteral("/DemoComp"));
    EXPECT_TRUE(QFileInfo(path("dest/DemoComp.prj")).isFile());

    EXPECT_TRUE(app.ExtractShipped(false)) << lastBox().toStdString();
    EXPECT_EQ(source, TestPaths::binDir() + QStringLiteral("/Template.Cab"));
    EXPECT_EQ(destination, app.templateFolder());

    // A cabinet that cannot be read: message 154 with the description.
    ShellTest::ScopedRunner broken([&](QDialog &d) {
        auto &dialog = static_cast<CDlgExtract &>(d);
        // The file exists, so it passes the dialog's checks and fails only when it is read.
        dialog.sourceEdit()->setText(path("cab/x.Cab"));
        dialog.destinationEdit()->setText(path("dest"));
        // The folder holds the demo's files by now; without a Yes the overwrite question could end
        // the dialog before the extraction is tried.
        m_prompt.boxAnswers = {MsgBox::IdYes};
        dialog.OnOK();
        return dialog.result();
    });
    m_prompt.boxes.clear();
    EXPECT_FALSE(app.ExtractShipped(true));
    EXPECT_EQ(PendingMsgNumber(), 154u);
    // Only the fixed start and end are compared, since the description between them comes from the
    // failed extraction.
    EXPECT_TRUE(PendingMsgText().startsWith(QStringLiteral("Error extracting DemoComp files: ")))
        << PendingMsgText().toStdString();
    EXPECT_TRUE(PendingMsgText().endsWith(QLatin1Char('!')));

    // Cancel unpacks nothing.
    ShellTest::ScopedRunner cancel([&](QDialog &) { return int(QDialog::Rejected); });
    // The runner made last is the one in force, so this call meets the cancel and not the broken
    // cabinet.
    EXPECT_FALSE(app.ExtractShipped(true));
    app.ExitInstance();
    ShellTest::clearSettings();
}
