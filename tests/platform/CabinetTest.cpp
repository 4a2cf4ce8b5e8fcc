/*
 * Packs a small folder tree into a cabinet, lists and unpacks it, and checks that damaged files
 * and names leading out of a folder are refused. SetUp() writes the files of m_files below
 * "source" in a temporary folder, and the same map later serves as the expected names and
 * contents. Each test builds its cabinet from that folder, so the tests do not depend on one
 * another.
 */
#include "Cabinet.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates missing parent folders and replaces an existing file. A short write counts as failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

class CabinetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Files like a template folder's: text, an empty file, a sub-folder, and
        // data large enough (compressible and not) to span several blocks.
        QByteArray noise(100000, Qt::Uninitialized);
        // The fixed seed gives the same noise in every run, so a failure can be repeated.
        QRandomGenerator random(7);
        for (char &c : noise)
            c = char(random.bounded(256));
        // The map sorts by name, whatever the order here. The length 8 for the picture is needed
        // because its last byte is zero and would otherwise end the text early.
        m_files = {
            {QStringLiteral("Obj.zun"), QByteArray("dictionary\r\n").repeated(5000)},
            {QStringLiteral("Empty.txt"), QByteArray()},
            {QStringLiteral("Demo/Demo Project.prj"), noise},
            {QStringLiteral("Demo/Pictures/Logo.gif"), QByteArray("GIF87a\x01\x00", 8)},
        };
        for (auto it = m_files.begin(); it != m_files.end(); ++it)
            ASSERT_TRUE(writeFile(path(QStringLiteral("source/") + it.key()), it.value()));
    }
    // After a failure the folder stays on disk so that its files can be looked at.
    void TearDown() override { m_dir.setAutoRemove(!HasFailure()); }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    QMap<QString, QByteArray> m_files;
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CabinetTest, FolderRoundTrips)
{
    const QString cab = path(QStringLiteral("Template.Cab"));
    QString error;
    ASSERT_TRUE(Cabinet::createFromFolder(cab, path(QStringLiteral("source")), &error))
        << error.toStdString();

    const QStringList expectedNames = m_files.keys(); // sorted, as written
    QStringList names;
    ASSERT_TRUE(Cabinet::list(cab, &names, &error)) << error.toStdString();
    EXPECT_EQ(names, expectedNames);

    // Into a folder that does not exist yet, over a file that does.
    ASSERT_TRUE(writeFile(path(QStringLiteral("target/Obj.zun")), "stale"));
    QStringList extracted;
    ASSERT_TRUE(Cabinet::extract(cab, path(QStringLiteral("target")), &extracted, &error))
        << error.toStdString();
    EXPECT_EQ(extracted, expectedNames);
    // The stale file has to hold the new content in full, so extraction replaces an existing file.
    for (auto it = m_files.begin(); it != m_files.end(); ++it)
        EXPECT_EQ(readFile(path(QStringLiteral("target/") + it.key())), it.value())
            << it.key().toStdString();

    // Only named files, and names that climb out are refused.
    ASSERT_TRUE(Cabinet::create(cab, path(QStringLiteral("source")),
                                {QStringLiteral("Demo/Pictures/Logo.gif")}, &error));
    // The cabinet was written over the earlier one, and names still holds the old list. A single
    // entry shows that both were replaced, not extended.
    ASSERT_TRUE(Cabinet::list(cab, &names, &error));
    EXPECT_EQ(names, QStringList{QStringLiteral("Demo/Pictures/Logo.gif")});
    // source/Obj.zun exists, so the refusal is due to the name and not to a missing file.
    EXPECT_FALSE(Cabinet::create(cab, path(QStringLiteral("source/Demo")),
                                 {QStringLiteral("../Obj.zun")}, &error));
    EXPECT_FALSE(Cabinet::create(cab, path(QStringLiteral("source")),
                                 {QStringLiteral("Missing.txt")}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(CabinetTest, DamagedOrHostileCabinetsAreRefused)
{
    const QString cab = path(QStringLiteral("Template.Cab"));
    QString error;
    ASSERT_TRUE(Cabinet::createFromFolder(cab, path(QStringLiteral("source")), &error));
    const QByteArray bytes = readFile(cab);

    // Cut short anywhere: an error, never a crash (this runs under ASan too).
    const QString broken = path(QStringLiteral("Broken.Cab"));
    // The cuts run from an empty file to one that lacks only its last byte.
    for (int cut : {0, 10, 36, 44, 60, 100, 200, int(bytes.size() / 2), int(bytes.size() - 1)}) {
        ASSERT_TRUE(writeFile(broken, bytes.left(cut)));
        QStringList files;
        EXPECT_FALSE(Cabinet::extract(broken, path(QStringLiteral("out")), &files, &error)) << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(Cabinet::extract(path(QStringLiteral("Missing.Cab")), path(QStringLiteral("out")),
                                  nullptr, &error));

    // A name that climbs out of the target folder: nothing at all is written.
    QByteArray hostile = bytes;
    // The cabinet stores names with backslashes, though the map uses forward slashes. indexOf()
    // gives -1 if the name is not there, and the check below stops the test before anything is
    // replaced.
    const qsizetype at = hostile.indexOf("Demo\\Demo Project.prj");
    ASSERT_GT(at, 0);
    // Five characters replace five, so the sizes and offsets in the cabinet stay as they were and
    // only the name changes.
    hostile.replace(at, 5, "..\\..");
    ASSERT_TRUE(writeFile(broken, hostile));
    EXPECT_FALSE(Cabinet::extract(broken, path(QStringLiteral("deep/out")), nullptr, &error));
    // The message has to mention the dots, which tells this refusal from one for other damage.
    EXPECT_TRUE(error.contains(QStringLiteral(".."))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Demo Project.prj"))));
    // Also holds if the folder was never created. The harmless files of the cabinet must not
    // appear either.
    EXPECT_TRUE(QDir(path(QStringLiteral("deep/out"))).isEmpty());
}
