// An object of one open project dropped on another project's tree in the
// running program: the drop dialog says what is copied from where, and the
// copy is one step of the target's undo.
#include "ComposedApp.h"

#include <CDlgDelete.h>
#include <CTreeModel.h>
#include <CTreeVw.h>
#include <ObjDragData.h>

#include <CDictObj.h>
#include <CProjDoc.h>

#include <CommandId.h>
#include <DlgItem.h>

#include <QMimeData>

#include <memory>

#include <gtest/gtest.h>

namespace {

int countNamed(CProjDoc *doc, const QString &name)
{
    int n = 0;
    for (const auto &obj : doc->GetObjList())
        n += obj->GetName() == name ? 1 : 0;
    return n;
}

} // namespace

TEST(TreeDropBetweenProjectsTest, TheDropDialogCopiesTheObjectIntoTheOtherProject)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    CObj *shopSystem = nullptr;
    for (const auto &obj : demo->GetObjList())
        shopSystem = obj->GetName() == QStringLiteral("Shop system") ? obj.get() : shopSystem;
    ASSERT_NE(shopSystem, nullptr);
    app.tree(demo); // the demo's tree holds its identity for the drag
    CProjDoc *target = app.newProject(QStringLiteral("Target"));
    ASSERT_NE(target, nullptr);
    CTreeVw *tree = app.tree(target);
    ASSERT_TRUE(tree && tree->model());

    std::unique_ptr<QMimeData> data(ObjDragData::encode(demo, {shopSystem->id()}));
    const QModelIndex root = tree->model()->rootIndex();
    ASSERT_TRUE(tree->model()->canDropMimeData(data.get(), Qt::CopyAction, -1, -1, root));
    // The titles as they stand before the drop (a change marks them).
    const QString from = demo->GetTitle();
    const QString to = target->GetTitle();
    QString said;
    app.prompt().dialogAnswers = {[&said](QDialog &dialog) {
        said = GetDlgItemText(&dialog, CDlgDelete::IdText);
        return int(QDialog::Accepted);
    }};
    tree->model()->dropMimeData(data.get(), Qt::CopyAction, -1, -1, root);
    EXPECT_EQ(said, QStringLiteral("You are about to make a copy of Shop system from project '")
                        + from + QStringLiteral("' to project '") + to
                        + QStringLiteral("'.\n\nAll dictionary-objects and -relations will also be "
                                         "copied. You can try to match them with existing ones "
                                         "with the 'match-object'-function. See the "
                                         "help-information."))
        << qPrintable(said);
    EXPECT_EQ(countNamed(target, QStringLiteral("Shop system")), 1);
    EXPECT_EQ(countNamed(demo, QStringLiteral("Shop system")), 1);

    ASSERT_TRUE(app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(countNamed(target, QStringLiteral("Shop system")), 0);
}
