/*
 * Writes values through the Settings functions and reads them back, by section and entry name.
 * Strings, integers and binary blobs are covered, then the listing and deleting of sections and
 * entries. The tests share one store within a process, so each uses section names of its own.
 * Names matter as much as values here: a backslash in a section name makes a subsection, while in
 * an entry name it is an ordinary character.
 */
#include "Settings.h"

#include <QSettings>

#include <gtest/gtest.h>

// Every test process has its own HOME, so these settings are the test's own.

TEST(SettingsTest, StringsRoundTripUnchanged)
{
    const QString section = QStringLiteral("Settings");
    // Texts that QSettings' own file format treats specially, such as commas, a leading @,
    // semicolons, line breaks and outer spaces, have to come back as plain strings.
    const QStringList values = {
        QStringLiteral("plain"),
        QString(),                     // written empty, read empty
        QStringLiteral("a,b,c"),       // not a list
        QStringLiteral("@Variant(x)"), // not a stored type
        QStringLiteral("  spaced  "),
        QStringLiteral("C:\\Users\\me\\Project.prj"),
        QStringLiteral("12"), // stays text
        QStringLiteral("semi;colon = equals #hash"),
        QStringLiteral("Grüße 模型"),
        QStringLiteral("line\nbreak"),
    };
    for (int i = 0; i < values.size(); ++i) {
        const QString entry = QStringLiteral("Value%1").arg(i);
        ASSERT_TRUE(Settings::WriteProfileString(section, entry, values[i]));
        // The default differs from each value, so the empty string at index 1 shows that a stored
        // empty text is not taken for a missing entry.
        EXPECT_EQ(Settings::GetProfileString(section, entry, QStringLiteral("default")), values[i])
            << i;
    }
    EXPECT_EQ(
        Settings::GetProfileString(section, QStringLiteral("Missing"), QStringLiteral("default")),
        QStringLiteral("default"));
    // Without a default argument, a missing entry reads as an empty string.
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Nowhere"), QStringLiteral("Value0")),
              QString());

    // Stored under "Section/Entry" in the program's own settings.
    QSettings raw(QStringLiteral("Quillbrae"), QStringLiteral("Kalvenorium"));
    // QSettings objects on the same file within one process share their data, so this one sees the
    // value without a flush.
    EXPECT_EQ(raw.value(QStringLiteral("Settings/Value0")).toString(), QStringLiteral("plain"));
}

TEST(SettingsTest, IntegersAndBinaries)
{
    const QString section = QStringLiteral("Numbers");
    // The default, 7, is not among the values, so reading it would mean that the write was lost.
    // INT_MAX and INT_MIN cover the ends of the range.
    for (int value : {0, -1, 42, INT_MAX, INT_MIN}) {
        ASSERT_TRUE(Settings::WriteProfileInt(section, QStringLiteral("Int"), value));
        EXPECT_EQ(Settings::GetProfileInt(section, QStringLiteral("Int"), 7), value);
    }
    // A number written as text reads as a number; text that is none gives the default.
    Settings::WriteProfileString(section, QStringLiteral("Text"), QStringLiteral(" 15 "));
    // Spaces around the digits are ignored, but trailing letters, as in "15px" below, make the
    // whole text no number.
    EXPECT_EQ(Settings::GetProfileInt(section, QStringLiteral("Text"), 7), 15);
    Settings::WriteProfileString(section, QStringLiteral("Text"), QStringLiteral("15px"));
    EXPECT_EQ(Settings::GetProfileInt(section, QStringLiteral("Text"), 7), 7);
    EXPECT_EQ(Settings::GetProfileInt(section, QStringLiteral("Missing"), 7), 7);

    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // Holds each byte value once, zero included, so a store that stopped at a NUL or re-encoded
    // the bytes as text would fail.
    ASSERT_TRUE(Settings::WriteProfileBinary(section, QStringLiteral("Blob"), all));
    QByteArray read;
    EXPECT_TRUE(Settings::GetProfileBinary(section, QStringLiteral("Blob"), &read));
    EXPECT_EQ(read, all);
    EXPECT_FALSE(Settings::GetProfileBinary(section, QStringLiteral("Missing"), &read));
    // A failed read also empties the output array, which still held the 256 bytes from the read
    // before.
    EXPECT_TRUE(read.isEmpty());
}

