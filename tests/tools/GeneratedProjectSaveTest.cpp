// Saving keeps the file's bytes: a generated project (tools/projectgen, 70
// objects with their relations, flow diagram, organisation chart and hub,
// built by tools/zundemo and saved as it was before the archive writer wrote
// in place) opened and saved again gives its "Contents" stream back byte for
// byte, on a first save under a new name and on a save over itself.
//
// The fixture was made with `zungen 70 5 > g.txt && zundemo build g.txt
// Generated70.prj`; rebuild it only for a deliberate change of the format.
#include "CZunApp.h"

#include "CProjDoc.h"

#include "CompoundFile.h"

#include "ShippedDictionaryTest.h"
#include "TestPaths.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray contentsOf(const QString &path)
{
    CompoundFile file;
    QByteArray bytes;
    if (file.open(path, CompoundFile::ReadOnly))
        file.root().readStream(QStringLiteral("Contents"), &bytes);
    return bytes;
}

class GeneratedProjectSaveTest : public ShippedDictionaryTest
{
protected:
    void SetUp() override
    {
        CZunApp::RegisterPersistentClasses();
        ShippedDictionaryTest::SetUp();
    }
};

} // namespace

TEST_F(GeneratedProjectSaveTest, OpenAndSaveGiveTheSameContentsBack)
{
    const QString fixture = TestPaths::data(QStringLiteral("generated/Generated70.prj"));
    const QByteArray original = contentsOf(fixture);
    ASSERT_GT(original.size(), 10000);

    // The fixture stays untouched: the test works on a copy.
    const QString opened = m_dir.filePath(QStringLiteral("Opened.prj"));
    ASSERT_TRUE(QFile::copy(fixture, opened));
    const QString saved = m_dir.filePath(QStringLiteral("Saved.prj"));
    {
        CProjDoc doc;
        QString error;
        ASSERT_TRUE(doc.OnOpenDocument(opened, &error)) << error.toStdString();
        ASSERT_GT(doc.GetObjList().size(), 70u);
        ASSERT_TRUE(doc.OnSaveDocument(saved, &error)) << error.toStdString();
        EXPECT_TRUE(contentsOf(saved) == original) << "first save differs";
        ASSERT_TRUE(doc.OnSaveDocument(saved, &error)) << error.toStdString();
        EXPECT_TRUE(contentsOf(saved) == original) << "save over itself differs";
    }
}
