/*
 * Checks the answers of real message boxes without a user at the screen. Since messageBox returns
 * only when its box is closed, each test first queues a zero timer; it fires inside the box's own
 * event loop, finds the box as the active modal widget, and clicks a button or rejects it. The
 * returned value is then compared with the one the style calls for.
 */
#include "DialogPrompt.h"

#include <AppHelp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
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
    // The timer has to be queued before messageBox is called, because that call blocks until the
    // box is closed.
    for (const Case &c : cases) {
        const bool help = c.style & MsgBox::Help;
        clickLater(c.click, help);
        EXPECT_EQ(prompt.messageBox(QStringLiteral("Question"), c.style, 2), c.answer) << c.style;
    }
    // Two of the five rows carry the Help bit, hence two calls. The last argument of messageBox,
    // 2, comes back added to PromptBase.
    EXPECT_EQ(helps.calls.size(), 2);
    for (const RecordedHelp::Call &call : helps.calls)
        EXPECT_EQ(call.data, AppHelp::PromptBase + 2);
}

TEST(DialogPromptTest, ABoxClosedByTheProgramAnswersThatNothingHappens)
{
    // Closing the program closes the boxes that wait, unanswered: none may
    // answer Yes for the user.
    DialogPrompt prompt;
    const struct
    {
        unsigned style;
        int answer;
    } cases[] = {
        {MsgBox::YesNo, MsgBox::IdNo},
        {MsgBox::YesNoCancel, MsgBox::IdCancel},
        {MsgBox::OkCancel, MsgBox::IdCancel},
        {MsgBox::Ok, MsgBox::IdOk},
    };
    for (const auto &c : cases) {
        // Stays -1 if the timer never finds its turn, which tells that apart from a count of 0
        // open questions.
        int waiting = -1;
        QTimer::singleShot(0, [&waiting] {
            waiting = Prompt::openQuestions();
            if (auto *box = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                box->reject();
        });
        EXPECT_EQ(prompt.messageBox(QStringLiteral("Save?"), c.style, 0), c.answer) << c.style;
        EXPECT_EQ(waiting, 1);
        EXPECT_EQ(Prompt::openQuestions(), 0);
    }
}