TEST(SettingsTest, SectionsListAndDelete)
{
    const QString section = QStringLiteral("Recent File List");
    Settings::WriteProfileString(section, QStringLiteral("File2"), QStringLiteral("b.prj"));
    Settings::WriteProfileString(section, QStringLiteral("File1"), QStringLiteral("a.prj"));
    // A "\" in a section name nests, as registry sub-keys did.
    Settings::WriteProfileInt(section + QStringLiteral("\\Sub"), QStringLiteral("Depth"), 2);
    // Written with a backslash and read with a slash: both name the same subsection.
    EXPECT_EQ(Settings::GetProfileInt(section + QStringLiteral("/Sub"), QStringLiteral("Depth"), 0),
              2);

    // The entries come back sorted, although File2 was written first, and the subsection's Depth
    // is not among them.
    EXPECT_EQ(Settings::GetProfileEntries(section),
              (QStringList{QStringLiteral("File1"), QStringLiteral("File2")}));
    EXPECT_EQ(Settings::GetProfileSections(section), QStringList{QStringLiteral("Sub")});
    EXPECT_TRUE(Settings::GetProfileSections().contains(section));

    Settings::DeleteProfileEntry(section, QStringLiteral("File1"));
    EXPECT_FALSE(Settings::ProfileEntryExists(section, QStringLiteral("File1")));
    EXPECT_TRUE(Settings::ProfileEntryExists(section, QStringLiteral("File2")));

    Settings::WriteProfileString(QStringLiteral("Other"), QStringLiteral("Keep"),
                                 QStringLiteral("kept"));
    // Deleting a section takes its subsections along, but leaves the section "Other" alone.
    Settings::DeleteProfileSection(section);
    EXPECT_TRUE(Settings::GetProfileEntries(section).isEmpty());
    EXPECT_FALSE(
        Settings::ProfileEntryExists(section + QStringLiteral("\\Sub"), QStringLiteral("Depth")));
    // An empty section name never reaches the whole store.
    Settings::DeleteProfileSection(QString());
    EXPECT_EQ(Settings::GetProfileString(QStringLiteral("Other"), QStringLiteral("Keep")),
              QStringLiteral("kept"));
    // A write to an empty section name is refused and reports false.
    EXPECT_FALSE(Settings::WriteProfileString(QString(), QStringLiteral("Entry"), QString()));
    // Entry names may hold separators, as the registry's value names could.
    EXPECT_TRUE(Settings::WriteProfileString(section, QStringLiteral("/P"), QStringLiteral("0")));
    EXPECT_TRUE(Settings::WriteProfileString(section, QStringLiteral("P"), QStringLiteral("1")));
    EXPECT_TRUE(
        Settings::WriteProfileString(section, QStringLiteral("a\\b%2F"), QStringLiteral("2")));
    // "/P" and "P" stay two entries, and a literal "%2F" is not turned into a slash, so the
    // escaping of names has to be reversible.
    EXPECT_EQ(Settings::GetProfileString(section, QStringLiteral("/P")), QStringLiteral("0"));
    EXPECT_EQ(Settings::GetProfileString(section, QStringLiteral("P")), QStringLiteral("1"));
    EXPECT_EQ(Settings::GetProfileString(section, QStringLiteral("a\\b%2F")), QStringLiteral("2"));
    EXPECT_EQ(Settings::GetProfileEntries(section),
              (QStringList{QStringLiteral("/P"), QStringLiteral("P"), QStringLiteral("a\\b%2F")}));
    // The separators in those entry names must not have created subsections.
    EXPECT_TRUE(Settings::GetProfileSections(section).isEmpty());
    Settings::DeleteProfileSection(section);
    EXPECT_TRUE(Settings::Flush());
}
