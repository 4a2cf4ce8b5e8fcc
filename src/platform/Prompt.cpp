/*
 * Decodes message-box styles into answers and keeps one program-wide pointer to the prompt in
 * force, which callers reach through current(). With none installed they get a headless prompt
 * that logs the question and answers at once. A separate counter follows the lifetimes of Waiting
 * objects.
 */
#include "Prompt.h"

#include <QDebug>
#include <QDialog>
#include <QUrl>

namespace {
Prompt *g_installed = nullptr;
int g_openQuestions = 0;
} // namespace

// The button set picks the column and the default-button bits pick the table: 0x103 (YesNoCancel
// with DefButton2) reads secondButton[3], IdNo. Sets with fewer buttons repeat their last one.
int MsgBox::defaultAnswer(unsigned style)
{
    static const int firstButton[] = {IdOk, IdOk, IdAbort, IdYes, IdYes, IdRetry};
    static const int secondButton[] = {IdOk, IdCancel, IdRetry, IdNo, IdNo, IdCancel};
    static const int thirdButton[] = {IdOk, IdCancel, IdIgnore, IdCancel, IdNo, IdCancel};
    const unsigned buttons = style & ButtonMask;
    // The mask lets through values up to 15, but the tables have six entries.
    if (buttons > RetryCancel)
        return IdOk;
    switch (style & DefButtonMask) {
    case DefButton2:
        return secondButton[buttons];
    case DefButton3:
        return thirdButton[buttons];
    default:
        return firstButton[buttons];
    }
}

int MsgBox::refusalAnswer(unsigned style)
{
    switch (style & ButtonMask) {
    case OkCancel:
    case YesNoCancel:
    case RetryCancel:
        return IdCancel;
    case YesNo:
        return IdNo;
    case AbortRetryIgnore:
        return IdAbort;
    default:
        return IdOk;
    }
}

Prompt &Prompt::current()
{
    // Built on the first call, so the fallback exists however early a question comes.
    static HeadlessPrompt headless;
    return g_installed ? *g_installed : headless;
}

void Prompt::install(Prompt *prompt)
{
    g_installed = prompt;
}

int Prompt::openQuestions()
{
    return g_openQuestions;
}

Prompt::Waiting::Waiting()
{
    ++g_openQuestions;
}

Prompt::Waiting::~Waiting()
{
    --g_openQuestions;
}

// The earlier prompt is saved before the body replaces it; nested scopes must therefore end in
// reverse order.
ScopedPrompt::ScopedPrompt(Prompt *prompt) : m_previous(g_installed)
{
    g_installed = prompt;
}

ScopedPrompt::~ScopedPrompt()
{
    g_installed = m_previous;
}

int HeadlessPrompt::messageBox(const QString &text, unsigned style, unsigned helpId)
{
    const int answer = MsgBox::defaultAnswer(style);
    qWarning().noquote() << "message:" << text << "(style" << style << "help" << helpId
                         << "answered" << answer << ")";
    return answer;
}

int HeadlessPrompt::runDialog(QDialog &dialog)
{
    qWarning().noquote() << "dialog:" << dialog.metaObject()->className() << dialog.windowTitle()
                         << "(rejected)";
    return QDialog::Rejected;
}

bool HeadlessPrompt::openUrl(const QUrl &url)
{
    qWarning().noquote() << "page:" << url.toString() << "(not opened)";
    return false;
}
