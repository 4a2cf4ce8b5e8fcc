// A save whose journal cannot be made anew afterwards: the project is saved
// all the same, and the user is told that the journal could not be made.
#include "ComposedApp.h"

#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <CProjLogFile.h>

#include <CommandId.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
constexpr int32_t OrgUnitType = 3;

bool holdsObjectNamed(const CProjDoc *doc, const QString &name)
{
    for (const auto &obj : doc->GetObjList()) {
        if (obj->GetName() == name)
            return true;
    }
    return false;
}
} // namespace

TEST(JournalRenewTest, ASaveStandsWhenItsJournalCannotBeMadeAnewAndSaysSo)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *doc = app.openDemo();
    ASSERT_NE(doc, nullptr) << qPrintable(app.prompt().boxTexts());
    const QString path = doc->GetPathName();
    const QString journal = CProjLogFile::PathForProject(path);
    ASSERT_TRUE(QFileInfo(journal).isFile());

    const QString name = QStringLiteral("Unit saved without a journal");
    {
        const int32_t trx = doc->BeginUndoTrx();
        new CDictObj(doc, FindObjTypeById(OrgUnitType), name);
        doc->EndUndoTrx(trx);
    }
    ASSERT_TRUE(doc->IsModified());
    // Where the journal would go anew, a folder that holds a file.
    ASSERT_TRUE(QFile::remove(journal));
    ASSERT_TRUE(QDir().mkpath(journal + QStringLiteral("/held")));
    QFile held(journal + QStringLiteral("/held/file"));
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();

    app.prompt().boxes.clear();
    ASSERT_TRUE(app.menuCommand(CommandId::FileSave));
    EXPECT_TRUE(app.prompt().boxTexts().contains(
        QStringLiteral("Can't create file %1!").arg(QDir::toNativeSeparators(journal))))
        << qPrintable(app.prompt().boxTexts());
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->GetPathName(), path);

    // The file holds the change.
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    const QString saved = copy.filePath(QStringLiteral("Saved.prj"));
    ASSERT_TRUE(QFile::copy(path, saved));
    CProjDoc *reread = app.open(saved);
    ASSERT_NE(reread, nullptr) << qPrintable(app.prompt().boxTexts());
    EXPECT_TRUE(holdsObjectNamed(reread, name));
}
