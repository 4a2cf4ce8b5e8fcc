#include <HtmlGlyphs.h>

#include <Settings.h>

#include <gtest/gtest.h>

namespace {

const QString Glyphs = QString::fromLatin1(HtmlGlyphs::Section);
const QString SettingsSection = QString::fromLatin1(HtmlGlyphs::SettingsSection);

void freshSettings()
{
    Settings::DeleteProfileSection(Glyphs);
    Settings::DeleteProfileEntry(SettingsSection, QStringLiteral("ShowZeroBorder"));
    Settings::DeleteProfileEntry(SettingsSection, QStringLiteral("ShowGlyphs"));
}

} // namespace

TEST(HtmlGlyphsTest, TheSheetFollowsTheSettingsAndAFreshProfileShowsEverything)
{
    freshSettings();
    QString sheet = HtmlGlyphs::StyleSheet(true);
    // Every glyph key is written as shown on first use.
    for (const HtmlGlyphs::Glyph &glyph : HtmlGlyphs::Glyphs())
        EXPECT_EQ(Settings::GetProfileString(Glyphs, QString::fromLatin1(glyph.key)),
                  QStringLiteral("1"))
            << glyph.key;
    for (const char *rule : {"\np::before", "\np::after", "\nh1::before", "\nzun\\:atr::before",
                             "\nzun\\:atr::after", "\ntable::before", "outline: 1px dotted"})
        EXPECT_TRUE(sheet.contains(QLatin1String(rule))) << rule;
    // Labels and outlines are for the screen only: a print shows the page
    // without them, and without the caret.
    const qsizetype printBlock = sheet.indexOf(QLatin1String("@media print"));
    EXPECT_TRUE(sheet.startsWith(QLatin1String("@media screen {"))) << qPrintable(sheet);
    ASSERT_GT(printBlock, sheet.lastIndexOf(QLatin1String("::")));
    EXPECT_TRUE(sheet.mid(printBlock).contains(QLatin1String("caret-color: transparent")));

    // "0" hides a glyph, any other value shows it; zero borders follow
    // their own key.
    Settings::WriteProfileString(Glyphs, QStringLiteral("P"), QStringLiteral("0"));
    Settings::WriteProfileString(Glyphs, QStringLiteral("/zun:atr"), QStringLiteral("yes"));
    Settings::WriteProfileString(SettingsSection, QStringLiteral("ShowZeroBorder"),
                                 QStringLiteral("0"));
    sheet = HtmlGlyphs::StyleSheet(true);
    EXPECT_FALSE(sheet.contains(QLatin1String("\np::before")));
    EXPECT_TRUE(sheet.contains(QLatin1String("\np::after")));
    EXPECT_TRUE(sheet.contains(QLatin1String("zun\\:atr::after")));
    EXPECT_FALSE(sheet.contains(QLatin1String("outline")));

    // Glyphs off: no glyph at all, and the keys are neither read nor written.
    freshSettings();
    Settings::WriteProfileString(SettingsSection, QStringLiteral("ShowZeroBorder"),
                                 QStringLiteral("1"));
    sheet = HtmlGlyphs::StyleSheet(false);
    EXPECT_FALSE(sheet.contains(QLatin1String("::before")));
    EXPECT_TRUE(sheet.contains(QLatin1String("outline")));
    EXPECT_TRUE(Settings::GetProfileEntries(Glyphs).isEmpty());
}
