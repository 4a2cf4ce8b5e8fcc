// The application on the session bus: its start, the end of a program that
// its callers started, and the automatic-test switch.
#include "CZunApp.h"

#include "CMainFrame.h"
#include "ZunAutomation.h"

#include <COutputBar.h>

#include <CommandId.h>
#include <DocTemplate.h>
#include <Prompt.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <optional>

namespace {
// How often a quit that waits for open questions to unwind looks again.
constexpr int QuitRetryMs = 20;

// Closes the boxes and dialogs that wait for an answer, unanswered.
void closeModalWindows()
{
    while (QWidget *modal = QApplication::activeModalWidget()) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        if (QApplication::activeModalWidget() == modal)
            break; // it refuses to go: the retries try again
    }
}
} // namespace

void CZunApp::startAutomation()
{
    auto automation = std::make_unique<ZunAutomation>(*this);
    QString error;
    if (automation->start(&error)) {
        connect(&automation->bus(), &AutomationBus::lastCallerGone, this,
                &CZunApp::onLastCallerGone);
        m_automation = std::move(automation);
        if (m_startedForCallers) {
            // A caller that never comes does not keep the program either.
            m_callerIdle = new QTimer(this);
            m_callerIdle->setSingleShot(true);
            m_callerIdle->setInterval(CallerIdleLimitMs);
            connect(m_callerIdle, &QTimer::timeout, this, &CZunApp::onCallersIdle);
            m_callerIdle->start();
        }
        return;
    }
    if (m_startedForCallers && automation->bus().nameTaken()) {
        // The running program serves the callers.
        qWarning("Kalvenorium: %s", qPrintable(error));
        return;
    }
    if (m_startedForCallers) {
        // Started for callers that cannot reach it: nobody would ever end it.
        Prompt::current().messageBox(
            QStringLiteral("Kalvenorium registration FAILED! (try 1 more time)\n") + error,
            MsgBox::Ok | MsgBox::IconError, 0);
        return;
    }
    if (m_mainFrame)
        m_mainFrame->outputBar().AddLine(
            QStringLiteral("Other programs cannot reach Kalvenorium over the session bus (%1).")
                .arg(error),
            2);
}

void CZunApp::onLastCallerGone()
{
    // The user's program stays when a script is done with it. One started
    // for callers waits a while: a script that connects once per call (as
    // gdbus does) comes back for its next step.
    if (m_callerIdle)
        m_callerIdle->start();
}

void CZunApp::onCallersIdle()
{
    // A caller on the bus, a project open or a window the user was shown
    // keeps the program: the caller, or the user, ends it.
    if (!m_automation || m_automation->bus().callerCount() > 0
        || (m_mainFrame && m_mainFrame->isVisible()))
        return;
    for (DocTemplate *docTemplate : m_docManager.templates()) {
        if (!docTemplate->documents().isEmpty())
            return;
    }
    QCoreApplication::quit();
}

void CZunApp::Quit()
{
    closeModalWindows();
    QTimer::singleShot(0, this, &CZunApp::finishQuit);
}

void CZunApp::finishQuit()
{
    // A question still open has its caller below on the stack (an open, a
    // close, a command): the program comes apart only once they have
    // returned.
    if (Prompt::openQuestions() > 0 || QApplication::activeModalWidget()) {
        closeModalWindows();
        QTimer::singleShot(QuitRetryMs, this, &CZunApp::finishQuit);
        return;
    }
    if (!m_mainFrame) {
        QCoreApplication::quit();
        return;
    }
    // Shown, the program ends as the user's Exit does and the user answers
    // for unsaved work; hidden, nobody can, and its questions are refused
    // as a caller's are.
    std::optional<ScopedPrompt> unattended;
    if (!m_mainFrame->isVisible() && m_automation && m_automation->bus().callerPrompt())
        unattended.emplace(m_automation->bus().callerPrompt());
    m_mainFrame->executeCommand(CommandId::AppExit);
}

void CZunApp::TestSetAutoTest()
{
    m_autoTest = true;
    if (m_mainFrame) {
        m_mainFrame->KillTimer(CMainFrame::TimerStatusText);
        m_mainFrame->KillTimer(CMainFrame::TimerWelcome);
    }
    delete m_welcome.data();
}
