/*
 * Checks the texts that error codes and exceptions turn into, both as returned strings and as
 * message boxes. The box test shows no real dialog: a ScriptedPrompt, alive before the first error
 * is shown, collects each box in order, and the test then compares text and style.
 */
#include "ErrorTexts.h"

#include "ScriptedPrompt.h"

#include <ArchiveException.h>
#include <FileException.h>

#include <gtest/gtest.h>

TEST(ErrorTextsTest, CommonDialogCodes)
{
    const struct
    {
        uint32_t code;
        const char *text;
    } cases[] = {
        {0, ""},
        {1, "CDERR_STRUCTSIZE"},
        {4100, "Failed to load the device driver for the specified printer!"},
        {12291, "Buffer is too small!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetCommDlgErrorText(c.code), QString::fromLatin1(c.text)) << c.code;
    // Codes without a text of their own share general texts, never an empty one.
    for (uint32_t code : {2u, 9u, 4102u, 12289u, 12290u, 77u})
        EXPECT_FALSE(GetCommDlgErrorText(code).isEmpty()) << code;
    EXPECT_EQ(GetCommDlgErrorText(2), GetCommDlgErrorText(12289));
}

TEST(ErrorTextsTest, FileAndArchiveErrorBoxes)
{
    // The boxes cover three shapes: a system text with the path from the exception, an archive
    // text with the name passed in, and one without a name, which must leave no empty parentheses.
    ScriptedPrompt prompt;
    ShowSystemError(FileException(FileException::FileNotFound, QStringLiteral("/x/a.prj"),
                                  QStringLiteral("No such file or directory")));
    ShowArchiveError(ArchiveException(ArchiveException::EndOfFile), QStringLiteral("a.prj"));
    ShowArchiveError(ArchiveException(ArchiveException::BadIndex));
    ASSERT_EQ(prompt.boxes.size(), 3);
    EXPECT_EQ(prompt.boxes[0].text, QStringLiteral("No such file or directory (/x/a.prj)"));
    EXPECT_EQ(prompt.boxes[1].text,
              QStringLiteral("Reached end of file while reading an object! (a.prj)"));
    EXPECT_EQ(prompt.boxes[2].text, QStringLiteral("Invalid file format!"));
    EXPECT_EQ(prompt.boxes[0].style, unsigned(MsgBox::Ok));
}
