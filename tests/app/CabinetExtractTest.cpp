// Extraction of a shipped cabinet into a folder: sub-folders recreated, other
// files kept, and nothing written outside the destination.
#include "CabinetExtract.h"

#include <Cabinet.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// Creates the missing parent folders first, so a test can name a nested path directly. A failed
// open or a short write gives false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing or unreadable file gives an empty array; the comparisons here are with non-empty text,
// so a file that was not extracted still fails them.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test starts with Demo.Cab, packed from a folder with one file at its top and one two
// folders down. The assertions in SetUp are fatal, so no test body runs without the cabinet.
class CabinetExtractTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(writeFile(path("source/Demo.prj"), "project"));
        ASSERT_TRUE(writeFile(path("source/sub/deeper/page.htm"), "<HTML>"));
        QString error;
        ASSERT_TRUE(Cabinet::createFromFolder(path("Demo.Cab"), path("source"), &error))
            << error.toStdString();
    }
    void TearDown() override { m_dir.setAutoRemove(!HasFailure()); }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }

    QTemporaryDir m_dir;
};
} // namespace

TEST_F(CabinetExtractTest, ExtractsIntoTheFolderWithItsSubFolders)
{
    // Typed with or without a closing separator, the folder is the destination.
    for (const char *destination : {"out", "out2/"}) {
        SCOPED_TRACE(destination);
        const QString target = path(destination);
        ASSERT_TRUE(QDir().mkpath(target));
        // Demo.prj is in the cabinet too and must be replaced; mine.txt is not and must survive.
        // For out2/ the path gets a double separator, which the file system reads as one.
        ASSERT_TRUE(writeFile(target + QStringLiteral("/Demo.prj"), "older"));
        ASSERT_TRUE(writeFile(target + QStringLiteral("/mine.txt"), "kept"));
        QString error;
        ASSERT_TRUE(ExtractCabinet(target, path("Demo.Cab"), error)) << error.toStdString();
        EXPECT_TRUE(error.isEmpty());
        const QDir out(target);
        EXPECT_EQ(readFile(out.filePath(QStringLiteral("Demo.prj"))), "project"); // overwritten
        EXPECT_EQ(readFile(out.filePath(QStringLiteral("sub/deeper/page.htm"))), "<HTML>");
        EXPECT_EQ(readFile(out.filePath(QStringLiteral("mine.txt"))), "kept");
    }
    EXPECT_FALSE(QFile::exists(path("Demo.prj"))); // nothing beside the folder
}

TEST_F(CabinetExtractTest, FailuresSayWhy)
{
    QString error;
    EXPECT_FALSE(ExtractCabinet(path("out"), path("Missing.Cab"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("Missing.Cab"))) << error.toStdString();

    // The text starts with the MSCF signature of cabinet files, so a check of those four bytes
    // alone would let it through.
    ASSERT_TRUE(writeFile(path("Bad.Cab"), "MSCF but not really"));
    EXPECT_FALSE(ExtractCabinet(path("out"), path("Bad.Cab"), error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CabinetExtractTest, NothingLandsOutsideTheDestination)
{
    const QByteArray bytes = readFile(path("Demo.Cab"));
    // The cabinet holds its file names uncompressed, with backslashes, so one can be found and
    // altered in the raw bytes.
    const qsizetype at = bytes.indexOf("sub\\deeper\\page.htm");
    ASSERT_GT(at, 0);
    QString error;

    // A name that climbs out with "..".
    QByteArray climbing = bytes;
    // Ten characters, sub\deeper, give way to ten others, so the offsets stored in the cabinet
    // stay right.
    climbing.replace(at, 10, "..\\..\\page");
    ASSERT_TRUE(writeFile(path("Climb.Cab"), climbing));
    EXPECT_FALSE(ExtractCabinet(path("a/b/out"), path("Climb.Cab"), error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path("a/page.htm")));
    EXPECT_FALSE(QFile::exists(path("a/b/out/Demo.prj"))); // refused before anything is written

    // A folder of the destination that is a link to another place.
    const QString elsewhere = path("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(path("linked")));
    // The cabinet's sub folder would resolve through this link and put page.htm under elsewhere,
    // beside the destination.
    ASSERT_TRUE(QFile::link(elsewhere, path("linked/sub")));
    EXPECT_FALSE(ExtractCabinet(path("linked"), path("Demo.Cab"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("sub/deeper/page.htm"))) << error.toStdString();
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // Demo.prj does not pass through the link, yet it is absent too: one refused entry stops the
    // whole extraction.
    EXPECT_FALSE(QFile::exists(path("linked/Demo.prj")));

    // A link that stays inside the destination is fine.
    ASSERT_TRUE(QDir().mkpath(path("inside/real")));
    ASSERT_TRUE(QFile::link(path("inside/real"), path("inside/sub")));
    EXPECT_TRUE(ExtractCabinet(path("inside"), path("Demo.Cab"), error)) << error.toStdString();
    EXPECT_EQ(readFile(path("inside/real/deeper/page.htm")), "<HTML>");
}
