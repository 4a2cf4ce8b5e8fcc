#pragma once

#include <BusObject.h>

#include <QDBusObjectPath>
#include <QString>

class CProjDoc;
class ZunAutomation;

// A project document's automation interface, at a path of its own. Once the
// project has closed, every method answers the error "...ProjectClosed".
class ProjAutomation : public BusObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.quillbrae.Kalvenorium.Project")

public:
    ProjAutomation(ZunAutomation &automation, const QString &path);
    const QString &path() const { return m_path; }

public Q_SLOTS:
    bool Test();
    // save != 0 on a writable project saves it first; then the project closes.
    void Close(short save);
    bool Import(short flag, const QString &file, const QString &fileSpec, const QString &types);
    bool GenDiaOrg(int number, const QString &key, const QString &name, short levels);
    // kind 2 exports XML, any other HTML.
    bool ExportHTXML(const QString &siteName, int kind);
    QDBusObjectPath GetApp();

private:
    // The project; null (and the error sent) once it closed.
    CProjDoc *project();

    ZunAutomation &m_automation;
    QString m_path;
};
