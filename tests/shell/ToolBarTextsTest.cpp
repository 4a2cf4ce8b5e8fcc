// The buttons of every window's tool bar tell the user what they do: a button
// whose picture the desktop lacks shows its name, and every button has a tool
// tip, never the bare number of its command.
#include "CMainFrame.h"
#include "ComposedApp.h"

#include <CDiagObj.h>
#include <CProjDoc.h>
#include <OpenViewObj.h>

#include <CommandRouter.h>

#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

constexpr int CmdList = 33102;

TEST(ToolBarTextsTest, EveryButtonOfTheOpenWindowsIsNamed)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *doc = app.openDemo();
    ASSERT_NE(doc, nullptr);

    // The tree, a diagram, the property window and the object list.
    for (const auto &obj : doc->GetObjList()) {
        if (auto *diagram = dynamic_cast<CDiagObj *>(obj.get())) {
            ASSERT_NE(OpenViewObj(doc, diagram), nullptr);
            break;
        }
    }
    ASSERT_NE(app.tree(doc), nullptr);
    doc->ShowProps(nullptr);
    app.prompt().dialogAnswers = {[](QDialog &dialog) {
        if (auto *text = dialog.findChild<QLineEdit *>())
            text->setText(QStringLiteral("*"));
        dialog.accept();
        return dialog.result();
    }};
    ASSERT_NE(app.tree(doc), nullptr);
    ASSERT_TRUE(app.menuCommand(CmdList));
    ComposedApp::processEvents();

    const QRegularExpression bareNumber(QStringLiteral("^\\d+$"));
    int buttons = 0;
    for (QToolBar *bar : app.frame()->findChildren<QToolBar *>()) {
        for (QAction *action : bar->actions()) {
            const int id = CommandRouter::commandIdOf(action);
            if (id <= 0 || !action->isVisible())
                continue;
            SCOPED_TRACE(bar->objectName().toStdString() + " " + std::to_string(id));
            ++buttons;
            EXPECT_FALSE(bareNumber.match(action->text()).hasMatch());
            EXPECT_FALSE(bareNumber.match(action->toolTip()).hasMatch());
        }
    }
    // The list's own bar is among them.
    EXPECT_GE(buttons, 40);
    EXPECT_FALSE(app.frame()->findChildren<QToolBar *>(QStringLiteral("ToolBar147")).isEmpty());
}

} // namespace
