// A project file of an older version holding a matrix, opened as File Open
// opens it: the matrix keeps what its older record says and opens from the tree.
#include "ComposedApp.h"

#include <CTreeVw.h>

#include <CMatObj.h>
#include <CMatVw.h>

#include <CObjType.h>
#include <CProjDoc.h>

#include <Archive.h>
#include <ArchiveTestUtil.h>
#include <ChildFrame.h>
#include <CompoundFileWriter.h>
#include <OleDate.h>
#include <Variant.h>

#include <gtest/gtest.h>

namespace {
enum : int32_t {
    Activity = 2,
    InfoSystem = 32,
    UsageMatrix = 151
};
constexpr uint32_t Version = 30000000;
constexpr uint32_t FlagWord = 1;

// The contents of a project of that version whose one object is a matrix of
// activities against information systems.
QByteArray olderProjectWithMatrix()
{
    return ArchiveTestUtil::store([](Archive &ar) {
        ar << int32_t(Version) << QStringLiteral("Old project") << QStringLiteral("second")
           << OleDate(40000.5) << uint32_t(1) << int32_t(5) << int32_t(-5) << int32_t(7);
        ar << uint32_t(0) << uint32_t(0) << uint32_t(0) << uint32_t(0); // blocks 13-16
        ar.writeCount(1);
        const QByteArray className("CMatObj");
        ar << uint16_t(0xFFFF) << uint16_t(0) << uint16_t(className.size());
        ar.writeBytes(className.constData(), className.size());
        // The object: id, status, dates and type; the dictionary object's
        // texts and no slot values.
        ar << int32_t(900) << uint32_t(0) << OleDate() << OleDate() << int32_t(UsageMatrix);
        ar << uint32_t(0) << int32_t(1) << QStringLiteral("key") << QStringLiteral("Old usage")
           << QStringLiteral("t61") << QStringLiteral("t108") << uint16_t(0);
        // The matrix, with the flag word its record held in that version.
        ar << int32_t(1) << int32_t(100) << int32_t(0) << int32_t(1440) << int32_t(288)
           << int32_t(2160) << int32_t(288) << QStringLiteral("X") << QStringLiteral("x")
           << int32_t(Activity) << int32_t(InfoSystem) << int32_t(0) << int32_t(0) << Variant()
           << int32_t(0) << uint32_t(FlagWord);
        ar << uint32_t(0); // items
    });
}
} // namespace

TEST(MatrixOlderFileTest, TheFlagWordComesFromTheMatrixRecordAndTheMatrixOpens)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    const QString file = app.workFolder() + QStringLiteral("/old.prj");
    {
        CompoundFileWriter writer(file);
        ASSERT_TRUE(writer.open());
        ASSERT_TRUE(writer.writeStream(QStringLiteral("Contents"), olderProjectWithMatrix()));
        ASSERT_TRUE(writer.commit());
    }
    CProjDoc *doc = app.open(file);
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    CMatObj *matrix = nullptr;
    for (const auto &obj : doc->GetObjList()) {
        if (auto *m = dynamic_cast<CMatObj *>(obj.get()))
            matrix = m;
    }
    ASSERT_NE(matrix, nullptr);
    EXPECT_EQ(matrix->m_flags, FlagWord);
    EXPECT_EQ(matrix->m_heightFirstRow, 1440);
    EXPECT_EQ(matrix->rowType(), FindObjTypeById(Activity));

    const QModelIndex group = app.treeGroup(doc, UsageMatrix);
    const QModelIndex item = app.treeChild(doc, group, QStringLiteral("Old usage"));
    ASSERT_TRUE(item.isValid());
    ASSERT_TRUE(app.contextCommand(doc, item, CTreeVw::CmdOpenDiagram));
    ComposedApp::processEvents();
    auto *view = qobject_cast<CMatVw *>(CDictVw::viewOf(matrix));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->GetParentFrame()->windowTitle().endsWith(QStringLiteral("Old usage")))
        << qPrintable(view->GetParentFrame()->windowTitle());
}
