#include "CAppCmdLineInfo.h"

static bool isDbSwitch(const QString &name, const char *which)
{
    return name.compare(QLatin1String(which), Qt::CaseInsensitive) == 0;
}

bool CAppCmdLineInfo::IsKnownSwitch(const QString &name) const
{
    return isDbSwitch(name, "dbm") || isDbSwitch(name, "dbs")
           || name.startsWith(QLatin1String("db=")) || CommandLineInfo::IsKnownSwitch(name);
}

void CAppCmdLineInfo::ParseParam(const QString &param, bool isSwitch, bool isLast)
{
    // A consumed switch still ends the command line when it is the last one,
    // so that "p.prj -dbm" opens p.prj.
    if (isSwitch) {
        if (isDbSwitch(param, "dbm")) {
            m_dbMode = 0;
            ParseLast(isLast);
            return;
        }
        if (isDbSwitch(param, "dbs")) {
            m_dbMode = 1;
            ParseLast(isLast);
            return;
        }
        // Case-sensitive on purpose: "DB=" goes to the standard parser.
        if (param.startsWith(QLatin1String("db="))) {
            if (param.size() > 3)
                m_dbConnect = param.mid(3);
            m_dbFlag = true;
            ParseLast(isLast);
            return;
        }
    }
    CommandLineInfo::ParseParam(param, isSwitch, isLast);
}
