#pragma once

#include <BusObject.h>

#include <QDBusObjectPath>
#include <QString>

class ZunAutomation;

// The application's automation interface: its methods, in this order, are
// what other programs call. Window handles are numbers of the program's
// window registry; a document is its object path ("/" for none).
class AppAutomation : public BusObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillbrae.Kalvenorium.Application")

public:
    explicit AppAutomation(ZunAutomation &automation);

public Q_SLOTS:
    bool Test();
    int GetMsgNr();
    int GetActiveWindow();
    QDBusObjectPath GetActiveDocument();
    bool WasFuncAllowed();
    QString TestGetWindowText(int window);
    // The frame of the active document's tree (1), object list (2) or
    // property (4) view; 0 for another kind or none.
    int TestGetView(int kind);
    void TestSetAutoTest();
    void Quit();
    QDBusObjectPath NewProject(const QString &folder, const QString &name);
    QDBusObjectPath OpenProject(const QString &folder, const QString &name);
    QString GetLastError();
    void AppShow();
    bool StartFunc(int id);

private:
    // A program whose start failed (its folders) does nothing for a caller:
    // true, the reason left as the last error.
    bool refusedAtStart();

    ZunAutomation &m_automation;
};
