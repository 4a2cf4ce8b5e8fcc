/*
 * Checks the dialog base class CDlgGen through a small derived dialog: help by button and F1,
 * initialisation that happens once, and the helpers that find and report an empty field.
 * RecordedHelp collects the help calls, and ScriptedPrompt runs a callback in place of a user at
 * the modal dialog.
 */
#include "CDlgGen.h"

#include "AppHelp.h"
#include "DlgItem.h"
#include "NumberedMessages.h"
#include "ScriptedPrompt.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "RecordedHelp.h"

#include <gtest/gtest.h>

namespace {

class SampleDialog : public CDlgGen
{
public:
    SampleDialog() : CDlgGen(2345)
    {
        auto *layout = new QVBoxLayout(this);
        auto *name = new QLineEdit(this);
        // The number is how GetDlgItem and IsDdxTextEmpty find the edit field.
        SetDlgItemId(name, 1001);
        layout->addWidget(name);
        auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        addHelpButton(box);
        layout->addWidget(box);
    }
    int inits = 0;

protected:
    bool OnInitDialog() override
    {
        ++inits;
        return CDlgGen::OnInitDialog();
    }
};

struct Dialogs : ::testing::Test
{
    RecordedHelp help;
    ScriptedPrompt prompt;
};

} // namespace

TEST_F(Dialogs, HelpButtonAndF1OpenTheTemplatesPage)
{
    SampleDialog dialog;
    // Runs inside DoModal, and the value it returns becomes DoModal's result.
    prompt.dialogs = [&](QDialog &d) {
        EXPECT_EQ(&d, &dialog);
        auto *help = qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, CDlgGen::IdHelp));
        // A fatal ASSERT cannot be used in a lambda that returns a value, so the test below keeps
        // a missing button from being dereferenced.
        EXPECT_NE(help, nullptr);
        if (help)
            help->click();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &f1);
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(dialog.DoModal(), QDialog::Accepted);
    dialog.show(); // a later show does not initialise again
    EXPECT_EQ(dialog.inits, 1);
    // One call comes from the button and one from F1, both with the dialog's number 2345.
    EXPECT_EQ(help.calls, (QList<RecordedHelp::Call>{{2345, 3}, {2345, 3}}));
}

TEST_F(Dialogs, EmptyFieldIsFoundAndReported)
{
    SampleDialog dialog;
    dialog.show();
    EXPECT_TRUE(IsDdxTextEmpty(&dialog, 1001));
    qobject_cast<QLineEdit *>(GetDlgItem(&dialog, 1001))->setText(QStringLiteral("x"));
    EXPECT_FALSE(IsDdxTextEmpty(&dialog, 1001));
    EXPECT_TRUE(IsDdxTextEmpty(&dialog, 4444)); // no such control

    // Without a catalogue the message is its fixed text; what matters is the
    // number and that a missing control only makes it pending.
    ResetMsg();
    ShowFieldMsg(&dialog, 4444, QStringLiteral("Name"));
    EXPECT_EQ(PendingMsgNumber(), 107u);
    EXPECT_EQ(FieldMsgParam(QStringLiteral("Name")), QStringLiteral(" 'Name'"));
    // The pending message outlives the dialog, so it is cleared for later tests.
    ResetMsg();
}
