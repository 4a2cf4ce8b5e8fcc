/*
 * Shows prompts to the user as modal Qt dialogs over m_parent and blocks until they close. For a
 * message box the style bits are split into a button set, an icon, a default button and an
 * optional Help button, and the clicked button is translated back into a MsgBox answer. A Waiting
 * object is held while a dialog is open.
 */
#include "DialogPrompt.h"
#include "DesktopOpener.h"

#include <AppHelp.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QUrl>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {
// Pairs a Qt button with the answer it stands for, so one table serves both to build the box and
// to read the click.
struct ButtonSpec
{
    QMessageBox::StandardButton button;
    int answer;
};

// The order of each list matters: the default button is chosen by its position in it. An unlisted
// set gets a single OK.
QList<ButtonSpec> buttonsOf(unsigned style)
{
    switch (style & MsgBox::ButtonMask) {
    case MsgBox::OkCancel:
        return {{QMessageBox::Ok, MsgBox::IdOk}, {QMessageBox::Cancel, MsgBox::IdCancel}};
    case MsgBox::AbortRetryIgnore:
        return {{QMessageBox::Abort, MsgBox::IdAbort},
                {QMessageBox::Retry, MsgBox::IdRetry},
                {QMessageBox::Ignore, MsgBox::IdIgnore}};
    case MsgBox::YesNoCancel:
        return {{QMessageBox::Yes, MsgBox::IdYes},
                {QMessageBox::No, MsgBox::IdNo},
                {QMessageBox::Cancel, MsgBox::IdCancel}};
    case MsgBox::YesNo:
        return {{QMessageBox::Yes, MsgBox::IdYes}, {QMessageBox::No, MsgBox::IdNo}};
    case MsgBox::RetryCancel:
        return {{QMessageBox::Retry, MsgBox::IdRetry}, {QMessageBox::Cancel, MsgBox::IdCancel}};
    default:
        return {{QMessageBox::Ok, MsgBox::IdOk}};
    }
}

QMessageBox::Icon iconOf(unsigned style)
{
    switch (style & MsgBox::IconMask) {
    case MsgBox::IconError:
        return QMessageBox::Critical;
    case MsgBox::IconQuestion:
        return QMessageBox::Question;
    case MsgBox::IconWarning:
        return QMessageBox::Warning;
    case MsgBox::IconInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}
} // namespace

int DialogPrompt::messageBox(const QString &text, unsigned style, unsigned helpId)
{
    QMessageBox box(iconOf(style), QApplication::applicationDisplayName(), text,
                    QMessageBox::NoButton, m_parent);
    const QList<ButtonSpec> buttons = buttonsOf(style);
    for (const ButtonSpec &spec : buttons)
        box.addButton(spec.button);
    const int defaultIndex = (style & MsgBox::DefButtonMask) == MsgBox::DefButton3   ? 2
                             : (style & MsgBox::DefButtonMask) == MsgBox::DefButton2 ? 1
                                                                                     : 0;
    // DefButton3 with YesNoCancel gives index 2, Cancel. With OkCancel the index is past the end,
    // and the choice of default is left to QMessageBox.
    if (defaultIndex < buttons.size())
        box.setDefaultButton(buttons[defaultIndex].button);
    // Escape answers Cancel where there is one, else the only button.
    for (const ButtonSpec &spec : buttons) {
        // The list holds only the answering buttons, so an OK box still closes on Escape when Help
        // is added below.
        if (spec.answer == MsgBox::IdCancel || buttons.size() == 1)
            box.setEscapeButton(spec.button);
    }
    if (style & MsgBox::Help) {
        // The Help button answers nothing: it opens help and the box stays.
        QAbstractButton *help = box.addButton(QMessageBox::Help);
        // Drops the connections the box made to this button, through which a click would close it.
        // It has to come before the connect, which it would otherwise undo as well.
        help->disconnect();
        QObject::connect(help, &QAbstractButton::clicked, &box, [helpId] {
            AppHelp::WinHelp(AppHelp::PromptBase + helpId, AppHelp::Context);
        });
    }
    {
        // The inner scope ends the waiting as soon as the box closes, before the answer is worked
        // out.
        const Waiting waiting;
        box.exec();
    }
    // Without a clicked button this is NoButton, which matches no entry in the list, so the loop
    // falls through to the refusal.
    const QMessageBox::StandardButton clicked = box.standardButton(box.clickedButton());
    for (const ButtonSpec &spec : buttons) {
        if (spec.button == clicked)
            return spec.answer;
    }
    // Closed by the program (it is ending), not by the user: nothing may
    // happen that the user did not choose.
    return MsgBox::refusalAnswer(style);
}

QString DialogPrompt::openFileName(const QString &caption, const QString &folder,
                                   const QString &filter)
{
    // A cancelled chooser returns an empty string, the same as CallerPrompt's refusal, so a caller
    // needs only one test for both.
    const Waiting waiting;
    return QFileDialog::getOpenFileName(m_parent, caption, folder, filter);
}

QString DialogPrompt::saveFileName(const QString &caption, const QString &path,
                                   const QString &filter)
{
    const Waiting waiting;
    return QFileDialog::getSaveFileName(m_parent, caption, path, filter);
}

QString DialogPrompt::folderName(const QString &caption, const QString &folder)
{
    const Waiting waiting;
    return QFileDialog::getExistingDirectory(m_parent, caption, folder);
}

int DialogPrompt::runDialog(QDialog &dialog)
{
    // Held until exec has returned; the dialog's result code goes back unchanged.
    const Waiting waiting;
    return dialog.exec();
}

bool DialogPrompt::openUrl(const QUrl &url)
{
    // The desktop's opener reports no program for the page only on its error
    // output: asked first, a failure is the caller's to say.
    return DesktopCanOpen(url) && QDesktopServices::openUrl(url);
}
