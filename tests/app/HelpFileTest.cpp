/*
 * Checks how help pages are looked up by key, and how a file that is damaged, missing or of
 * another version is handled. Tests build a file image in memory, write it to a temporary folder
 * and load it with LoadHelpFile; GetHelpText then answers from the open file. That open file is
 * shared by the whole process, so the fixture closes it before and after each test. Boxes shown by
 * a refused load are collected in m_prompt.
 */
#include "HelpFile.h"

#include "ScriptedPrompt.h"
#include "TestPaths.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kVersion = KALV_VERSION_NUMBER;

class HelpFileTest : public ::testing::Test
{
protected:
    void SetUp() override { CloseHelpFile(); }
    void TearDown() override { CloseHelpFile(); }

    // Writes over the same name on each call. The QFile closes as it goes out of scope, so the
    // bytes are on disk before a loader gets the path.
    QString writeFile(const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(QStringLiteral("help.zun"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    ScriptedPrompt m_prompt;
    QTemporaryDir m_dir;
};

HelpFile::Entry entry(uint32_t key, const char *page)
{
    return {key, QByteArray(page)};
}

} // namespace

TEST_F(HelpFileTest, ShippedHelpKeysAnswerPagesWithAnchors)
{
    ASSERT_TRUE(LoadHelpFile(TestPaths::binDir() + QStringLiteral("/help.zun"), kVersion, false));
    EXPECT_TRUE(m_prompt.boxes.isEmpty());
    // A failed lookup must leave the caller's text alone, so it starts with a recognizable value.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(GetHelpText(99999, 0, text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
    ASSERT_TRUE(GetHelpText(1, 0, text));
    EXPECT_FALSE(text.isEmpty());
    // A second number other than 0 is appended as an anchor, here "#134"; with 0 the page comes
    // back without one.
    ASSERT_TRUE(GetHelpText(2, 134, text));
    EXPECT_TRUE(text.endsWith(QStringLiteral(".htm#134"))) << qPrintable(text);
    // Every dialog template id has a page, e.g. the print and registry dialogs.
    for (uint32_t key : {100u, 228u, 1538u, 1552u}) {
        EXPECT_TRUE(GetHelpText(key, 0, text)) << key;
        EXPECT_FALSE(text.contains(QLatin1Char('#')));
    }
}

TEST_F(HelpFileTest, FirstOfDuplicateKeysAndDamagedRecords)
{
    const QByteArray image = HelpFile::build(
        kVersion, {entry(5, "first.htm"), entry(7, "seven.htm"), entry(5, "second.htm")});
    ASSERT_TRUE(LoadHelpFile(writeFile(image), kVersion, false));
    QString text;
    ASSERT_TRUE(GetHelpText(5, 0, text));
    EXPECT_EQ(text, QStringLiteral("first.htm"));

    // Every prefix of the file is read within bounds; what is cut off is missing.
    for (qsizetype size = 0; size < image.size(); ++size) {
        const HelpFile help(image.left(size));
        for (uint32_t key : {5u, 7u}) {
            QByteArray page;
            if (help.find(key, &page)) {
                EXPECT_TRUE(page == "first.htm" || page == "seven.htm");
            }
        }
    }
    // A header claiming far more keys than the file holds.
    QByteArray huge = image;
    // Byte 7 is the last of the 8 header bytes and belongs to the key count.
    huge[7] = char(0x7F);
    QByteArray page;
    EXPECT_FALSE(HelpFile(huge).find(7, &page));
    // The count is limited to what can fit: the bytes after the 8-byte header, at 8 bytes a key.
    EXPECT_LE(HelpFile(huge).entryCount(), uint32_t((huge.size() - 8) / 8));
}

TEST_F(HelpFileTest, VersionMismatchAndMissingFileAreRefused)
{
    const QString path = writeFile(HelpFile::build(30400001, {entry(1, "help.htm")}));
    EXPECT_FALSE(LoadHelpFile(path, kVersion, false));
    EXPECT_FALSE(IsHelpFileOpen());
    ASSERT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_EQ(
        m_prompt.boxes[0].text,
        QStringLiteral("The version of the messagefile (") + path
            + QStringLiteral(
                "; version 3.4.0.1) does not correspond to the applicationversion (3.5.0.0)!"));
    EXPECT_EQ(m_prompt.boxes[0].style, unsigned(MsgBox::Help | MsgBox::IconError));
    EXPECT_EQ(m_prompt.boxes[0].helpId, 2u);
    QString text;
    // Key 1 is in the refused file, but nothing of that file may stay in use.
    EXPECT_FALSE(GetHelpText(1, 0, text));

    const QString missing = m_dir.filePath(QStringLiteral("none.zun"));
    EXPECT_FALSE(LoadHelpFile(missing, kVersion, true));
    // The quiet load adds no box, so the count is still the one from the version mismatch.
    EXPECT_EQ(m_prompt.boxes.size(), 1);
    EXPECT_FALSE(LoadHelpFile(missing, kVersion, false));
    ASSERT_EQ(m_prompt.boxes.size(), 2);
    EXPECT_TRUE(m_prompt.boxes[1].text.contains(missing));
}
