/*
 * Checks which folders CFolderPicker accepts, with scripted answers in place of a user's choice
 * and a temporary directory for the paths.
 */
#include "CFolderPicker.h"

#include "ScriptedPrompt.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CFolderPickerTest, AnswersAndRoots)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("root/inner")));
    const QString root = dir.filePath(QStringLiteral("root"));
    const QString inner = dir.filePath(QStringLiteral("root/inner"));

    // chosen is the result expected from Browse; an empty rootFolder sets no limit.
    struct Case
    {
        QString answer;
        QString rootFolder;
        bool chosen;
    } cases[] = {
        {QString(), QString(), false}, // cancelled
        {inner, QString(), true},
        {inner, root, true},
        {dir.path(), root, false},                 // above the root
        {root + QStringLiteral("x"), root, false}, // a sibling sharing the prefix
    };
    for (const Case &c : cases) {
        // Prompt and picker are made anew for each case, so no answer or root carries over.
        ScriptedPrompt prompt;
        prompt.fileAnswers = {c.answer};
        CFolderPicker picker;
        picker.setRootFolder(c.rootFolder);
        EXPECT_EQ(picker.Browse(), c.chosen) << qPrintable(c.answer);
        if (c.chosen) {
            EXPECT_EQ(picker.chosenFolder(), c.answer);
        }
    }
    CFolderPicker picker;
    // With no title set, the picker falls back to "Open".
    EXPECT_EQ(picker.effectiveTitle(), QStringLiteral("Open"));
}
