// The application on the session bus: its start, the end of a program that
// its callers started, and the automatic-test switch.
#include "CZunApp.h"

#include "CMainFrame.h"
#include "ZunAutomation.h"

#include <COutputBar.h>

#include <CommandId.h>
#include <Prompt.h>

#include <QCoreApplication>

void CZunApp::startAutomation()
{
    auto automation = std::make_unique<ZunAutomation>(*this);
    QString error;
    if (automation->start(&error)) {
        connect(&automation->bus(), &AutomationBus::lastCallerGone, this,
                &CZunApp::onLastCallerGone);
        m_automation = std::move(automation);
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
    if (!m_startedForCallers)
        return; // the user's program stays when a script is done with it
    if (m_mainFrame && m_mainFrame->isVisible()) {
        // Shown to the user: the user answers for unsaved projects.
        m_mainFrame->executeCommand(CommandId::AppExit);
        return;
    }
    QCoreApplication::quit();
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
