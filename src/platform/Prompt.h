#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QUrl;

// Message-box styles and answers, with the framework's values so that the
// numbers callers pass and compare keep their meaning.
namespace MsgBox {
enum Style : unsigned {
    Ok = 0x0,
    OkCancel = 0x1,
    AbortRetryIgnore = 0x2,
    YesNoCancel = 0x3,
    YesNo = 0x4,
    RetryCancel = 0x5,
    ButtonMask = 0xF,
    IconError = 0x10,
    IconQuestion = 0x20,
    IconWarning = 0x30,
    IconInformation = 0x40,
    IconMask = 0xF0,
    DefButton2 = 0x100,
    DefButton3 = 0x200,
    DefButtonMask = 0xF00,
    Help = 0x4000,
};
enum Answer : int {
    IdOk = 1,
    IdCancel = 2,
    IdAbort = 3,
    IdRetry = 4,
    IdIgnore = 5,
    IdYes = 6,
    IdNo = 7
};

// The answer a box gives when nobody is there to click: its default button.
int defaultAnswer(unsigned style);
// The answer that lets nothing happen, for a box closed without a click or
// asked where nobody can answer: Cancel, else No, else Abort, else OK.
int refusalAnswer(unsigned style);
} // namespace MsgBox

// Every question to the user goes through the installed prompt: the shell
// installs one that shows dialogs, tests install one that answers from a script.
class Prompt
{
public:
    virtual ~Prompt() = default;

    // A message box; answers one of MsgBox::Answer. helpId 0 means no help.
    virtual int messageBox(const QString &text, unsigned style, unsigned helpId) = 0;

    // File and folder choosers; an empty answer means cancelled.
    virtual QString openFileName(const QString &caption, const QString &folder,
                                 const QString &filter) = 0;
    virtual QString saveFileName(const QString &caption, const QString &path,
                                 const QString &filter) = 0;
    virtual QString folderName(const QString &caption, const QString &folder) = 0;

    // Runs a dialog modally (initialised by its caller) and answers its
    // result: QDialog::Accepted, QDialog::Rejected or the code it ended with.
    // Every modal dialog of the program, ours or Qt's own, runs through here.
    virtual int runDialog(QDialog &dialog) = 0;

    // Opens a page (a help page) in the desktop's browser; false when none
    // took it.
    virtual bool openUrl(const QUrl &url) = 0;

    // The prompt in force. Never null: without an installed one, a headless
    // prompt logs each question and answers its default.
    static Prompt &current();
    // Installs a prompt (not owned); null restores the headless one.
    static void install(Prompt *prompt);

    // How many questions wait for a person's answer right now (each runs
    // an event loop of its own, below which the program must not come
    // apart). Prompts that wait for a person count themselves in with
    // Waiting.
    static int openQuestions();
    class Waiting
    {
    public:
        Waiting();
        ~Waiting();
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;
    };
};

// Puts another prompt in force for a scope (not owned); the one before comes
// back at its end.
class ScopedPrompt
{
public:
    explicit ScopedPrompt(Prompt *prompt);
    ~ScopedPrompt();
    ScopedPrompt(const ScopedPrompt &) = delete;
    ScopedPrompt &operator=(const ScopedPrompt &) = delete;

private:
    Prompt *m_previous;
};

// Answers every question with its default and logs it to stderr; a dialog is
// rejected (nobody is there to work it).
class HeadlessPrompt : public Prompt
{
public:
    int messageBox(const QString &text, unsigned style, unsigned helpId) override;
    int runDialog(QDialog &dialog) override;
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    bool openUrl(const QUrl &url) override;
};
