#include "DialogPrompt.h"

#include <AppHelp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "RecordedHelp.h"

#include <gtest/gtest.h>

namespace {
// Clicks buttons of the box that is open once the event loop runs: first the
// Help button when asked (the box must stay), then the named button.
void clickLater(QMessageBox::StandardButton button, bool helpFirst)
{
    QTimer::singleShot(0, [button, helpFirst] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (helpFirst) {
            box->button(QMessageBox::Help)->click();
            if (!box->isVisible())
                return;
        }
        box->button(button)->click();
    });
}
} // namespace

TEST(DialogPromptTest, ButtonsAnswerTheirFrameworkValuesAndHelpKeepsTheBoxOpen)
{
    RecordedHelp helps;
    DialogPrompt prompt;

    struct Case
    {
        unsigned style;
        QMessageBox::StandardButton click;
        int answer;
    } cases[] = {
        {MsgBox::Ok, QMessageBox::Ok, MsgBox::IdOk},
        {MsgBox::YesNoCancel, QMessageBox::No, MsgBox::IdNo},
        {MsgBox::YesNoCancel | MsgBox::Help | MsgBox::IconError, QMessageBox::Cancel,
         MsgBox::IdCancel},
        {MsgBox::AbortRetryIgnore, QMessageBox::Ignore, MsgBox::IdIgnore},
        {MsgBox::RetryCancel | MsgBox::Help, QMessageBox::Retry, MsgBox::IdRetry},
    };
    for (const Case &c : cases) {
        const bool help = c.style & MsgBox::Help;
        clickLater(c.click, help);
        EXPECT_EQ(prompt.messageBox(QStringLiteral("Question"), c.style, 2), c.answer) << c.style;
    }
    EXPECT_EQ(helps.calls.size(), 2);
    for (const RecordedHelp::Call &call : helps.calls)
        EXPECT_EQ(call.data, AppHelp::PromptBase + 2);
}
