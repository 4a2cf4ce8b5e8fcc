#pragma once

#include "CommandLineInfo.h"

// The program's command line: the database switches "db=<connect string>",
// "dbs" and "dbm" besides the standard ones. The values are kept here; the
// application takes them over after parsing.
class CAppCmdLineInfo : public CommandLineInfo
{
public:
    void ParseParam(const QString &param, bool isSwitch, bool isLast) override;
    bool IsKnownSwitch(const QString &name) const override;

    QString m_dbConnect;   // the text after "db="
    bool m_dbFlag = false; // "db=" was given
    int m_dbMode = 1;      // "dbm" 0, "dbs" 1
};
