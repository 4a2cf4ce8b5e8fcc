/*
 * Checks how a version number is turned into text and that this text shows up in the read-only
 * field of the opened dialog.
 */
#include "CDlgAbout.h"

#include <DlgItem.h>

#include "ScriptedPrompt.h"

#include <QLineEdit>

#include <gtest/gtest.h>

TEST(CDlgAboutTest, VersionLineReachesItsField)
{
    // The leading 3 is the first part, 05 loses its zero, and the final 1 of 30400001 lands in the
    // fourth part.
    EXPECT_EQ(CDlgAbout::versionLine(30500000), QStringLiteral("Version 3.5.0.0"));
    EXPECT_EQ(CDlgAbout::versionLine(30400001), QStringLiteral("Version 3.4.0.1"));

    CDlgAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Info"));
    EXPECT_EQ(about.templateId(), 100);
    about.setVersionLine(CDlgAbout::versionLine(30500000));
    int shown = 0;
    ScriptedPrompt prompt;
    // Runs while DoModal has the dialog open, when its controls can be looked up. The counter
    // proves that it ran exactly once.
    prompt.dialogs = [&](QDialog &dialog) {
        auto *field = qobject_cast<QLineEdit *>(GetDlgItem(&dialog, CDlgAbout::IdVersion));
        EXPECT_TRUE(field && field->isReadOnly());
        EXPECT_EQ(field ? field->text() : QString(), QStringLiteral("Version 3.5.0.0"));
        EXPECT_NE(GetDlgItem(&dialog, CDlgGen::IdHelp), nullptr);
        ++shown;
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(about.DoModal(), QDialog::Accepted);
    EXPECT_EQ(shown, 1);
}
