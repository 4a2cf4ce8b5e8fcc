#include "AppAutomation.h"

#include "CZunApp.h"
#include "ZunAutomation.h"

#include <ChildFrame.h>
#include <DocTemplate.h>
#include <Document.h>
#include <Prompt.h>
#include <View.h>

#include <QApplication>
#include <QPointer>

AppAutomation::AppAutomation(ZunAutomation &automation)
    : BusObject(&automation.bus()), m_automation(automation)
{}

bool AppAutomation::Test()
{
    noteCaller();
    Prompt::current().messageBox(QStringLiteral("Call CZunApp::Test()"), MsgBox::Ok, 0);
    return true;
}

int AppAutomation::GetMsgNr()
{
    noteCaller();
    return int(m_automation.app().GetMsgNr());
}

int AppAutomation::GetActiveWindow()
{
    noteCaller();
    return m_automation.windows().idOf(QApplication::activeWindow());
}

QDBusObjectPath AppAutomation::GetActiveDocument()
{
    noteCaller();
    return ZunAutomation::pathOf(m_automation.app().GetActiveDoc());
}

bool AppAutomation::WasFuncAllowed()
{
    noteCaller();
    return m_automation.app().WasFuncAllowed();
}

QString AppAutomation::TestGetWindowText(int window)
{
    noteCaller();
    const QWidget *widget = m_automation.windows().find(window);
    return widget ? widget->windowTitle().left(100) : QString();
}

int AppAutomation::TestGetView(int kind)
{
    noteCaller();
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
    noteCaller();
    m_automation.app().TestSetAutoTest();
}

void AppAutomation::Quit()
{
    noteCaller();
    // The caller has its answer before the program goes.
    QPointer<CZunApp> app = &m_automation.app();
    QMetaObject::invokeMethod(
        app,
        [app] {
            if (app)
                app->Quit();
        },
        Qt::QueuedConnection);
}

QDBusObjectPath AppAutomation::NewProject(const QString &folder, const QString &name)
{
    noteCaller();
    return ZunAutomation::pathOf(m_automation.app().NewProject(folder, name));
}

QDBusObjectPath AppAutomation::OpenProject(const QString &folder, const QString &name)
{
    noteCaller();
    return ZunAutomation::pathOf(m_automation.app().OpenProject(folder, name));
}

QString AppAutomation::GetLastError()
{
    noteCaller();
    return m_automation.app().GetLastError();
}

void AppAutomation::AppShow()
{
    noteCaller();
    m_automation.app().AppShow();
}

bool AppAutomation::StartFunc(int id)
{
    noteCaller();
    return m_automation.app().StartFunction(id);
}
