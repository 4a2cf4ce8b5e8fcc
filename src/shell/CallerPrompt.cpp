/*
 * Answers prompts without showing anything, for calls that come from another program. A refused
 * prompt leaves its reason in the shared pending message through leaveReason, and the method
 * returns what a declining user would give: an empty name, Rejected, false or the style's refusal
 * answer. SetPendingMsg holds one message, so a later reason replaces an earlier one within the
 * same call.
 */
#include "CallerPrompt.h"

#include <CDlgGen.h>
#include <NumberedMessages.h>

#include <QDialog>
#include <QUrl>

namespace {
// Names an answer for the reason text; an id without a case here, IdOk included, reads as OK.
QString answerName(int answer)
{
    switch (answer) {
    case MsgBox::IdCancel:
        return QStringLiteral("Cancel");
    case MsgBox::IdNo:
        return QStringLiteral("No");
    case MsgBox::IdAbort:
        return QStringLiteral("Abort");
    default:
        return QStringLiteral("OK");
    }
}

// A reason of our own becomes the last message (it has no number).
void leaveReason(const QString &text)
{
    SetPendingMsg(0, QString(), text);
}

QString notAsked(const QString &what)
{
    return QStringLiteral("%1 needs the user's answer and is not shown while another program "
                          "calls Kalvenorium.")
        .arg(what);
}
} // namespace

int CallerPrompt::messageBox(const QString &text, unsigned style, unsigned)
{
    const int answer = MsgBox::refusalAnswer(style);
    // A box with only an OK button asks nothing; OkCancel, YesNo and the other sets count as
    // questions. A question is stored with number 0 even when its text was pending with a number,
    // since the caller has to learn which answer was given.
    const bool question = (style & MsgBox::ButtonMask) != MsgBox::Ok;
    // A numbered message is the last message already, with its number.
    const bool pending = PendingMsgNumber() != 0
                         && text == PendingMsgPrefix() + QLatin1Char('\n') + PendingMsgText();
    if (question) {
        leaveReason(text
                    + QStringLiteral("\n(Asked while another program called Kalvenorium: "
                                     "answered %1.)")
                          .arg(answerName(answer)));
    } else if (!pending) {
        leaveReason(text);
    }
    return answer;
}

QString CallerPrompt::openFileName(const QString &caption, const QString &, const QString &)
{
    leaveReason(notAsked(QStringLiteral("The file chooser \"%1\"").arg(caption)));
    return {};
}

QString CallerPrompt::saveFileName(const QString &caption, const QString &, const QString &)
{
    leaveReason(notAsked(QStringLiteral("The file chooser \"%1\"").arg(caption)));
    return {};
}

QString CallerPrompt::folderName(const QString &caption, const QString &)
{
    leaveReason(notAsked(QStringLiteral("The folder chooser \"%1\"").arg(caption)));
    return {};
}

int CallerPrompt::runDialog(QDialog &dialog)
{
    // A dialog that finishes on its proposals and refuses them leaves its own
    // reason, as its OK would show it.
    auto *ours = qobject_cast<CDlgGen *>(&dialog);
    // The cast gives null for a dialog that is not a CDlgGen; it is then refused below, like one
    // that cannot finish unattended.
    if (ours && ours->finishesUnattended())
        return ours->FinishUnattended() ? QDialog::Accepted : QDialog::Rejected;
    leaveReason(notAsked(QStringLiteral("The dialog \"%1\"").arg(dialog.windowTitle())));
    return QDialog::Rejected;
}

bool CallerPrompt::openUrl(const QUrl &url)
{
    leaveReason(QStringLiteral("The page %1 is not opened while another program calls "
                               "Kalvenorium.")
                    .arg(url.toString()));
    return false;
}
