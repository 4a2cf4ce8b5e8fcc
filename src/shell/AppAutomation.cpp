#include "AppAutomation.h"

#include "CZunApp.h"
#include "ZunAutomation.h"

#include <NumberedMessages.h>

#include <ChildFrame.h>
#include <DocTemplate.h>
#include <Document.h>
#include <Prompt.h>
#include <View.h>

#include <QApplication>

AppAutomation::AppAutomation(ZunAutomation &automation)
    : BusObject(&automation.bus()), m_automation(automation)
{}

bool AppAutomation::Test()
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (refusedAtStart())
        return false;
    Prompt::current().messageBox(QStringLiteral("Call CZunApp::Test()"), MsgBox::Ok, 0);
    return true;
}

int AppAutomation::GetMsgNr()
{
    const Call call(*this);
    return int(m_automation.app().GetMsgNr());
}

int AppAutomation::GetActiveWindow()
{
    const Call call(*this);
    return m_automation.windows().idOf(QApplication::activeWindow());
}

QDBusObjectPath AppAutomation::GetActiveDocument()
{
    const Call call(*this);
    return m_automation.pathOf(m_automation.app().GetActiveDoc());
}

bool AppAutomation::WasFuncAllowed()
{
    const Call call(*this);
    return m_automation.app().WasFuncAllowed();
}

QString AppAutomation::TestGetWindowText(int window)
{
    const Call call(*this);
    const QWidget *widget = m_automation.windows().find(window);
    return widget ? widget->windowTitle().left(100) : QString();
}

int AppAutomation::TestGetView(int kind)
{
    const Call call(*this);
    int templateId = 0;
    switch (kind) {
    case 1:
        templateId = CZunApp::IdTreeTemplate;
        break;
    case 2:
        templateId = CZunApp::IdListTemplate;
        break;
    case 4:
        templateId = CZunApp::IdPropTemplate;
        break;
    default:
        return 0;
    }
    Document *doc = m_automation.app().GetActiveDoc();
    if (!doc)
        return 0;
    for (View *view : doc->views()) {
        ChildFrame *frame = view->GetParentFrame();
        if (frame && frame->docTemplate() && frame->docTemplate()->resourceId() == templateId)
            return m_automation.windows().idOf(frame);
    }
    return 0;
}

void AppAutomation::TestSetAutoTest()
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (refusedAtStart())
        return;
    m_automation.app().TestSetAutoTest();
}

void AppAutomation::Quit()
{
    const Call call(*this);
    // The program goes after the caller has its answer.
    m_automation.app().Quit();
}

QDBusObjectPath AppAutomation::NewProject(const QString &folder, const QString &name)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (refusedAtStart())
        return ZunAutomation::noPath();
    return m_automation.pathOf(m_automation.app().NewProject(folder, name));
}

QDBusObjectPath AppAutomation::OpenProject(const QString &folder, const QString &name)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (refusedAtStart())
        return ZunAutomation::noPath();
    return m_automation.pathOf(m_automation.app().OpenProject(folder, name));
}

QString AppAutomation::GetLastError()
{
    const Call call(*this);
    return m_automation.app().GetLastError();
}

void AppAutomation::AppShow()
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (refusedAtStart())
        return;
    m_automation.app().AppShow();
}

bool AppAutomation::StartFunc(int id)
{
    const Call call(*this);
    ResetMsg(); // what went wrong before is no answer to this call
    if (refusedAtStart())
        return false;
    return m_automation.app().StartFunction(id);
}

bool AppAutomation::refusedAtStart()
{
    const QString reason = m_automation.app().startRefusal();
    if (reason.isEmpty())
        return false;
    SetPendingMsg(0, QString(), reason);
    return true;
}
