/*
 * Checks version comparison, first on plain texts and then on library files whose version stands
 * in their names. The library files are created empty, so the name is the only source a version
 * can come from.
 */
#include "FileVersion.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileVersionTest, VersionsCompareFieldByField)
{
    const struct
    {
        const char *text;
        bool atLeast;
        const char *shown;
    } cases[] = {
        {"5.80.2614.3600", true, "5,80,2614,3600"}, // equal passes
        {"5.80.2614.3599", false, "5,80,2614,3599"},
        {"5.81", true, "5,81,0,0"},
        {"5.9.9999.9999", false, "5,9,9999,9999"}, // numbers, not texts
        {"6", true, "6,0,0,0"},
        {"x1", false, ""},
        {"", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A stale value shows that the output is replaced in each case, and emptied when the text
        // is no version. Missing fields count as 0: 5.81 passes because 81 exceeds 80 before the
        // later fields matter.
        QString shown = QStringLiteral("old");
        EXPECT_EQ(IsVersionTextAtLeast(QLatin1String(c.text), 5, 80, 2614, 3600, &shown),
                  c.atLeast);
        EXPECT_EQ(shown, QLatin1String(c.shown));
    }
}

TEST(FileVersionTest, LibraryVersionComesFromTheRealFileName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString real = dir.filePath(QStringLiteral("libQt6Widgets.so.6.4.2"));
    QFile file(real);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString link = dir.filePath(QStringLiteral("libQt6Widgets.so.6"));
    ASSERT_TRUE(QFile::link(real, link));

    QString version;
    // The link's own name gives only 6, which would fail against 6.4; passing needs the target's
    // 6.4.2.
    EXPECT_TRUE(IsFileVersionAtLeast(link, 6, 4, 0, 0, &version));
    EXPECT_EQ(version, QStringLiteral("6,4,2,0"));
    EXPECT_FALSE(IsFileVersionAtLeast(real, 6, 5, 0, 0, &version));

    const QString plain = dir.filePath(QStringLiteral("libplain.so"));
    QFile unversioned(plain);
    ASSERT_TRUE(unversioned.open(QIODevice::WriteOnly));
    unversioned.close();
    EXPECT_FALSE(IsFileVersionAtLeast(plain, 0, 0, 0, 0, &version));
    EXPECT_TRUE(version.isEmpty());
    EXPECT_FALSE(
        IsFileVersionAtLeast(dir.filePath(QStringLiteral("missing.so.1")), 0, 0, 0, 0, &version));
}
